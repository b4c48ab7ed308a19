/*
 * Checks how the words of a period ID such as "2024 Q1 Aug" become lists of choices, the days
 * shown and finally a period stored in the books. The tests build an editor on a period, let
 * SelectID replay an ID or Choose pick entries, read ID and Days back, and hand an entry to
 * Accept. Questions go to a scripted asker, so answers have to be pushed before the Accept that
 * needs them. The expected days rest on the fixture's fixed clock, its start year 2020 and its
 * fiscal year from July, unless a test sets other values.
 */
#include "kestrel/books/core/PeriodEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/TimeHelpers.h"
#include "data/local_time_test.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

using data::testing_support::Local;

// Keeps the dates and drops the time of day, so a test that cares about midnight or the end of a
// day has to check that separately.
std::string DaysText(const PeriodDays& days) {
    return data::DateYYMMDD(days.from) + " " + data::DateYYMMDD(days.to);
}

// One string per level, in the order year, quarter, month, group. The tests pick by index into
// these words: quarter 0 is Start and 1 is Q1, and the empty entry added by the split is quarter
// 6, month 12 and group 5.
PeriodSettings DefaultWords() {
    return {"2024 2023 2022", "Start Q1 Q2 Q3 Q4 End",
            "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", "In Out Contract Proposal Doc"};
}

// The twelve names are followed by the empty entry that SplitPeriodWords adds, so the list has 13
// entries.
std::vector<std::string> Months() {
    return SplitPeriodWords(DefaultWords())[static_cast<std::size_t>(PeriodLevel::Month)];
}

// Books with a fiscal year from July in a folder of their own, the clock on 15 June 2024 and a
// scripted asker.
class PeriodEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number gives each test a folder of its own, so that runs side by side do not
        // find each other's periods on disk.
        root_ = fs::temp_directory_path() /
                ("kestrel-period-editor-" + std::to_string(std::random_device()()));
        fs::create_directories(root_ / "Shop");
        clock_ = std::make_unique<data::ScopedClock>(
            [] { return Local(2024, 6, 15).Add(std::chrono::hours(12)); });
        BooksConfig() = BooksSettings::Defaults();
        // The asker replaced here is kept, because TearDown has to put it back for whatever runs
        // next in the process.
        previousAsker_ = SetAsker(asker_);
        books_ = std::make_unique<Account>(InstalledBooksAsker(), nullptr,
                                           (root_ / "Shop").string(), "Shop");
        // These two values decide the expected days: years before 2020 are refused, and the year
        // named 2024 runs from July 2024 to June 2025.
        books_->StartYear = 2020;
        books_->StartQ1 = 7;
    }
    void TearDown() override {
        SetAsker(previousAsker_);
        clock_.reset();
        BooksConfig() = BooksSettings::Defaults();
        std::error_code error;
        // With the error code a failed removal is ignored rather than thrown out of TearDown.
        fs::remove_all(root_, error);
    }

    Period& Add(std::string id, data::Time from, data::Time to) {
        Period period = books_->NewPeriod();
        period.ID = std::move(id);
        period.From = from;
        period.To = to;
        period.Locked = false;
        EXPECT_TRUE(period.Create());
        // Looks the period up again after Create, so the caller gets the one the books hold and
        // not the local variable, which ends here. Editing through this reference changes the
        // books.
        return *books_->PeriodByID(period.ID);
    }
    // The entry as the dialog would submit it unchanged.
    static PeriodEntry EntryOf(const PeriodEditor& editor, const Period& period) {
        // The ID and the days come from the editor, the other fields from the period. Choices have
        // to be made before this call to be part of the entry.
        return {period.PrevID,    editor.ID(),   editor.Days().from,
                editor.Days().to, period.Locked, period.AutoExtend};
    }

    fs::path root_;
    std::unique_ptr<data::ScopedClock> clock_;
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    std::shared_ptr<Asker> previousAsker_;
    std::unique_ptr<Account> books_;
};

