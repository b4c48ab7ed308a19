// The period dialog over real windows: the lists chosen and the buttons pressed by the messages a
// user's clicks send, with books of their own made current, known period words in the settings,
// a clock on 15 June 2024 and scripted answers to the dialog's notes and questions.

#include "kestrel/books/PeriodDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/TimeHelpers.h"
#include "data/local_time_test.h"
#include "gui/containers/groupbox.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/combobox.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/listbox.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/TemporaryFolder_test.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

using data::testing_support::Local;

using gui::testing::All;

// The dialog as a user meets it: the lists in the order years, quarters, months, groups.
struct Shown {
    // The widgets are found by type and told apart by position, so the order in the dialog's
    // description matters: `dates` holds From then To, `checks` holds locked then auto extend. A
    // widget that isn't found leaves a null or a short vector for Complete to report.
    explicit Shown(gui::Dialog& dialog)
        : dialog(dialog),
          lists(All<gui::ListBox>(dialog)),
          dates(All<gui::DateEdit>(dialog)),
          checks(All<gui::CheckBox>(dialog)) {
        auto edits = All<gui::LineEdit>(dialog);
        id = edits.empty() ? nullptr : edits.front();
        auto combos = All<gui::ComboBox>(dialog);
        previous = combos.empty() ? nullptr : combos.front();
    }
    // Has to hold before the steps run, as they index the vectors and use the pointers unchecked.
    bool Complete() const {
        return id && previous && lists.size() == 4 && dates.size() == 2 && checks.size() == 2;
    }
    // A choice in the drop-down list of previous periods.
    void ChoosePrevious(int index) const {
        // CB_SETCURSEL changes the selection without notifying anyone, so the CBN_SELCHANGE a real
        // click causes is sent to the parent by hand.
        HWND box = previous->Handle();
        ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageW(::GetParent(box), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(box), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(box));
    }
    // A click on the list's entry.
    void Choose(std::size_t list, int index) const {
        // As with the combo box, LB_SETCURSEL alone sends no notification, and the dialog would
        // never hear of the choice.
        HWND box = lists[list]->Handle();
        ::SendMessageW(box, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageW(::GetParent(box), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(box), LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(box));
    }
    void Click(std::string_view text) const {
        for (gui::PushButton* button : All<gui::PushButton>(dialog)) {
            // BM_CLICK is sent, not posted, so the button's handler has finished when Click
            // returns and a test can check the outcome on its next line.
            if (button->Text() == text) {
                ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
                // Leaves at once, since the press may have ended the dialog and the remaining
                // buttons are of no interest.
                return;
            }
        }
        ADD_FAILURE() << "no button " << text;
    }
    void Toggle(std::size_t check) const {
        ::SendMessageW(checks[check]->Handle(), BM_CLICK, 0, 0);
    }
    std::string Days() const {
        return data::DateYYMMDD(dates[0]->Date()) + " " + data::DateYYMMDD(dates[1]->Date());
    }
    // Result stays 0 until OK or Cancel has ended the dialog, so this tells a refused entry from
    // an accepted one.
    bool Open() const { return ::IsWindowVisible(dialog.Handle()) && dialog.Result() == 0; }

    gui::Dialog& dialog;
    gui::LineEdit* id = nullptr;
    gui::ComboBox* previous = nullptr;
    std::vector<gui::ListBox*> lists;
    std::vector<gui::DateEdit*> dates;
    std::vector<gui::CheckBox*> checks;
};

// Gives each test its own books in a temporary folder. The clock, the settings and the current
// books are shared by the whole process, so SetUp replaces them and TearDown puts them back or
// resets them.
class PeriodDialogTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Noon of a fixed day, so that no result depends on when the tests run.
        clock_ = std::make_unique<data::ScopedClock>(
            [] { return Local(2024, 6, 15).Add(std::chrono::hours(12)); });
        BooksConfig() = BooksSettings::Defaults();
        KestrelSettings& settings = kestrelSettings();
        // The old words are saved and replaced within one exclusive access, and TearDown restores
        // them the same way.
        settings.Exclusive([&] {
            words_ = settings.Period;
            // The tests choose by index into these words. "Start" is quarter entry 0, so Q1 is 1
            // and Q3 is 3, while years, months and groups count from their first word: 2023 is 1,
            // Jan is 0, In is 0.
            settings.Period = {"2024 2023 2022", "Start Q1 Q2 Q3 Q4 End",
                               "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec",
                               "In Out Contract Proposal Doc"};
        });
        fs::create_directories(folder_.Path() / "Shop");
        books_ = std::make_shared<Account>(InstalledBooksAsker(), nullptr,
                                           (folder_.Path() / "Shop").string(), "Shop");
        books_->StartYear = 2020;
        // The fiscal year starts in July: year 2024 runs from 2024-07-01 to 2025-06-30, and its Q3
        // is January to March 2025.
        books_->StartQ1 = 7;
        AccountRegistry().SetCurrent(books_);
    }
    void TearDown() override {
        AccountRegistry().SetCurrent(nullptr);
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] { settings.Period = words_; });
        BooksConfig() = BooksSettings::Defaults();
        clock_.reset();
        GuiTest::TearDown();
    }

    // Runs the dialog on the period and, once it runs, the steps inside its loop; a dialog the
    // steps leave open is cancelled.
    int Run(Period& period, bool isNew, const std::function<void(const Shown&)>& steps) {
        bool ran = false;
        // The -1 stands for a run that never gave a result.
        data::Result<int> result = -1;
        // Owned by a form, as by the main window, the dialog takes its layout's size.
        testing::RunInsideForm([&] {
            result =
                RunPeriodDialog(InstalledBooksServices(), period, isNew, [&](gui::Dialog& dialog) {
                    // The steps are queued for the dialog's message loop, so they act on a dialog
                    // that is already running. The references they capture stay good because
                    // RunPeriodDialog doesn't return before the dialog ends.
                    dialog.Synchronize([&] {
                        ran = true;
                        const Shown shown(dialog);
                        // EXPECT rather than ASSERT: a failed ASSERT would leave the lambda before
                        // the Cancel below, and the modal dialog would wait forever.
                        EXPECT_TRUE(shown.Complete());
                        if (shown.Complete()) steps(shown);
                        if (shown.Open()) dialog.Cancel();
                    });
                });
        });
        // Without this a dialog that never ran its steps would pass, with all their checks
        // skipped.
        EXPECT_TRUE(ran);
        EXPECT_TRUE(result.has_value());
        return result ? *result : -1;
    }

    // Members are destroyed in reverse order, so the folder outlasts the books kept in it.
    // `asker_` must precede `scopedAsker_`, which is made from it.
    TemporaryFolder folder_{"kestrel-period-dialog"};
    std::unique_ptr<data::ScopedClock> clock_;
    PeriodSettings words_;
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker_{asker_};
    std::shared_ptr<Account> books_;
};

