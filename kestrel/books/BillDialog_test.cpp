// The bill dialog over real windows: the Shop books current, a new bill of the March sale, the
// date pickers set as a user's picking sets them and the booking dialog answered by the test.

#include "kestrel/books/BillDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/core/testing_test.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/books/DialogSteps_test.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/DialogDriver_test.h"

namespace kestrel {
namespace {

using gui::testing::All;

// Local midnight of a day in 2024, the same form of value the date pickers and the bill's fields
// are compared with. BillDialogDay(3, 21) is 2024-03-21 00:00 local time.
data::Time BillDialogDay(int month, int day) {
    return data::Time::Date(2024, month, day, 0, 0, 0, 0, data::Time::Zone::Local);
}

// The dialog's fields in the order of their groups.
struct BillFields {
    // The fields are found by type in the whole dialog, so a test addresses them by position. A
    // further edit box in the dialog would shift the indexes used below.
    explicit BillFields(gui::Dialog& dialog) : dialog(dialog) {
        lines = All<gui::LineEdit>(dialog);
        money = All<gui::NumberEdit>(dialog);
        dates = All<gui::DateEdit>(dialog);
    }
    // Two line edits and one amount for each of the two groups, plus the three dates. Period and
    // Contact index the vectors without a check, so these counts have to hold before they are
    // called.
    bool Complete() const { return lines.size() == 4 && money.size() == 2 && dates.size() == 3; }
    // Period and contact of the invoice (0) or payment (1) group.
    std::string Period(int group) const { return lines[2 * group]->Text(); }
    // The contact follows its group's period: group 0 reads lines[1], group 1 reads lines[3].
    std::string Contact(int group) const { return lines[2 * group + 1]->Text(); }
    void Click(std::string_view text) const { gui::testing::ClickButton(dialog, text); }
    // Both conditions are needed: a dialog counts as open while its window is visible and no
    // result has been set, so either change alone ends it.
    bool Open() const { return ::IsWindowVisible(dialog.Handle()) && dialog.Result() == 0; }

    // The dialog owns its widgets. This reference and the pointers below are borrowed and hold for
    // the time the dialog lives, which is why the steps read them while it runs.
    gui::Dialog& dialog;
    std::vector<gui::LineEdit*> lines;
    std::vector<gui::NumberEdit*> money;
    std::vector<gui::DateEdit*> dates;  // billed, due, done
};

// Each test edits one bill that stands outside the books' own lists. Run puts the dialog on it,
// and the test then reads the dates from bill_ and the changed flag from books_.
class BillDialogTest : public gui::testing::GuiTest {
  protected:
    // The registry is emptied first so that books of an earlier test cannot stay current. The sale
    // is a plain pointer into books_, which must therefore outlive it, while the bill is a value
    // whose invoice is that sale and whose payment is null.
    void SetUp() override {
        GuiTest::SetUp();
        AccountRegistry().Clear();
        books_ = MakeShopBooks();
        AccountRegistry().SetCurrent(books_);
        sale_ = books_->Bookings[0].get();
        bill_ = books_->NewBill(sale_, nullptr);
    }
    // The current books are taken back before the registry is cleared, and both happen before the
    // base class takes down its part.
    void TearDown() override {
        AccountRegistry().SetCurrent(nullptr);
        AccountRegistry().Clear();
        GuiTest::TearDown();
    }

    // Runs a new dialog on bill_ and returns its result. The third service stands in for the
    // booking dialog: it notes which booking it was given, lets enterBooking change that booking
    // in place and answers true, as an OK would.
    int Run(const std::function<void(const BillFields&)>& steps) {
        BillDialog dialog({kestrelSettings(), InstalledBooksAsker()}, bill_, *books_,
                          [this](Booking& booking) -> data::Result<bool> {
                              bookingDialogs.push_back(&booking);
                              if (enterBooking) enterBooking(booking);
                              return true;
                          });
        return testing::RunDialogSteps<BillFields>(
            [&](std::function<void(gui::Dialog&)> started) { return dialog.Run(started); }, steps);
    }

