/*
 * Tests the periods table on the shop's books with a recording navigation, a scripted asker and
 * two timers on a hand-moved clock. The table is built over the fixture's registry, and its
 * services read plain members that a test sets, such as the current folder or whether the Periods
 * tab shows. Tests select rows by period ID, act, and then compare the records, the events, the
 * questions and the recorded moves. Answers must be queued before the verb that asks, and delayed
 * moves happen only inside Advance.
 */
#include "kestrel/books/core/PeriodTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/Strings.h"
#include "data/local_time_test.h"
#include "kestrel/books/core/BookingsEditor.h"
#include "kestrel/books/core/ShopBooksOnDisk_test.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using data::testing_support::Utc;
using data::testing_support::UtcEnd;
using testing_shop::ShopBooksTest;

// Writes each move down: "dir <path>", "tab <name>".
class RecordingNavigation : public Navigation {
  public:
    void GotoDir(std::string_view path) override { calls.push_back("dir " + std::string(path)); }
    void GotoDirExpanded(std::string_view path) override {
        calls.push_back("expanded dir " + std::string(path));
    }
    void GotoFile(std::string_view path) override { calls.push_back("file " + std::string(path)); }
    void ShowTab(std::string_view name) override { calls.push_back("tab " + std::string(name)); }
    void UpdateStatus() override {}
    std::vector<std::string> calls;
};

// Timers on a clock that moves only when the test advances it; a due action runs then, on the
// test's thread, as the program runs it on the GUI thread.
class ManualTimer : public DelayedAction {
  public:
    explicit ManualTimer(std::chrono::milliseconds& now) : now_(now) {}
    // Overwrites a waiting deadline, so that a series of restarts ends in one run, counted from
    // the last of them.
    void Restart(std::chrono::milliseconds delay) override { deadline_ = now_ + delay; }
    void SetAction(std::function<void()> action) { action_ = std::move(action); }
    void RunIfDue() {
        // Due at the deadline itself: a delay of 2000 ms runs after steps of 1900 and 100.
        if (deadline_ && *deadline_ <= now_) {
            // Cleared before the action runs, so that a restart made by the action itself would
            // not be lost.
            deadline_.reset();
            action_();
        }
    }

  private:
    // A reference, so both timers follow the fixture's one clock.
    std::chrono::milliseconds& now_;
    std::optional<std::chrono::milliseconds> deadline_;
    std::function<void()> action_;
};

class PeriodTableTest : public ShopBooksTest {
  protected:
    void SetUp() override {
        ShopBooksTest::SetUp();
        // Built after the base set-up, because the constructor already lists the registry's books.
        table_.emplace(AccountRegistry(),
                       PeriodTableServices{.navigation = navigation_,
                                           .asker = *asker_,
                                           .showingPeriods = [this] { return showingPeriods_; },
                                           .currentFolder = [this] { return folder_; },
                                           .dirExists =
                                               [](std::string_view path) {
                                                   return std::filesystem::is_directory(path);
                                               },
                                           .showPanes = [this] { ++panesShown_; },
                                           .periodEdited = [this] { ++periodsEdited_; }},
                       dirOfPeriod_, periodOfDir_);
        // The actions call into the table, which in turn was given the timers, so they can be set
        // only once it exists. Building the table starts neither timer.
        dirOfPeriod_.SetAction([this] { table_->DirOfPeriodDue(); });
        periodOfDir_.SetAction([this] { table_->PeriodOfDirDue(); });
    }
    void TearDown() override {
        // The table refers to the registry and the asker, so it goes before the base class takes
        // its books down.
        table_.reset();
        ShopBooksTest::TearDown();
    }
    // Moves the clock in one jump and runs each timer at most once. A delay started by an action
    // counts from the new time, not from the moment within the step when the action became due.
    void Advance(std::chrono::milliseconds step) {
        now_ += step;
        dirOfPeriod_.RunIfDue();
        periodOfDir_.RunIfDue();
    }
    // Gives -1 for an ID the books do not have, as RowOf does for null.
    int Row(const std::string& id) { return table_->RowOf(books_->PeriodByID(id)); }
    // Works for the columns that hold text; Locked holds a bool, so there would be no string to
    // read.
    std::vector<std::string> Column(PeriodColumn column) {
        std::vector<std::string> texts;
        for (int row = 0; row < table_->RowCount(); ++row)
            texts.push_back(*table_->Value(row, static_cast<int>(column)).If<std::string>());
        return texts;
    }