TEST_F(PeriodDialogTest, ANewPeriodAcceptedEntersTheBooksWithItsFolder) {
    Period before = books_->NewPeriod();
    before.ID = "2024 Q2";
    before.From = Local(2024, 10, 1);
    before.To = Local(2024, 12, 31);
    ASSERT_TRUE(before.Create());
    // Clears the mark left by the setup, so that IsChanged at the end speaks for the dialog alone.
    books_->MarkUnchanged();
    Period period = books_->NewPeriod();
    const int result = Run(period, true, [](const Shown& shown) {
        EXPECT_EQ(shown.dialog.Text(), "Period");
        // The one stored period and the empty entry. The new period has no previous ID yet, so the
        // empty one is current.
        EXPECT_EQ(::SendMessageW(shown.previous->Handle(), CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(shown.previous->CurrentIndex(), 1);  // the empty entry
        shown.ChoosePrevious(0);
        EXPECT_EQ(shown.id->Text(), "2024");
        EXPECT_FALSE(shown.id->Enabled());
        EXPECT_EQ(shown.lists[0]->CurrentIndex(), 0);
        EXPECT_EQ(shown.lists[1]->CurrentIndex(), -1);
        EXPECT_EQ(shown.Days(), "2024-07-01 2025-06-30");
        // Days written as everywhere else in the program, whatever the regional format.
        EXPECT_EQ(shown.dates[0]->Format(), "yyyy-MM-dd");
        EXPECT_EQ(testing::WindowText(shown.dates[1]->Handle()), "2025-06-30");
        shown.Choose(1, 3);  // Q3: the third quarter of the year from July
        EXPECT_EQ(shown.id->Text(), "2024 Q3");
        EXPECT_EQ(shown.Days(), "2025-01-01 2025-03-31");
        shown.Choose(2, 0);  // Jan: the month's own days
        EXPECT_EQ(shown.id->Text(), "2024 Q3 Jan");
        EXPECT_EQ(shown.Days(), "2025-01-01 2025-01-31");
        shown.Choose(3, 0);  // a group keeps its month's days
        EXPECT_EQ(shown.id->Text(), "2024 Q3 Jan In");
        EXPECT_EQ(shown.Days(), "2025-01-01 2025-01-31");
        // Check box 1 is auto extend, 0 is locked. The latter isn't touched, so the stored period
        // stays locked.
        shown.Toggle(1);  // no auto extension
        shown.Click("OK");
        EXPECT_FALSE(shown.Open());
    });
    EXPECT_EQ(result, gui::DlgCmdOK);
    EXPECT_TRUE(asker_->Asked().empty());
    const Period* stored = books_->PeriodByID("2024 Q3 Jan In");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->PrevID, "2024 Q2");
    EXPECT_EQ(stored->From, Local(2025, 1, 1));
    // The field shows only a day, but the stored end reaches to that day's last second.
    EXPECT_EQ(data::DateYYMMDDHHMMSS(stored->To), "2025-01-31 23:59:59");
    EXPECT_TRUE(stored->Locked);
    EXPECT_FALSE(stored->AutoExtend);
    EXPECT_TRUE(books_->IsChanged());
    // The words of the ID become nested folders below that of the books.
    EXPECT_TRUE(fs::is_directory(folder_.Path() / "Shop" / "2024" / "Q3" / "Jan" / "In"));
}

TEST_F(PeriodDialogTest, CancelChangesNothing) {
    Period period = books_->NewPeriod();
    const int result = Run(period, true, [](const Shown& shown) {
        // Year entry 1 is 2023, and quarter entry 2 is Q2 because "Start" comes before Q1.
        shown.Choose(0, 1);
        shown.Choose(1, 2);
        EXPECT_EQ(shown.id->Text(), "2023 Q2");
        shown.Click("Cancel");
        EXPECT_FALSE(shown.Open());
    });
    EXPECT_EQ(result, gui::DlgCmdCancel);
    EXPECT_TRUE(books_->Periods.empty());
    EXPECT_FALSE(books_->IsChanged());
    // The caller's record still has the ID it came with, although the dialog showed "2023 Q2".
    EXPECT_EQ(period.ID, "2024");
    EXPECT_FALSE(fs::exists(folder_.Path() / "Shop" / "2023"));
}

TEST_F(PeriodDialogTest, ARefusedEntryIsNotedAndTheDialogStays) {
    // NewPeriod proposes the ID "2024", so storing this one makes the next proposal a duplicate.
    Period existing = books_->NewPeriod();
    existing.From = Local(2024, 7, 1);
    existing.To = Local(2025, 6, 30);
    ASSERT_TRUE(existing.Create());
    books_->MarkUnchanged();
    // One answer is enough for three presses of OK: the duplicate only brings a note, and the
    // quarter at the end asks nothing.
    asker_->Push(false);  // the whole year unlocked: no
    Period period = books_->NewPeriod();
    const int result = Run(period, true, [](const Shown& shown) {
        shown.Click("OK");
        EXPECT_TRUE(shown.Open()) << "a duplicate ID";
        shown.Choose(0, 1);
        shown.Toggle(0);
        shown.Click("OK");
        EXPECT_TRUE(shown.Open()) << "a whole year unlocked";
        // The locked box stays cleared from the refused attempt. Narrowing the year to Q1 is what
        // lets the unlocked period through.
        shown.Choose(1, 1);
        EXPECT_EQ(shown.id->Text(), "2023 Q1");
        shown.Click("OK");
        EXPECT_FALSE(shown.Open());
    });
    EXPECT_EQ(result, gui::DlgCmdOK);
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{
                  "Note: Period (2024) already exists in this database",
                  "Confirm: Periods based on entire year should not be used to create bookings "
                  "(this period is read-only)\nProceed unlocking"}));
    // "2023 Q1" comes first although it was added last, so the list isn't in order of entry.
    EXPECT_EQ(books_->ListPeriodID(), (std::vector<std::string>{"2023 Q1", "2024"}));
    EXPECT_FALSE(books_->PeriodByID("2023 Q1")->Locked);
}