TEST(PeriodWords, EachLevelButTheYearsEndsInAnEmptyEntry) {
    const PeriodWordLists lists =
        SplitPeriodWords({"2024, 2023", "Q1 Q2;Q3-Q4", "", "In Out/Doc é"});
    EXPECT_EQ(lists[0], (std::vector<std::string>{"2024", "2023"}));
    EXPECT_EQ(lists[1], (std::vector<std::string>{"Q1", "Q2", "Q3", "Q4", ""}));
    EXPECT_EQ(lists[2], (std::vector<std::string>{""}));
    EXPECT_EQ(lists[3], (std::vector<std::string>{"In", "Out", "Doc", ""}));
}

TEST_F(PeriodEditorTest, YearsAndQuartersGiveTheDaysOfTheFiscalCalendar) {
    // With the year starting in month 7, Q3 of 2024 begins six months after July 2024, in January
    // 2025. A month earlier than the start month falls in the next calendar year in the same way,
    // so "2024 Q3 Jan" is January 2025 while "2024 Q1 Aug" stays in 2024.
    const struct {
        const char* id;
        std::int64_t startQ1;
        const char* days;  // empty: the pickers stay
    } cases[] = {
        {"2024", 7, "2024-07-01 2025-06-30"},
        {"2024 Q1", 7, "2024-07-01 2024-09-30"},
        {"2024 Q3", 7, "2025-01-01 2025-03-31"},
        {"2024 Q4", 7, "2025-04-01 2025-06-30"},
        {"2024", 1, "2024-01-01 2024-12-31"},
        {"2024 Q2", 1, "2024-04-01 2024-06-30"},
        {"2025", 1, "2025-01-01 2025-12-31"},  // next year still counts
        {"2026", 1, ""},                       // further ahead does not
        {"2019", 1, ""},                       // before the books' start year
        // A month gives its own days, in the fiscal year the first word names.
        {"2024 Q1 Jan", 1, "2024-01-01 2024-01-31"},
        {"2024 Q1 Feb In", 1, "2024-02-01 2024-02-29"},
        {"2024 Q3 Jan", 7, "2025-01-01 2025-01-31"},
        {"2024 Q1 Aug", 7, "2024-08-01 2024-08-31"},
        {"2024 Dec", 1, "2024-12-01 2024-12-31"},
        {"2024 Q1 In", 1, ""},
        {"2024 Q1 Jan In Out", 1, "2024-01-01 2024-01-31"},
        {"2026 Q1 Jan", 1, ""},
        {"2024 Q5", 1, ""},
        {"2024 q1", 1, ""},
        {"Start", 1, ""},
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        books_->StartQ1 = c.startQ1;
        // Days that no case expects, so a call that returns true without writing them fails the
        // comparison below.
        PeriodDays days{Local(2000, 1, 1), Local(2000, 1, 2)};
        const bool set = PeriodDaysOfID(c.id, books_.get(), books_.get(), Months(), days);
        // An empty text in the table means that the call must return false.
        EXPECT_EQ(set, *c.days != '\0') << c.id;
        if (set) {
            EXPECT_EQ(DaysText(days), c.days) << c.id;
            // Rebuilding the date from its parts proves that the first day starts at local
            // midnight, which DaysText cannot show.
            EXPECT_EQ(days.from, Local(days.from.Year(), days.from.Month(), days.from.Day()));
        }
    }
    PeriodDays days;
    EXPECT_FALSE(PeriodDaysOfID("2024", nullptr, books_.get(), Months(), days))
        << "no current books";
}

