/*
 * Exercises periods through the books that hold them: creation, automatic extension, matching,
 * validation, balances and locking. The fixture gives a test its own folder, a fixed clock and a
 * ScriptedAsker, which answers questions from pushed values and records what was asked. An
 * extension test adds a period, sets a date after its end, calls AutoExtendPeriods and compares
 * the resulting IDs. Clock, asker and books settings are shared beyond the fixture, so setup order
 * matters and TearDown puts them back.
 */
#include "kestrel/books/core/Period.h"

#include <gtest/gtest.h>

#include <limits>

#include <filesystem>
#include <random>

#include "data/local_time_test.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

using data::testing_support::Utc;
using data::testing_support::UtcEnd;

// Books in a folder of their own, a settable clock and a scripted asker.
class PeriodTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random suffix keeps test runs that overlap in time out of each other's folders.
        root_ = fs::temp_directory_path() /
                ("kestrel-periods-" + std::to_string(std::random_device()()));
        fs::create_directories(root_ / "Shop");
        // The lambda reads now_ at each call, so a later SetNow takes effect without installing
        // the clock again. It also holds this, which is why TearDown must clear it.
        data::SetClock([this] { return now_; });
        SetNow(2024, 6, 15);
        asker_ = std::make_shared<ScriptedAsker>();
        // Installed before the Account is built, because the Account is handed
        // InstalledBooksAsker(). The asker it replaces is kept for TearDown.
        previousAsker_ = SetAsker(asker_);
        books_ = std::make_unique<Account>(InstalledBooksAsker(), nullptr,
                                           (root_ / "Shop").string(), "Shop");
    }
    void TearDown() override {
        SetAsker(previousAsker_);
        data::SetClock({});
        BooksConfig() = BooksSettings::Defaults();
        // With an error code remove_all reports a failure there instead of throwing, so a folder
        // that cannot be deleted does not fail the test.
        std::error_code error;
        fs::remove_all(root_, error);
    }

    // The clock at noon of that day; the year words follow it.
    void SetNow(int year, int month, int day) {
        // Noon keeps the UTC date on the same day for any zone offset below twelve hours.
        now_ = data::Time::Date(year, month, day, 12, 0, 0, 0, data::Time::Zone::Local);
        // Must follow the assignment to now_, since the default year words are taken from the
        // clock. It also discards any books settings changed earlier in the test.
        BooksConfig() = BooksSettings::Defaults();
    }
    // Stores a period in the books and returns the stored entry, not the local draft. It is
    // unlocked explicitly because NewPeriod hands out locked ones, and extension is off unless
    // asked for.
    Period& Add(std::string id, data::Time from, data::Time to, bool autoExtend = false) {
        Period period = books_->NewPeriod();
        period.ID = std::move(id);
        period.From = from;
        period.To = to;
        period.Locked = false;
        period.AutoExtend = autoExtend;
        EXPECT_TRUE(period.Create());
        return *books_->PeriodByID(period.ID);
    }
    std::vector<std::string> IDs() const { return books_->ListPeriodID(); }

    fs::path root_;
    data::Time now_;
    std::shared_ptr<ScriptedAsker> asker_;
    std::shared_ptr<Asker> previousAsker_;
    std::unique_ptr<Account> books_;
};

// The books once read only the built-in words, whatever the Settings tab said: a new period
// offered a year the user's list did not hold.
TEST_F(PeriodTest, NewPeriodsTakeTheYearWordsOfTheSettingsRecordAsTheyAreNow) {
    KestrelSettings& settings = kestrelSettings();
    // The settings record outlives this test, so its own words are kept here and put back at the
    // end.
    const std::string before = settings.Exclusive([&] { return settings.Period.Years; });
    // The first word of the list becomes the ID offered, so the order matters: FY2031 is expected,
    // not FY2030.
    settings.Exclusive([&] { settings.Period.Years = "FY2031 FY2030"; });
    SetBooksSettingsSource([] { return BooksSettingsOf(kestrelSettings()); });
    EXPECT_EQ(books_->NewPeriod().ID, "FY2031");
    // Only the record changes here and the source stays installed, so the next check fails if the
    // words were copied once instead of read on each use.
    settings.Exclusive([&] { settings.Period.Years = "Y40"; });
    EXPECT_EQ(books_->NewPeriod().ID, "Y40");
    SetBooksSettingsSource({});
    settings.Exclusive([&] { settings.Period.Years = before; });
    EXPECT_EQ(books_->NewPeriod().ID, "2024");  // the built-in words again
}