    RecordingNavigation navigation_;
    std::chrono::milliseconds now_{0};
    ManualTimer dirOfPeriod_{now_}, periodOfDir_{now_};
    std::string folder_;
    int panesShown_ = 0;
    int periodsEdited_ = 0;
    std::optional<PeriodTable> table_;
    bool showingPeriods_ = true;  // the Periods tab is the current main tab
};

TEST_F(PeriodTableTest, ListsThePeriodsOfEveryBooksByNameThenStartThenLongerFirst) {
    // 2024 is added before 2023, so the expected order cannot come from the order of adding. In
    // Shop the year, its first quarter and January start together, and the later end puts the
    // longer one first.
    auto other = MakeBooks("Atelier");
    AddPeriod(*other, "2024", "", Utc(2024, 1, 1), UtcEnd(2024, 12, 31));
    AddPeriod(*other, "2023", "", Utc(2023, 1, 1), UtcEnd(2023, 12, 31));
    table_->ResetRows();
    EXPECT_EQ(Column(PeriodColumn::DB), (std::vector<std::string>{"Atelier", "Atelier", "Shop",
                                                                  "Shop", "Shop", "Shop", "Shop"}));
    EXPECT_EQ(Column(PeriodColumn::ID),
              (std::vector<std::string>{"2023", "2024", "2024", "2024 Q1", "2024 Q1 Jan",
                                        "2024 Q1 Feb", "2024 Q1 Mar"}));
}

// A period made or deleted outside the Periods tab (the folder tree's command, the wizard) is
// listed, or gone, at once: it was listed only once other books had become current.
TEST_F(PeriodTableTest, APeriodMadeOrDeletedElsewhereIsListedOrGoneAtOnce) {
    int resets = 0;
    // Subscribed after the table was built, so the first listing is not among the resets counted.
    const data::Subscription told = table_->SubscribeRowsReset([&resets] { ++resets; });
    Period period = books_->NewPeriod();
    period.ID = "2024 Q2";
    period.From = Utc(2024, 4, 1);
    period.To = UtcEnd(2024, 6, 30);
    // Five periods become six without a call to ResetRows: the table hears of the new one from its
    // books.
    ASSERT_TRUE(period.Create());
    EXPECT_EQ(table_->RowCount(), 6);
    EXPECT_GE(Row("2024 Q2"), 0);
    EXPECT_EQ(resets, 1);
    books_->DeletePeriod("2024 Q2");
    EXPECT_EQ(table_->RowCount(), 5);
    EXPECT_EQ(Row("2024 Q2"), -1);
    EXPECT_EQ(resets, 2);
    // Deleting a period the books do not have tells nothing.
    books_->DeletePeriod("2030");
    EXPECT_EQ(resets, 2);
}