TEST_F(PeriodEditorTest, ANewPeriodOpensOnTheFirstYearAndItsFiscalYear) {
    Period period = books_->NewPeriod();
    // The ID takes the calendar year of the clock. 15 June 2024 lies in the fiscal year that began
    // in July 2023, yet the new period is called 2024.
    ASSERT_EQ(period.ID, "2024");
    // The editor works on the period passed in: constructing it already fills a From that was not
    // set.
    PeriodEditor editor(period, true, SplitPeriodWords(DefaultWords()), books_.get());
    // Never set: 1 January of this year, on the period itself.
    EXPECT_EQ(period.From, data::Time::Date(2024, 1, 1, 0, 0, 0, 0, data::Time::Zone::UTC));
    editor.SelectID(period.ID);
    EXPECT_EQ(editor.Current(PeriodLevel::Year), 0);
    // -1 means that nothing is chosen at this level, which differs from the index of the empty
    // entry.
    EXPECT_EQ(editor.Current(PeriodLevel::Quarter), -1);
    EXPECT_EQ(editor.ID(), "2024");
    EXPECT_EQ(DaysText(editor.Days()), "2024-07-01 2025-06-30");
    // The books hold no period yet, so the empty choice is the sole predecessor on offer.
    EXPECT_EQ(editor.PrevIDs(), std::vector<std::string>{""});
}

TEST_F(PeriodEditorTest, ChoicesComposeTheIDAndTheDays) {
    Period period = books_->NewPeriod();
    PeriodEditor editor(period, true, SplitPeriodWords(DefaultWords()), books_.get());
    // A quarter chosen first brings the first year with it.
    EXPECT_TRUE(editor.Choose(PeriodLevel::Quarter, 1));
    EXPECT_EQ(editor.Current(PeriodLevel::Year), 0);
    EXPECT_EQ(editor.ID(), "2024 Q1");
    EXPECT_EQ(DaysText(editor.Days()), "2024-07-01 2024-09-30");
    EXPECT_FALSE(editor.Choose(PeriodLevel::Quarter, 1)) << "current already";

    // The steps build on each other, so their order matters. With a month chosen the month decides
    // the days: going from Q3 to Q2 changes the ID and leaves January 2025. Removing the month
    // leaves "2024 Q2 Out", which sets no days, so February stays until the group goes too and the
    // quarter counts again.
    const struct {
        PeriodLevel level;
        int index;
        const char* id;
        const char* days;
    } steps[] = {
        {PeriodLevel::Quarter, 3, "2024 Q3", "2025-01-01 2025-03-31"},
        {PeriodLevel::Month, 0, "2024 Q3 Jan", "2025-01-01 2025-01-31"},
        {PeriodLevel::Group, 1, "2024 Q3 Jan Out", "2025-01-01 2025-01-31"},
        {PeriodLevel::Quarter, 2, "2024 Q2 Jan Out", "2025-01-01 2025-01-31"},
        {PeriodLevel::Month, 1, "2024 Q2 Feb Out", "2025-02-01 2025-02-28"},
        // Three words without a month: the pickers stay.
        {PeriodLevel::Month, 12, "2024 Q2 Out", "2025-02-01 2025-02-28"},
        // Two: they follow again.
        {PeriodLevel::Group, 5, "2024 Q2", "2024-10-01 2024-12-31"},
        {PeriodLevel::Quarter, 6, "2024", "2024-07-01 2025-06-30"},
        {PeriodLevel::Year, 2, "2022", "2022-07-01 2023-06-30"},
        {PeriodLevel::Quarter, 0, "2022 Start", "2022-07-01 2023-06-30"},
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(editor.Choose(s.level, s.index)) << s.id;
        EXPECT_EQ(editor.ID(), s.id);
        EXPECT_EQ(DaysText(editor.Days()), s.days) << s.id;
    }
}

TEST_F(PeriodEditorTest, YearsOutsideTheBooksOrWithoutBooksChangeOnlyTheID) {
    Period period = books_->NewPeriod();
    // Moves the start of the books past 2022, so that this year is still in the word list but no
    // longer in the books.
    books_->StartYear = 2023;
    PeriodEditor editor(period, true, SplitPeriodWords(DefaultWords()), books_.get());
    editor.SelectID("2024");
    // Comparing DaysSet before and after shows that the days were not set at all, which equal
    // dates alone would not prove.
    const int set = editor.DaysSet();
    EXPECT_TRUE(editor.Choose(PeriodLevel::Year, 2));
    EXPECT_EQ(editor.ID(), "2022");
    EXPECT_EQ(editor.DaysSet(), set);
    EXPECT_EQ(DaysText(editor.Days()), "2024-07-01 2025-06-30");

    PeriodEditor unbooked(period, true, SplitPeriodWords(DefaultWords()), nullptr);
    unbooked.SelectID("2024 Q1");
    EXPECT_EQ(unbooked.ID(), "2024 Q1");
    // Without books the ID is still composed from the words, but no days are derived from it.
    EXPECT_EQ(unbooked.DaysSet(), 0);
}