// March has ended by 15 April and April has not, so exactly one successor is due. The extension
// flag moves from the old period to the new one, which leaves only the end of the chain to be
// extended next time.
TEST_F(PeriodTest, EndedMonthIsFollowedByTheNextMonthOfTheFiscalQuarter) {
    SetNow(2024, 4, 15);
    Add("2024 Q1 Mar", Utc(2024, 3, 1), UtcEnd(2024, 3, 31), true);
    books_->AutoExtendPeriods();
    const Period* next = books_->PeriodByID("2024 Q2 Apr");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->PrevID, "2024 Q1 Mar");
    EXPECT_EQ(next->From.RFC3339(), "2024-04-01T00:00:00Z");
    EXPECT_EQ(next->To.RFC3339(), "2024-04-30T23:59:59.999999999Z");
    EXPECT_TRUE(next->AutoExtend);
    EXPECT_FALSE(next->Locked);
    EXPECT_FALSE(books_->PeriodByID("2024 Q1 Mar")->AutoExtend);
    // Each word of the ID becomes one folder level below the books' folder.
    EXPECT_TRUE(fs::is_directory(root_ / "Shop" / "2024" / "Q2" / "Apr"));
}

// A word was replaced when it occurred anywhere in the year, quarter or month lists: "A" (in
// "Apr") became the next month too.
TEST_F(PeriodTest, OnlyWholeWordsOfThePeriodListsAreReplaced) {
    SetNow(2024, 2, 15);
    // Jan turns into Feb, while the trailing A is no whole word of any list and is carried over
    // unchanged.
    Add("2024 Q1 Jan A", Utc(2024, 1, 1), UtcEnd(2024, 1, 31), true);
    books_->AutoExtendPeriods();
    EXPECT_EQ(IDs(), (std::vector<std::string>{"2024 Q1 Jan A", "2024 Q1 Feb A"}));
}

// A fiscal start beyond 1..12 that reached the successor overflowed its month arithmetic.
TEST_F(PeriodTest, AFiscalStartThatIsNoMonthCountsFromJanuary) {
    SetNow(2024, 2, 15);
    // The lowest 64-bit value is the harshest case, since subtracting even 1 from it overflows.
    // February staying in Q1 shows that the year is counted from January.
    books_->StartQ1 = std::numeric_limits<std::int64_t>::min();
    Add("2024 Q1 Jan", Utc(2024, 1, 1), UtcEnd(2024, 1, 31), true);
    books_->AutoExtendPeriods();
    EXPECT_EQ(IDs(), (std::vector<std::string>{"2024 Q1 Jan", "2024 Q1 Feb"}));
}

// With April as first month, March 2025 closes fiscal year 2024. Its successor therefore changes
// all three words at once: year 2025, quarter Q1, month Apr.
TEST_F(PeriodTest, FiscalYearStartingInAprilCountsItsOwnYearAndQuarters) {
    SetNow(2025, 4, 15);
    books_->StartQ1 = 4;
    Add("2024 Q4 Mar", Utc(2025, 3, 1), UtcEnd(2025, 3, 31), true);
    books_->AutoExtendPeriods();
    EXPECT_EQ(IDs(), (std::vector<std::string>{"2024 Q4 Mar", "2025 Q1 Apr"}));
}

TEST_F(PeriodTest, NextPeriodIsAsManyWholeMonthsLong) {
    // The successor starts the day after the old end and spans the same number of months. Its
    // words follow the new start date rather than the old ID: in the second row a period named Q1
    // ends on 30 June, so the next one starts in July and is named Q3.
    const struct {
        const char* id;
        data::Time from, to, now;
        const char* nextID;
        const char* nextFrom;
        const char* nextTo;
    } cases[] = {
        {"2024 Q1", Utc(2024, 1, 1), UtcEnd(2024, 3, 31), Utc(2024, 4, 15), "2024 Q2",
         "2024-04-01T00:00:00Z", "2024-06-30T23:59:59.999999999Z"},
        {"2024 Q1", Utc(2024, 3, 31), UtcEnd(2024, 6, 30), Utc(2024, 7, 15), "2024 Q3",
         "2024-07-01T00:00:00Z", "2024-09-30T23:59:59.999999999Z"},
        {"2023", Utc(2023, 1, 1), UtcEnd(2023, 12, 31), Utc(2024, 1, 15), "2024",
         "2024-01-01T00:00:00Z", "2024-12-31T23:59:59.999999999Z"},
    };
    for (const auto& c : cases) {
        // All rows share one Account, so periods of the previous row would upset the size check
        // below.
        books_->Periods.clear();
        books_->ReloadPeriods();
        // The date of each row lies inside the expected successor, so one step is enough and a
        // second is not yet due.
        SetNow(c.now.Year(), c.now.Month(), c.now.Day());
        Add(c.id, c.from, c.to, true);
        books_->AutoExtendPeriods();
        ASSERT_EQ(books_->Periods.size(), 2u) << c.nextFrom;
        const Period& next = *books_->Periods[1];
        EXPECT_EQ(next.ID, c.nextID);
        EXPECT_EQ(next.From.RFC3339(), c.nextFrom);
        EXPECT_EQ(next.To.RFC3339(), c.nextTo);
    }
}