TEST_F(PeriodDialogTest, AnEditNotConfirmedPutsThePeriodBack) {
    Period added = books_->NewPeriod();
    added.ID = "2024 Q1 Aug";
    added.From = Local(2024, 8, 2);
    // One day later than August begins, so that the days the dialog works out differ from the
    // stored ones and OK has a change to confirm.
    added.To = Local(2024, 8, 31);
    ASSERT_TRUE(added.Create());
    // A reference to the stored record, not a copy: a change left behind by the refused edit would
    // show in the books themselves.
    Period& period = *books_->PeriodByID("2024 Q1 Aug");
    const data::Time from = period.From;
    asker_->Push(false);
    const int result = Run(period, false, [](const Shown& shown) {
        // A month opens with its own days.
        EXPECT_EQ(shown.id->Text(), "2024 Q1 Aug");
        EXPECT_EQ(shown.Days(), "2024-08-01 2024-08-31");
        shown.Click("OK");
        EXPECT_TRUE(shown.Open());
        shown.Click("Cancel");
    });
    EXPECT_EQ(result, gui::DlgCmdCancel);
    // There is just the one question, about From, as the end day is the same before and after.
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{
                  "Confirm: Change period FromDate from [2024-08-02] -> [2024-08-01]"});
    EXPECT_EQ(period.From, from);
}