// A booking added, moved to another period or deleted on the bookings pane has the periods
// holding it rebuilt at once: their counts and stored balances (what the history shows) follow,
// and their rows are told changed. The counts stayed as last rebuilt (empty) until a restart and
// a rebuild from the maintenance menu.
TEST_F(PeriodTableTest, BookingChangesRebuildTheCountsOfThePeriodsHoldingThemAtOnce) {
    BookingTableModel model(AccountRegistry());
    // Stands in for the dialog. The editor's callback holds it by reference, so a step can set
    // what the next edit fills in.
    std::function<void(Booking&)> answer;
    BookingsEditor editor(model, [&answer](Booking& booking) -> data::Result<bool> {
        answer(booking);
        return true;
    });
    // Rows and balances are counted apart, because one rebuild tells every row of the books but
    // the balances once.
    std::vector<int> changedRows;
    int balancesTold = 0;
    const data::Subscription rows =
        table_->SubscribeRowChanged([&changedRows](int row) { changedRows.push_back(row); });
    const data::Subscription balances =
        table_->SubscribeBalancesChanged([&balancesTold] { ++balancesTold; });
    const auto counts = [this] {
        std::vector<std::string> texts;
        // Looked up by ID, so the result keeps this order wherever the rows stand. The padding of
        // the count cells is trimmed off.
        for (const char* id : {"2024", "2024 Q1", "2024 Q1 Jan", "2024 Q1 Feb", "2024 Q1 Mar"})
            texts.push_back(std::string(data::TrimSpace(
                *table_->Value(Row(id), static_cast<int>(PeriodColumn::Count)).If<std::string>())));
        return texts;
    };
    const auto endOf = [this](const char* period, const char* post) {
        // A post missing from the stored balance reads as 0, which is also what January is
        // expected to show once its booking has left.
        for (const BalancePost& line : PeriodOf(period).Balance.Posts) {
            if (line.ID == post) return line.End;
        }
        return 0.0;
    };
    // Nothing has been rebuilt yet, so the stored counts are 0 although March already holds two
    // bookings.
    EXPECT_EQ(counts(), (std::vector<std::string>{"0", "0", "0", "0", "0"}));

    const struct {
        const char* step;
        std::function<void()> act;
        std::vector<std::string> counts;  // 2024, Q1, Jan, Feb (locked), Mar
        double janSales;                  // post 700 at the end of Jan
    } steps[] = {
        {"added in Jan",
         [&] {
             // The model is set to January first, so that the new booking belongs to that month.
             // The year and the quarter then count 3, the two of March and this one, while March
             // still shows 0 as it was not rebuilt.
             model.SetPeriodID("2024 Q1 Jan");
             model.ResetRows();
             answer = [](Booking& booking) {
                 booking.ID = "VK";
                 booking.Money = 242;
             };
             editor.Insert("");
         },
         {"3", "3", "1", "0", "0"},
         -242},
        {"moved to Mar",
         [&] {
             // January's only booking moves within the quarter, so the year and the quarter stay
             // at 3. March is now rebuilt and goes from 0 to 3 at once.
             answer = [](Booking& booking) { booking.PeriodID = "2024 Q1 Mar"; };
             editor.Edit(0);
         },
         {"3", "3", "0", "0", "3"},
         0},
        {"deleted in Mar",
         [&] {
             // The model still lists January, which is empty by now; row 0 has to be a booking of
             // March. The total falls from 3 to 2 whichever of the three goes.
             model.SetPeriodID("2024 Q1 Mar");
             model.ResetRows();
             asker_->Push(true);
             editor.Delete(0);
         },
         {"2", "2", "0", "0", "2"},
         0},
    };
    for (const auto& step : steps) {
        // Cleared for each step, so the five rows expected below belong to that step alone.
        changedRows.clear();
        const int toldBefore = balancesTold;
        step.act();
        EXPECT_EQ(counts(), step.counts) << step.step;
        EXPECT_NEAR(endOf("2024 Q1 Jan", "700"), step.janSales, 1e-9) << step.step;
        // One telling for each step, also for the move, which touches two months.
        EXPECT_EQ(balancesTold, toldBefore + 1) << step.step;
        // All five rows of the books are told, the locked February included, although its figures
        // stay.
        EXPECT_EQ(changedRows.size(), 5u) << step.step;
    }
    // The locked month kept what it stored.
    EXPECT_TRUE(PeriodOf("2024 Q1 Feb").Balance.Posts.empty());
}

TEST_F(PeriodTableTest, CellsShowDatesCountsLocksAndTheFolder) {
    // Written straight into the record: the cells read it when asked, so no new listing is needed.
    PeriodOf("2024 Q1 Feb").Count = 12;
    const int feb = Row("2024 Q1 Feb");
    struct Case {
        PeriodColumn column;
        data::Value value;
    };
    const std::string dir = (root_ / "Shop" / "2024" / "Q1" / "Feb").string();
    for (const Case& c : std::vector<Case>{{PeriodColumn::DB, std::string("Shop")},
                                           {PeriodColumn::ID, std::string("2024 Q1 Feb")},
                                           {PeriodColumn::Prev, std::string("2024 Q1 Jan")},
                                           {PeriodColumn::From, std::string("2024-02-01")},
                                           {PeriodColumn::To, std::string("2024-02-29")},
                                           {PeriodColumn::Count, std::string("    12")},
                                           {PeriodColumn::Locked, true},
                                           {PeriodColumn::Dir, dir}}) {
        EXPECT_TRUE(table_->Value(feb, static_cast<int>(c.column)) == c.value)
            << static_cast<int>(c.column);
    }
    // A default time lies before 1602 and gives an empty text. That is a value, unlike the null
    // that a row outside the list gives below.
    PeriodOf("2024").From = data::Time();
    EXPECT_TRUE(table_->Value(Row("2024"), static_cast<int>(PeriodColumn::From)) ==
                data::Value(std::string()));
    EXPECT_TRUE(table_->Value(-1, 0).IsNull());
    EXPECT_TRUE(table_->Value(table_->RowCount(), 0).IsNull());
}