TEST_F(PeriodEditorTest, OpeningReplaysTheIDWordByWord) {
    // A word found in no list is skipped and the rest still count: "2024 Foo Q4" opens as "2024
    // Q4". If no word is found, as with "Foo", the ID stays as it was and so do the period's own
    // days.
    const struct {
        const char* id;
        const char* shown;
        const char* days;
    } cases[] = {
        {"2024 Q1 Aug", "2024 Q1 Aug", "2024-08-01 2024-08-31"},
        {"2023 Q2 Oct In", "2023 Q2 Oct In", "2023-10-01 2023-10-31"},
        {"2024 Foo Q4", "2024 Q4", "2025-04-01 2025-06-30"},
        {"Foo", "Foo", "2024-01-01 2024-01-01"},  // nothing chosen: the period's own
    };
    for (const auto& c : cases) {
        Period period = books_->NewPeriod();
        period.ID = c.id;
        PeriodEditor editor(period, false, SplitPeriodWords(DefaultWords()), books_.get());
        editor.SelectID(period.ID);
        EXPECT_EQ(editor.ID(), c.shown);
        EXPECT_EQ(DaysText(editor.Days()), c.days) << c.id;
    }
}

TEST_F(PeriodEditorTest, ANewPeriodAcceptedEntersTheBooksWithItsFolder) {
    Add("2023", Local(2023, 7, 1), Local(2024, 6, 30));
    // Clears the change left by Add, so that IsChanged at the end speaks for Accept alone.
    books_->MarkUnchanged();
    Period period = books_->NewPeriod();
    PeriodEditor editor(period, true, SplitPeriodWords(DefaultWords()), books_.get());
    editor.SelectID(period.ID);
    (void)editor.Choose(PeriodLevel::Quarter, 1);
    EXPECT_EQ(editor.PrevIDs(), (std::vector<std::string>{"2023", ""}));
    PeriodEntry entry = EntryOf(editor, period);
    entry.PrevID = "2023";
    entry.Locked = false;
    ASSERT_TRUE(editor.Accept(entry));
    // Unlocking a quarter raises no question, unlike unlocking a whole year.
    EXPECT_TRUE(asker_->Asked().empty());
    const Period* stored = books_->PeriodByID("2024 Q1");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->PrevID, "2023");
    EXPECT_EQ(stored->From.RFC3339(), Local(2024, 7, 1).RFC3339());
    // The entry holds dates, but the stored end is the last nanosecond of its day, so that the
    // period covers 30 September completely.
    EXPECT_EQ(
        stored->To.RFC3339(),
        data::Time::Date(2024, 9, 30, 23, 59, 59, 999999999, data::Time::Zone::Local).RFC3339());
    EXPECT_FALSE(stored->Locked);
    EXPECT_TRUE(stored->AutoExtend);
    EXPECT_TRUE(books_->IsChanged());
    // Each word of the ID becomes a folder level below the folder of the books.
    EXPECT_TRUE(fs::is_directory(root_ / "Shop" / "2024" / "Q1"));
}