TEST_F(PeriodDialogTest, TheNewPeriodCommandOffersTheFirstYearOfTheCurrentBooks) {
    testing::RunInsideForm([] {
        // Enter presses OK.
        testing::WindowDriver driver(
            {{"Period", [](HWND dialog) { testing::Press(dialog, IDOK); }}});
        NewPeriodOfCurrentBooks(InstalledBooksServices());
        EXPECT_EQ(driver.Missed(), 0);
    });
    EXPECT_EQ(books_->ListPeriodID(), std::vector<std::string>{"2024"});
    EXPECT_TRUE(books_->IsChanged());
    EXPECT_TRUE(fs::is_directory(folder_.Path() / "Shop" / "2024"));

    // Without current books the command shows nothing.
    AccountRegistry().SetCurrent(nullptr);
    // No driver this time, as no window should appear. The count below is still the one period
    // from the first run.
    testing::RunInsideForm([] { NewPeriodOfCurrentBooks(InstalledBooksServices()); });
    EXPECT_EQ(books_->Periods.size(), 1u);
}

TEST_F(PeriodDialogTest, PeriodDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    Period previous = books_->NewPeriod();
    previous.ID = "2024 Q1 Jul";
    previous.From = Local(2024, 7, 1);
    previous.To = Local(2024, 7, 31);
    ASSERT_TRUE(previous.Create());
    Period period = books_->NewPeriod();
    // Four words, one for each list, and a previous ID that is in the books, so the picture shows
    // a dialog with a choice in each list.
    period.ID = "2024 Q1 Aug In";
    period.PrevID = previous.ID;
    (void)Run(period, true, [](const Shown&) { gui::testing::KeepUpForLooking(); });
}

}  // namespace
}  // namespace kestrel