    // The date is fixed from the fixture's construction on, before SetUp makes the books and the
    // bill, so nothing depends on the day the tests run.
    data::ScopedClock clock_{[] { return ShopDay(6, 15); }};
    std::shared_ptr<Account> books_;
    Booking* sale_ = nullptr;
    Bill bill_;
    // The addresses in the order the dialog asked for them, so a test can tell the books' own
    // booking from another one with equal contents.
    std::vector<Booking*> bookingDialogs;
    std::function<void(Booking&)> enterBooking;
};

// The bill takes its day from the sale, 21 March, and falls due 14 days later: 21 + 14 = 35, less
// March's 31 days, gives 4 April.
TEST_F(BillDialogTest, ANewBillShowsItsInvoiceAndDatesAndOkKeepsItOpen) {
    const int result = Run([](const BillFields& fields) {
        EXPECT_EQ(fields.dialog.Text(), "Bill");
        EXPECT_EQ(fields.Period(0), "2024 Q1 Mar");
        EXPECT_EQ(fields.Contact(0), "DELTA");
        EXPECT_EQ(fields.money[0]->Value(), 121);
        // The escaped bytes are the euro sign in UTF-8, after a space.
        EXPECT_EQ(fields.money[0]->Suffix(), " \xE2\x82\xAC");
        EXPECT_FALSE(fields.money[0]->Enabled());
        EXPECT_FALSE(fields.lines[0]->Enabled());
        // No payment: an empty group.
        EXPECT_EQ(fields.Period(1), "");
        EXPECT_EQ(fields.Contact(1), "");
        EXPECT_EQ(fields.money[1]->Value(), 0);
        EXPECT_EQ(fields.dates[0]->Date(), BillDialogDay(3, 21));
        EXPECT_EQ(fields.dates[1]->Date(), BillDialogDay(4, 4));
        EXPECT_EQ(testing::WindowText(fields.dates[0]->Handle()), "Thu 2024-03-21");
        EXPECT_EQ(testing::WindowText(fields.dates[1]->Handle()), "Thu 2024-04-04");
        // No done date: the picker holds none.
        EXPECT_TRUE(fields.dates[2]->Date().IsZero());
        // Nothing was altered, yet OK still stores the dates and marks the books as changed, as
        // the checks after the run show.
        fields.Click("OK");
        EXPECT_FALSE(fields.Open());
    });
    EXPECT_EQ(result, gui::DlgCmdOK);
    EXPECT_EQ(bill_.Billed, BillDialogDay(3, 21));
    EXPECT_EQ(bill_.Due, BillDialogDay(4, 4));
    EXPECT_TRUE(bill_.Done.IsZero());
    EXPECT_TRUE(books_->IsChanged());
}

// The new bill date, 20 April, lies past the due date of 4 April, so OK moves the due date to 14
// days after it: 34 less April's 30 days is 4 May. The done date of 1 April lies before the bill
// date and is dropped.
TEST_F(BillDialogTest, OkMovesTheDueDateAfterALaterBillDateAndClearsAnEarlierDoneDate) {
    const int result = Run([](const BillFields& fields) {
        ASSERT_TRUE(fields.dates[0]->SetDate(BillDialogDay(4, 20)));
        ASSERT_TRUE(fields.dates[2]->SetDate(BillDialogDay(4, 1)));
        // The picker itself takes the early date; the correction comes with OK and not while
        // picking.
        EXPECT_EQ(fields.dates[2]->Date(), BillDialogDay(4, 1));
        fields.Click("OK");
    });
    EXPECT_EQ(result, gui::DlgCmdOK);
    EXPECT_EQ(bill_.Billed, BillDialogDay(4, 20));
    EXPECT_EQ(bill_.Due, BillDialogDay(5, 4));
    EXPECT_TRUE(bill_.Done.IsZero());
}

TEST_F(BillDialogTest, ADoneDateClearedInThePickerOpensTheBillAgain) {
    bill_.Done = BillDialogDay(4, 2);
    const int result = Run([](const BillFields& fields) {
        EXPECT_EQ(fields.dates[2]->Date(), BillDialogDay(4, 2));
        // An empty time empties the picker, and OK then stores a zero done date. The due date
        // stays at 4 April because it does not lie before the bill date.
        ASSERT_TRUE(fields.dates[2]->SetDate({}));
        fields.Click("OK");
    });
    EXPECT_EQ(result, gui::DlgCmdOK);
    EXPECT_TRUE(bill_.Done.IsZero());
    EXPECT_EQ(bill_.Due, BillDialogDay(4, 4));
}

TEST_F(BillDialogTest, CancelKeepsTheDatesWhileTheBookingDialogsChangesStay) {
    enterBooking = [](Booking& booking) { booking.ContactID = "NEWCO"; };
    const int result = Run([](const BillFields& fields) {
        // A changed date gives Cancel something to discard; without it the checks on the dates
        // below would prove nothing.
        ASSERT_TRUE(fields.dates[0]->SetDate(BillDialogDay(5, 1)));
        fields.Click("Invoice");
        // The group reads its booking again.
        EXPECT_EQ(fields.Contact(0), "NEWCO");
        fields.Click("Payment");
        // The bill has no payment, so the dialog passes an empty booking and the group shows what
        // was entered there. After Cancel bill_.payment is still null.
        EXPECT_EQ(fields.Contact(1), "NEWCO");
        fields.Click("Cancel");
        EXPECT_FALSE(fields.Open());
    });
    EXPECT_EQ(result, gui::DlgCmdCancel);
    EXPECT_EQ(bill_.Billed, BillDialogDay(3, 21));
    EXPECT_EQ(bill_.Due, BillDialogDay(4, 4));
    // The booking dialog edited the books' own invoice, and an empty booking for the payment.
    ASSERT_EQ(bookingDialogs.size(), 2u);
    EXPECT_EQ(bookingDialogs[0], sale_);
    EXPECT_EQ(sale_->ContactID, "NEWCO");
    EXPECT_NE(bookingDialogs[1], nullptr);
    EXPECT_EQ(bill_.payment, nullptr);
    // The contact was written straight into the booking by the test's answer, and a cancelled bill
    // dialog does not mark the books as changed itself.
    EXPECT_FALSE(books_->IsChanged());
}

// The bill is made anew with a payment as well, so that both groups have something to show.
TEST_F(BillDialogTest, BillDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    bill_ = books_->NewBill(sale_, books_->Bookings[1].get());
    (void)Run([](const BillFields&) { gui::testing::KeepUpForLooking(); });
}

}  // namespace
}  // namespace kestrel