TEST_F(PeriodEditorTest, ARefusedNewPeriodKeepsTheEntryAndLeavesTheBooks) {
    Add("2024 Q1", Local(2024, 7, 1), Local(2024, 9, 30));
    books_->MarkUnchanged();
    const struct {
        const char* id;
        const char* prev;
        data::Time from, to;
        const char* asked;
    } cases[] = {
        {"2024 Q1", "", Local(2024, 7, 1), Local(2024, 9, 30),
         "Note: Period (2024 Q1) already exists in this database"},
        {"2024 Q2", "2024 Q2", Local(2024, 10, 1), Local(2024, 12, 31),
         "Note: ERROR: ID and previous ID must be different values!"},
        {"2024 Q2", "", Local(2024, 10, 1), Local(2024, 9, 30),
         "Note: ERROR: period start date (2024-10-01) must be BEFORE period end date "
         "(2024-09-30)!"},
    };
    // Every case gets a new period and editor, while the asker keeps collecting, so the latest
    // note is the one to compare.
    for (const auto& c : cases) {
        Period period = books_->NewPeriod();
        PeriodEditor editor(period, true, SplitPeriodWords(DefaultWords()), books_.get());
        EXPECT_FALSE(editor.Accept({c.prev, c.id, c.from, c.to, true, true})) << c.id;
        EXPECT_EQ(asker_->Asked().back(), c.asked);
        // The refused values remain on the period being edited, though it is not in the books.
        EXPECT_EQ(period.ID, c.id);
        EXPECT_EQ(period.PrevID, c.prev);
    }
    EXPECT_EQ(books_->ListPeriodID(), std::vector<std::string>{"2024 Q1"});
    EXPECT_FALSE(books_->IsChanged());
}

TEST_F(PeriodEditorTest, UnlockingAWholeYearAsksTheReadOnlyQuestion) {
    Period period = books_->NewPeriod();
    PeriodEditor editor(period, true, SplitPeriodWords(DefaultWords()), books_.get());
    editor.SelectID(period.ID);
    PeriodEntry entry = EntryOf(editor, period);
    // An ID of just a year together with Locked off is what triggers the question.
    entry.Locked = false;
    asker_->Push(false);
    EXPECT_FALSE(editor.Accept(entry));
    EXPECT_EQ(
        asker_->Asked(),
        std::vector<std::string>{"Confirm: Periods based on entire year should not be used to "
                                 "create bookings (this period is read-only)\nProceed unlocking"});
    // After the refusal the same editor and entry can be submitted again, and the second answer
    // lets the period in.
    EXPECT_TRUE(books_->Periods.empty());
    asker_->Push(true);
    EXPECT_TRUE(editor.Accept(entry));
    EXPECT_EQ(books_->ListPeriodID(), std::vector<std::string>{"2024"});
}

TEST_F(PeriodEditorTest, AnEditNotConfirmedPutsThePeriodBack) {
    Period& period = Add("2024 Q1 Aug", Local(2024, 8, 2), Local(2024, 8, 31));
    // A copy, because the editor changes the period of the books through the reference and the old
    // values would be lost.
    const Period before = period;
    PeriodEditor editor(period, false, SplitPeriodWords(DefaultWords()), books_.get());
    editor.SelectID(period.ID);
    // The month opens with its own days, so OK asks to change the first one.
    EXPECT_EQ(DaysText(editor.Days()), "2024-08-01 2024-08-31");
    asker_->Push(false);
    EXPECT_FALSE(editor.Accept(EntryOf(editor, period)));
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Confirm: Change period FromDate from [2024-08-02] -> "
                                       "[2024-08-01]"});
    EXPECT_EQ(period.From, before.From);
    EXPECT_EQ(period.To, before.To);
    EXPECT_EQ(period.ID, before.ID);

    // The user's own days and a confirmed change of the ID.
    PeriodEntry entry = EntryOf(editor, period);
    entry.ID = "2024 Q1 Sep";
    entry.From = Local(2024, 9, 1);
    entry.To = Local(2024, 9, 30);
    // One answer for each changed field: the ID from Aug to Sep, the first day from 2 August to 1
    // September and the last from 31 August to 30 September. Left at the end proves that all three
    // were used.
    asker_->Push(true);
    asker_->Push(true);
    asker_->Push(true);
    EXPECT_TRUE(editor.Accept(entry));
    EXPECT_EQ(period.ID, "2024 Q1 Sep");
    EXPECT_EQ(data::DateYYMMDD(period.To), "2024-09-30");
    // The entry gave midnight of 30 September, and Accept moved it to the end of that day.
    EXPECT_EQ(period.To.Hour(), 23);
    EXPECT_EQ(asker_->Left(), 0u);
}

}  // namespace
}  // namespace kestrel
