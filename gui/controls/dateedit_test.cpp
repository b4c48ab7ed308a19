/*
 * Runs DateEdit against a real system picker inside a form. The tests write through the public
 * methods, the "Date" property or raw picker messages, then compare what is read back, which shows
 * what the conversion to SYSTEMTIME keeps and drops. The expected UTC offset makes the first test
 * depend on the time zone the tests run in.
 */
#include "gui/controls/dateedit.h"

#include <commctrl.h>

#include "gui/core/property.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using data::Time;
using testing::GuiTest;
using testing::StackLayout;

// The form is a member, so the edit's parent lives as long as the test's fixture object. The style
// is passed on to the picker, which lets a test ask for DTS_SHOWNONE.
struct DateForm {
    FormBase form;
    DateEdit* edit = nullptr;
    explicit DateForm(DWORD style = 0) {
        EXPECT_TRUE(form.Create());
        EXPECT_TRUE(form.SetLayout(std::make_unique<StackLayout>()));
        edit = testing::MustNew(DateEdit::New(*form.ClientComposite(), style));
    }
};

TEST_F(GuiTest, DateEditKeepsTheTimeOfDayOnlyWhenTheFormatShowsIt) {
    DateForm t;
    struct Case {
        const char* format;
        Time expected;
    };
    const Case cases[] = {
        {"ddd yyyy-MM-dd", Time::Date(2021, 3, 3)},
        {"ddd yyyy-MM-dd HH:mm:ss", Time::Date(2021, 3, 3, 14, 25, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(t.edit->SetFormat(c.format));
        EXPECT_EQ(t.edit->Format(), c.format);
        // The format is set before the date because it decides what SetDate passes on. The same
        // input reads back as midnight in the first case and as 14:25:07 in the second; the 500
        // milliseconds are not copied in either.
        ASSERT_TRUE(t.edit->SetDate(Time::Date(2021, 3, 3, 14, 25, 7, 500)));
        Time read = t.edit->Date();
        EXPECT_EQ(read.RFC3339(), c.expected.RFC3339());
        EXPECT_EQ(read.Offset(), 3600);  // Brussels in winter
    }
}

TEST_F(GuiTest, DateEditPublishesWrittenDates) {
    DateForm t;
    ASSERT_TRUE(t.edit->SetFormat("yyyy-MM-dd"));
    int changes = 0;
    t.edit->DateChanged().Attach([&] { ++changes; });
    ASSERT_TRUE(t.edit->SetDate(Time::Date(2021, 3, 3)));
    EXPECT_EQ(changes, 1);
    // The control reads back a day of the week, the written value has none: written again.
    ASSERT_TRUE(t.edit->SetDate(Time::Date(2021, 3, 3)));
    EXPECT_EQ(changes, 2);
    // The user's change, reported to the parent, reaches the edit.
    NMDATETIMECHANGE change{};
    change.nmhdr.hwndFrom = t.edit->Handle();
    change.nmhdr.code = DTN_DATETIMECHANGE;
    t.form.ClientComposite()->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(changes, 3);
    // The "Date" property: a point in time, anything else is no date.
    auto* date = t.edit->Property("Date");
    ASSERT_NE(date, nullptr);
    // Setting the property goes through SetDate, and the value comes back as a data::Time inside
    // the std::any.
    ASSERT_TRUE(date->Set(Time::Date(2022, 12, 24)));
    EXPECT_EQ(std::any_cast<Time>(date->Get()).RFC3339(), Time::Date(2022, 12, 24).RFC3339());
}

TEST_F(GuiTest, DateEditWithNoneOptionStartsEmpty) {
    DateForm t(DTS_SHOWNONE);
    EXPECT_TRUE(t.edit->Date().IsZero());
    ASSERT_TRUE(t.edit->SetDate(Time::Date(2020, 1, 2)));
    EXPECT_EQ(t.edit->Date().Day(), 2);
    ASSERT_TRUE(t.edit->SetDate(Time()));
    EXPECT_TRUE(t.edit->Date().IsZero());
    // A year before 1601 has no date form: none.
    ASSERT_TRUE(t.edit->SetDate(Time::Date(1500, 1, 1)));
    EXPECT_TRUE(t.edit->Date().IsZero());
}

TEST_F(GuiTest, DateEditWithoutNoneOptionShowsNoDateAs1601) {
    DateForm t;
    // The third field is the day of the week and the fourth the day. This value goes straight to
    // the picker to find out whether it can hold 1601 at all; if it cannot, the rest of the test
    // has nothing to check.
    SYSTEMTIME first{1601, 1, 0, 1, 0, 0, 0, 0};
    ::SendMessageW(t.edit->Handle(), DTM_SETSYSTEMTIME, GDT_VALID,
                   reinterpret_cast<LPARAM>(&first));
    SYSTEMTIME st{};
    ::SendMessageW(t.edit->Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    if (st.wYear != 1601) GTEST_SKIP() << "this system's picker holds no date before " << st.wYear;
    // A real date comes first, so that the zero time after it has to replace something. The picker
    // then holds 1 January 1601, while Date() reports no date.
    ASSERT_TRUE(t.edit->SetDate(Time::Date(2020, 1, 2)));
    ASSERT_TRUE(t.edit->SetDate(Time()));
    ASSERT_EQ(::SendMessageW(t.edit->Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)),
              GDT_VALID);
    EXPECT_EQ(st.wYear, 1601);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 1);
    EXPECT_TRUE(t.edit->Date().IsZero());
}

TEST_F(GuiTest, DateEditRange) {
    DateForm t;
    auto bad = t.edit->SetRange(Time::Date(2021, 5, 10), Time::Date(2021, 5, 9));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().Message(), "invalid range");
    // Only the dates are compared.
    ASSERT_TRUE(t.edit->SetRange(Time::Date(2021, 5, 9, 18), Time::Date(2021, 5, 9, 8)));
    auto [min, max] = t.edit->Range();
    EXPECT_EQ(min.RFC3339(), Time::Date(2021, 5, 9).RFC3339());
    EXPECT_EQ(max.RFC3339(), Time::Date(2021, 5, 9).RFC3339());
    // An open side.
    ASSERT_TRUE(t.edit->SetRange(Time(), Time::Date(2030, 1, 1)));
    std::tie(min, max) = t.edit->Range();
    EXPECT_TRUE(min.IsZero());
    EXPECT_EQ(max.Year(), 2030);
}

TEST_F(GuiTest, DateEditSizeHints) {
    DateForm t;
    EXPECT_EQ(t.edit->LayoutFlags(), GrowableHorz);
    EXPECT_EQ(t.edit->MinSizeHint(), t.edit->DialogBaseUnitsToPixels({80, 12}));
    EXPECT_EQ(t.edit->SizeHint(), t.edit->MinSizeHint());
}

}  // namespace
}  // namespace gui