// The clock is still at 15 June from SetUp, so one call has to add five months, February to June.
// It stops there because June has not ended.
TEST_F(PeriodTest, ExtensionCatchesUpMonthByMonth) {
    Add("2024 Q1 Jan", Utc(2024, 1, 1), UtcEnd(2024, 1, 31), true);
    books_->AutoExtendPeriods();
    EXPECT_EQ(IDs(), (std::vector<std::string>{"2024 Q1 Jan", "2024 Q1 Feb", "2024 Q1 Mar",
                                               "2024 Q2 Apr", "2024 Q2 May", "2024 Q2 Jun"}));
    // Starts at 1 because the first period has no predecessor in the list. Each later one must
    // name the one before it, and only the last may keep AutoExtend.
    for (std::size_t i = 1; i < books_->Periods.size(); ++i) {
        EXPECT_EQ(books_->Periods[i]->PrevID, books_->Periods[i - 1]->ID);
        EXPECT_EQ(books_->Periods[i]->AutoExtend, i + 1 == books_->Periods.size());
    }
    EXPECT_TRUE(books_->IsChanged());
}

// The successor of March would be "2024 Q2 Apr", which is already there. Nothing is added, yet the
// flag of March is cleared, so it no longer asks to be extended.
TEST_F(PeriodTest, ExistingNextIDStopsTheExtensionWithOneNote) {
    SetNow(2024, 5, 15);
    Add("2024 Q1 Mar", Utc(2024, 3, 1), UtcEnd(2024, 3, 31), true);
    Add("2024 Q2 Apr", Utc(2024, 4, 1), UtcEnd(2024, 4, 30));
    books_->AutoExtendPeriods();
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{
                                   "Note: Period (2024 Q2 Apr) already exists in this database"});
    EXPECT_FALSE(books_->PeriodByID("2024 Q1 Mar")->AutoExtend);
    EXPECT_EQ(books_->Periods.size(), 2u);
}

// Ten days hold no whole month, so there is no length to carry forward. The flag is cleared and no
// period is added.
TEST_F(PeriodTest, PeriodShorterThanAMonthIsNotExtended) {
    Add("2024 Q1 Mar", Utc(2024, 3, 1), UtcEnd(2024, 3, 10), true);
    books_->AutoExtendPeriods();
    EXPECT_EQ(books_->Periods.size(), 1u);
    EXPECT_FALSE(books_->Periods[0]->AutoExtend);
}

TEST_F(PeriodTest, CreateRefusesBadIDsAndSortsByStartThenID) {
    // Both periods start on 1 January, so the ID decides: "2024" sorts before "2024 Q1" although
    // it is added second.
    Add("2024 Q1", Utc(2024, 1, 1), UtcEnd(2024, 3, 31));
    Add("2024", Utc(2024, 1, 1), UtcEnd(2024, 12, 31));
    EXPECT_EQ(IDs(), (std::vector<std::string>{"2024", "2024 Q1"}));
    // Clears the change mark left by the two additions, so the check at the end speaks for the
    // refused ones alone.
    books_->MarkUnchanged();
    // " - " is not empty but still counts as too short, "2024" is a duplicate, and the last ID has
    // five words where four are allowed.
    const struct {
        const char* id;
        const char* note;
    } refused[] = {{" - ", "Note: Period ID too short (must at least contain YEAR)"},
                   {"2024", "Note: Period (2024) already exists in this database"},
                   {"2024 Q1 Jan In X", "Note: Period ID too long (at most four words)"}};
    for (const auto& r : refused) {
        Period period = books_->NewPeriod();
        period.ID = r.id;
        EXPECT_FALSE(period.Create()) << r.id;
        EXPECT_EQ(asker_->Asked().back(), r.note);
    }
    EXPECT_EQ(books_->Periods.size(), 2u);
    EXPECT_FALSE(books_->IsChanged());
    // The refusal has to come before any folder is made, or a rejected ID would leave folders
    // behind.
    EXPECT_FALSE(fs::exists(root_ / "Shop" / "2024" / "Q1" / "Jan" / "In" / "X"));
}