TEST_F(PeriodTableTest, TextColoursFollowTheIDsWordsAndLocksShowTheirIcon) {
    struct Case {
        std::string id;
        int column;
        std::optional<std::uint32_t> text;
        std::string icon;
    };
    // Column 1 is the ID, 2 the previous period and 6 the lock. The previous period's column is
    // gray even on a month's row, and an icon appears in the lock column alone.
    for (const Case& c : std::vector<Case>{{"2024", 1, palette::red, ""},
                                           {"2024 Q1", 1, std::nullopt, ""},
                                           {"2024 Q1 Jan", 1, palette::blue, ""},
                                           {"2024 Q1 Jan", 2, palette::gray, ""},
                                           {"2024 Q1 Jan", 6, palette::blue, "unlock"},
                                           {"2024 Q1 Feb", 6, palette::blue, "lock"}}) {
        const PeriodCellStyle style = table_->Style(Row(c.id), c.column);
        EXPECT_EQ(style.text, c.text) << c.id << " " << c.column;
        EXPECT_EQ(style.icon, c.icon) << c.id << " " << c.column;
    }
    // A fourth word in the ID makes the whole row gray, here seen in column 0.
    AddPeriod(*books_, "2024 Q1 Mar Shop", "", Utc(2024, 3, 1), UtcEnd(2024, 3, 31));
    table_->ResetRows();
    EXPECT_EQ(table_->Style(Row("2024 Q1 Mar Shop"), 0).text, palette::gray);
}

TEST_F(PeriodTableTest, MenuStatesFollowTheLock) {
    // With no row selected all five states are off.
    EXPECT_EQ(table_->MenuState(), PeriodMenuState{});
    table_->Select(Row("2024 Q1 Jan"));
    EXPECT_EQ(
        table_->MenuState(),
        (PeriodMenuState{
            .gotoPeriod = true, .edit = true, .remove = true, .lock = true, .unlock = false}));
    table_->Select(Row("2024 Q1 Feb"));
    // The states left out are false: a locked period can be gone to and unlocked, but not edited,
    // removed or locked.
    EXPECT_EQ(table_->MenuState(), (PeriodMenuState{.gotoPeriod = true, .unlock = true}));
}

TEST_F(PeriodTableTest, LockAnsweredYesStoresTheBalanceAndCountOfThePeriod) {
    AddBooking(*books_, "VK", "2024 Q1 Jan", 121, Utc(2024, 1, 10));
    // The booking was added just before, so the mark is cleared to let IsChanged speak of the lock
    // alone.
    books_->MarkUnchanged();
    table_->Select(Row("2024 Q1 Jan"));
    asker_->Push(true);
    table_->Lock();
    const Period& jan = PeriodOf("2024 Q1 Jan");
    EXPECT_TRUE(jan.Locked);
    EXPECT_EQ(jan.Count, 1);
    // Made afresh after the lock and compared by the number of posts, with a check that this
    // number is not zero.
    const auto [expected, count] = books_->MakeBalanceOfPeriod("2024 Q1 Jan");
    ASSERT_EQ(jan.Balance.Posts.size(), expected.Posts.size());
    EXPECT_FALSE(jan.Balance.Posts.empty());
    EXPECT_TRUE(books_->IsChanged());
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Confirm: Update balance of closed period [2024 Q1 Jan]"});
    EXPECT_EQ(table_->MenuState().unlock, true);
}

TEST_F(PeriodTableTest, LockAnsweredNoStillLocksWithoutABalance) {
    table_->Select(Row("2024 Q1 Mar"));
    asker_->Push(false);
    table_->Lock();
    EXPECT_TRUE(PeriodOf("2024 Q1 Mar").Locked);
    // March holds two bookings, so an empty balance and a count of 0 show that no rebuild took
    // place.
    EXPECT_TRUE(PeriodOf("2024 Q1 Mar").Balance.IsEmpty());
    EXPECT_EQ(PeriodOf("2024 Q1 Mar").Count, 0);
}

TEST_F(PeriodTableTest, UnlockOfAWholeYearAnsweredNoKeepsItLocked) {
    table_->Select(Row("2024"));
    int changedRows = 0;
    data::Subscription changed = table_->SubscribeRowChanged([&](int) { ++changedRows; });
    asker_->Push(false);
    table_->Unlock();
    EXPECT_TRUE(PeriodOf("2024").Locked);
    // A refusal returns before anything is published; the accepted unlock further down tells
    // exactly one row.
    EXPECT_EQ(changedRows, 0);
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{
                  "Confirm: Periods based on entire year should not be unlocked (create "
                  "bookings on quarter or month)\nProceed unlock"});
    asker_->Push(true);
    table_->Unlock();
    EXPECT_FALSE(PeriodOf("2024").Locked);
    EXPECT_EQ(changedRows, 1);
}

TEST_F(PeriodTableTest, UnlockOfAMonthAsksNothing) {
    table_->Select(Row("2024 Q1 Feb"));
    // No answer is queued, since February is not a whole year and is unlocked without a question.
    table_->Unlock();
    EXPECT_FALSE(PeriodOf("2024 Q1 Feb").Locked);
    EXPECT_TRUE(asker_->Asked().empty());
}

TEST_F(PeriodTableTest, DeleteRefusesLockedPeriodsAndAsksFirst) {
    table_->Select(Row("2024 Q1 Feb"));
    // A locked period gets a note and no question, so no answer is queued for this call.
    table_->Delete();
    EXPECT_NE(books_->PeriodByID("2024 Q1 Feb"), nullptr);
    table_->Select(Row("2024 Q1 Mar"));
    asker_->Push(false);
    table_->Delete();
    EXPECT_NE(books_->PeriodByID("2024 Q1 Mar"), nullptr);
    asker_->Push(true);
    table_->Delete();
    EXPECT_EQ(books_->PeriodByID("2024 Q1 Mar"), nullptr);
    EXPECT_EQ(table_->RowCount(), 4);
    // The selection was cleared before the deletion, so the table holds no pointer to the deleted
    // period.
    EXPECT_EQ(table_->Current(), nullptr);
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{
                  "Note: Locked periods can not be deleted",
                  "Confirm: ( This will NOT delete bookings or document files or directories! "
                  ")\nDelete period Shop 2024 Q1 Mar",
                  "Confirm: ( This will NOT delete bookings or document files or directories! "
                  ")\nDelete period Shop 2024 Q1 Mar"}));
}

// An edit taken is told (the bookings pane lists its bookings again), one cancelled is not.
TEST_F(PeriodTableTest, AnEditAcceptedOnALockedPeriodOffersItsBalance) {
    table_->Select(Row("2024 Q1 Mar"));
    books_->MarkUnchanged();
    // A cancelled dialog leaves no trace: no changed mark, no question and no word to the
    // bookings.
    table_->Edited(false);
    EXPECT_FALSE(books_->IsChanged());
    EXPECT_TRUE(asker_->Asked().empty());
    EXPECT_EQ(periodsEdited_, 0);
    table_->Edited(true);  // unlocked: no question
    EXPECT_TRUE(books_->IsChanged());
    EXPECT_TRUE(asker_->Asked().empty());
    EXPECT_EQ(periodsEdited_, 1);
    // Set on the record itself, as Lock would ask a question of its own.
    PeriodOf("2024 Q1 Mar").Locked = true;
    asker_->Push(true);
    table_->Edited(true);
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Confirm: Update balance of closed period"});
    // The accepted balance also stores the count, March's two bookings.
    EXPECT_EQ(PeriodOf("2024 Q1 Mar").Count, 2);
    EXPECT_EQ(periodsEdited_, 2);
}

TEST_F(PeriodTableTest, TheCommentFollowsTheRowAndIsStoredTrimmed) {
    EXPECT_EQ(table_->CommentText(), "~");
    table_->Select(Row("2024 Q1 Jan"));
    // An empty comment differs from "~", which stands for no current row.
    EXPECT_EQ(table_->CommentText(), "");
    books_->MarkUnchanged();
    table_->CommentChanged("  closed early \r\n");
    // The blanks and the line end around the text are gone, while the blank between the words
    // stays.
    EXPECT_EQ(PeriodOf("2024 Q1 Jan").Comment, "closed early");
    EXPECT_TRUE(books_->IsChanged());
    ReloadAccount(AccountRegistry(), nullptr);  // no current books: the box changes nothing
    table_->Select(Row("2024 Q1 Mar"));
    table_->CommentChanged("other");
    EXPECT_EQ(PeriodOf("2024 Q1 Mar").Comment, "");
}