TEST_F(PeriodTest, NewPeriodDefaultsAndFolders) {
    // Lower-case books show the difference between name and folder: DB is capitalised, while the
    // path on disk keeps its spelling.
    books_ = std::make_unique<Account>(InstalledBooksAsker(), nullptr, (root_ / "my shop").string(),
                                       "my shop");
    Period period = books_->NewPeriod();
    EXPECT_EQ(period.DB, "My Shop");
    EXPECT_EQ(period.ID, "2024");
    EXPECT_TRUE(period.Locked);
    EXPECT_TRUE(period.AutoExtend);
    period.ID = "2024 Q1 Jan In";
    // Year 1 stands for a date without a year. Create keeps month and day, puts 2024 in its place
    // and cuts the time to midnight, so 10:00 on 3 February becomes 2024-02-03T00:00:00Z.
    period.From = data::Time::Date(1, 2, 3, 10, 0, 0, 0, data::Time::Zone::UTC);  // never set
    ASSERT_TRUE(period.Create());
    const Period& stored = *books_->Periods[0];
    EXPECT_EQ(stored.From.RFC3339(), "2024-02-03T00:00:00Z");
    EXPECT_EQ(stored.dir, (root_ / "my shop" / "2024" / "Q1" / "Jan" / "In").string());
    EXPECT_TRUE(fs::is_directory(stored.dir));
}

TEST(Periods, FiscalYearAndQuarter) {
    const data::Time may = data::Time::Date(2024, 5, 10, 8, 0, 0, 0, data::Time::Zone::UTC);
    // With July as first month, May 2024 still belongs to the year begun in July 2023. Quarters
    // then start in July, October, January and April, so May falls into April to June. The ends
    // are inclusive, up to the last nanosecond of the day.
    auto [yearFrom, yearTo] = PeriodDatesYearFromTo(may, 7);
    EXPECT_EQ(yearFrom.RFC3339(), "2023-07-01T00:00:00Z");
    EXPECT_EQ(yearTo.RFC3339(), "2024-06-30T23:59:59.999999999Z");
    auto [quarterFrom, quarterTo] = PeriodDatesQuarterFromTo(may, 7);
    EXPECT_EQ(quarterFrom.RFC3339(), "2024-04-01T00:00:00Z");
    EXPECT_EQ(quarterTo.RFC3339(), "2024-06-30T23:59:59.999999999Z");
    auto [calendarFrom, calendarTo] = PeriodDatesYearFromTo(may, 1);
    EXPECT_EQ(calendarFrom.RFC3339(), "2024-01-01T00:00:00Z");
    EXPECT_EQ(calendarTo.RFC3339(), "2024-12-31T23:59:59.999999999Z");
}

// A group matched the bookings of every period beginning with its bytes ("Out", "Outsourcing").
TEST(Periods, MatchReadOnlyAndLocked) {
    // A period matches when its words are the leading whole words of the booking's period. An
    // empty one matches everything and a trailing space is ignored. "2024 Q" fails because it
    // covers only part of the word Q1, and a booking on "2024" is not inside "2024 Q1".
    const struct {
        const char *booking, *period;
        bool match;
    } cases[] = {
        {"2024 Q1 Jan", "2024 Q1", true},     {"2024 Q1 Jan", "", true},
        {"2024 Q1 Jan", "2024 Q1 Jan", true}, {"2024 Q1 Jan", "2024 Q1 ", true},
        {"2024 Q1 Jan", "2024 Q2", false},    {"2024 Q1 Jan", "2024 Q", false},
        {"Outsourcing", "Out", false},        {"Out 2024", "Out", true},
        {"2024", "2024 Q1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PeriodMatch(c.booking, c.period), c.match) << c.booking << " / " << c.period;
    // An ID made of the year alone is read-only, and adding a quarter lifts that.
    EXPECT_TRUE(Account::PeriodIsReadOnly("2024"));
    EXPECT_FALSE(Account::PeriodIsReadOnly("2024 Q1"));
    // No period was added to these books, so an ID they do not know counts as locked.
    Account books(InstalledBooksAsker(), nullptr, "", "");
    EXPECT_TRUE(books.PeriodIsLocked("2024 Q1"));
}

TEST_F(PeriodTest, ValidationAndChangeQuestions) {
    Period& prev = Add("2024 Q1", Utc(2024, 1, 1), UtcEnd(2024, 3, 31));
    Period edited = books_->NewPeriod();
    edited.ID = "2024 Q2";
    edited.PrevID = "2024 Q1";
    edited.From = Utc(2024, 3, 15);
    edited.To = UtcEnd(2024, 6, 30);
    edited.Locked = false;
    // The answer must be queued before the call. Starting on 15 March, before the previous period
    // ends on 31 March, is only a warning that the user may accept; here the answer is no.
    asker_->Push(false);
    EXPECT_FALSE(edited.confirmValidation(*asker_));
    EXPECT_EQ(asker_->Asked().back(),
              "Confirm: WARNING: end date of previous period (2024-03-31) is NOT BEFORE start "
              "date of this period (2024-03-15)!\nIs this correct");
    // An end before the start is an error, not a question, so it comes as a note and no answer is
    // queued.
    edited.To = Utc(2024, 3, 1);
    EXPECT_FALSE(edited.confirmValidation(*asker_));
    EXPECT_EQ(asker_->Asked().back(),
              "Note: ERROR: period start date (2024-03-15) must be BEFORE period end date "
              "(2024-03-01)!");
    edited.PrevID = edited.ID;
    EXPECT_FALSE(edited.confirmValidation(*asker_));
    EXPECT_EQ(asker_->Asked().back(), "Note: ERROR: ID and previous ID must be different values!");

    // A copy, so the stored period keeps its values while the two are compared.
    Period changed = prev;
    changed.ID = "2024 K1";
    changed.To = UtcEnd(2024, 4, 30);
    // Two fields differ, so two questions follow. The first yes leads on to the end date, and the
    // no given there makes the whole change fail.
    asker_->Push(true);
    asker_->Push(false);
    EXPECT_FALSE(prev.confirmChanges(changed, *asker_));
    EXPECT_EQ(asker_->Asked().back(),
              "Confirm: Change period ToDate from [2024-03-31] -> [2024-04-30]");
}

TEST_F(PeriodTest, RebuildStoresTheBalanceOfThePeriodAndItsAncestors) {
    books_->Posts.push_back(std::make_unique<Post>(Post{"550", "Bank", ""}));
    books_->ReloadPosts();
    Add("2024", Utc(2024, 1, 1), UtcEnd(2024, 12, 31));
    Add("2024 Q1", Utc(2024, 1, 1), UtcEnd(2024, 3, 31));
    // Three bookings of 10 on one post: two lie inside Q1 and the third only inside the year.
    for (const char* period : {"2024 Q1 Jan", "2024 Q1 Feb", "2024 Q2 Apr"}) {
        Booking booking;
        booking.ID = "550";
        booking.Money = 10;
        booking.PeriodID = period;
        books_->AddBooking(booking);
    }
    // AddBooking may leave a change mark, so it is cleared to show that rebuild sets one itself.
    books_->MarkUnchanged();
    // Rebuilding the quarter also refreshes the year above it. Q1 counts January and February,
    // giving 2 bookings and an end balance of 20, while the year counts April as well and reaches
    // 3.
    books_->PeriodByID("2024 Q1")->rebuild();
    EXPECT_EQ(books_->PeriodByID("2024")->Count, 3);
    EXPECT_EQ(books_->PeriodByID("2024 Q1")->Count, 2);
    ASSERT_EQ(books_->PeriodByID("2024 Q1")->Balance.Posts.size(), 1u);
    EXPECT_EQ(books_->PeriodByID("2024 Q1")->Balance.Posts[0].End, 20);
    EXPECT_TRUE(books_->IsChanged());

    books_->lockPeriods();
    EXPECT_TRUE(books_->PeriodIsLocked("2024 Q1"));
    books_->unlockPeriods();
    EXPECT_FALSE(books_->PeriodIsLocked("2024 Q1"));
    // Deleting the year removes that entry alone; the quarter below it stays.
    books_->DeletePeriod("2024");
    EXPECT_EQ(IDs(), std::vector<std::string>{"2024 Q1"});
    EXPECT_EQ(books_->PeriodByID("2024"), nullptr);
}

}  // namespace
}  // namespace kestrel