TEST_F(PeriodTableTest, ThreeRowChangesWithinTwoSecondsMoveTheFolderOnceToTheLast) {
    // The choices come at 0, 500 and 1000 ms, so the last one is due at 3000. At 2900 nothing has
    // moved yet, and 100 ms later the folder goes to March, without stopping at January or
    // February.
    table_->Select(Row("2024 Q1 Jan"));
    Advance(500ms);
    table_->Select(Row("2024 Q1 Feb"));
    Advance(500ms);
    table_->Select(Row("2024 Q1 Mar"));
    Advance(1900ms);
    EXPECT_TRUE(navigation_.calls.empty());
    Advance(100ms);
    EXPECT_EQ(navigation_.calls,
              std::vector<std::string>{"dir " + (root_ / "Shop" / "2024" / "Q1" / "Mar").string()});
    // The timer is used up by its one run, so more time brings no second move.
    Advance(5000ms);
    EXPECT_EQ(navigation_.calls.size(), 1u);
}

TEST_F(PeriodTableTest, LeavingThePeriodsTabWithinTheDelayMovesNothing) {
    table_->Select(Row("2024 Q1 Jan"));
    // Leaving the tab does not stop the timer. It still comes due, and the check made at that
    // moment keeps the folder where it is.
    showingPeriods_ = false;
    Advance(2000ms);
    EXPECT_TRUE(navigation_.calls.empty());
}

TEST_F(PeriodTableTest, AMissingFolderIsReportedNotMade) {
    table_->Select(Row("2024 Q1 Jan"));
    const std::string dir = PeriodOf("2024 Q1 Jan").dir;
    // Removed after the row was chosen, within the delay, so the folder is looked for when the
    // move is due and not at the choice.
    std::filesystem::remove_all(dir);
    Advance(2000ms);
    EXPECT_TRUE(navigation_.calls.empty());
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Note: !Directory for this period does not exist\r\ndir = " +
                                       dir});
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST_F(PeriodTableTest, AFolderChangeSelectsItsPeriodASecondAfterTheLastChange) {
    const std::string jan = PeriodOf("2024 Q1 Jan").dir, mar = PeriodOf("2024 Q1 Mar").dir;
    // The January change would be due at 1000 ms, but the one at 600 puts it off to 1600. At 1200
    // no row is current yet, and at 1600 March is selected, the folder that is current by then.
    folder_ = jan;
    table_->FolderChanged(jan);
    Advance(600ms);
    folder_ = mar;
    table_->FolderChanged(mar);
    Advance(600ms);
    EXPECT_EQ(table_->Current(), nullptr);
    Advance(400ms);
    EXPECT_EQ(table_->Current(), &PeriodOf("2024 Q1 Mar"));
    table_->FolderChanged((root_ / "Shop").string());  // not a period's folder
    // Had the change to the shop's own folder started the timer, January would be selected when it
    // came due. March staying current shows that it did not.
    folder_ = jan;
    Advance(1000ms);
    EXPECT_EQ(table_->Current(), &PeriodOf("2024 Q1 Mar"));
}

TEST_F(PeriodTableTest, GotoShowsThePanesThenTheFolderAndTheBalanceTab) {
    // Without a current row neither the panes nor the folder are touched.
    table_->GotoPeriod();
    EXPECT_TRUE(navigation_.calls.empty());
    table_->Select(Row("2024 Q1 Jan"));
    // No Advance follows: this goes to the folder at once, where a mere selection waits for its
    // delay.
    table_->GotoPeriod();
    EXPECT_EQ(panesShown_, 1);
    EXPECT_EQ(navigation_.calls,
              (std::vector<std::string>{"dir " + PeriodOf("2024 Q1 Jan").dir, "tab Balance"}));
}

TEST_F(PeriodTableTest, ARebuiltListKeepsTheCurrentPeriod) {
    table_->Select(Row("2024 Q1 Mar"));
    std::vector<int> told;
    data::Subscription current =
        table_->SubscribeCurrentChanged([&](int row) { told.push_back(row); });
    AddPeriod(*MakeBooks("Atelier"), "2024", "", Utc(2024, 1, 1), UtcEnd(2024, 12, 31));
    // March moves from row 4 to row 5. The period is the same, but its new row is told once so
    // that the view can follow it.
    table_->ResetRows();
    EXPECT_EQ(table_->Current(), &PeriodOf("2024 Q1 Mar"));
    EXPECT_EQ(told, std::vector<int>{5});  // Atelier 2024 now comes first
}

}  // namespace
}  // namespace kestrel
