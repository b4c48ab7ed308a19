/*
 * Checks the calendar and stamp helpers against fixed expected values, mostly from tables of cases
 * that one loop runs through a helper. Expected moments are built in local time and compared as
 * instants; zone kinds and offsets are checked separately where they matter. Tests whose result
 * depends on the current time put a ScopedClock in place before the call, so that the result can
 * be written down. The backup tests work on real files in a folder that their fixture makes before
 * each test and removes after it.
 */
#include "data/TimeHelpers.h"
#include "data/local_time_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace data {
namespace {

// These tests run with TZ=Europe/Brussels (natively and under Wine): CET +01:00, CEST +02:00;
// summer time from 31 March 2024, 30 March 2025 at 02:00, back on 27 October 2024, 26 October
// 2025 at 03:00.

using std::chrono::hours;
using std::chrono::minutes;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using testing_support::Local;

// Gives a time whose own zone is not the local one, for cases that tell apart reading fields in
// the time's zone and reading them in local time.
Time Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return Time::Date(y, mo, d, h, mi, s, 0, Time::Zone::UTC);
}

// Compares the moment alone: two times with different zones or offsets pass when they name the
// same instant. A test that also cares about the zone has to check ZoneKind, Offset or the RFC
// 3339 text. Both texts go into the failure message because they show the offset.
void ExpectSameInstant(const Time& actual, const Time& expected) {
    EXPECT_TRUE(actual.Equal(expected)) << actual.RFC3339() << " != " << expected.RFC3339();
}

TEST(TimeHelpers, FormatTimeLayoutWritesTheNumberedFields) {
    const struct {
        const char* layout;
        const char* want;
    } cases[] = {
        {"2006-01-02 15:04:05", "2026-03-07 09:05:01"},
        {"02/01/06", "07/03/26"},
        {"15h04", "09h05"},
        {"no fields", "no fields"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTimeLayout(Local(2026, 3, 7, 9, 5, 1), c.layout), c.want) << c.layout;
    // The year is padded with zeros to four digits, so 987 becomes "0987" and the field keeps its
    // width.
    EXPECT_EQ(FormatTimeLayout(Local(987, 1, 2), "2006"), "0987");
}

TEST(TimeHelpers, TimeRangeBoundsAndIndexes) {
    // One row holds the input and the whole expected result. ElementsAreArray compares element by
    // element, so `index` need not have the same container type as the index of the result.
    struct Case {
        Time time;
        TimeRangeType type;
        Time start, end;
        std::vector<std::int64_t> index;
    };
    // The week rows show why the index holds two years. 31 December 2024 is a Tuesday whose week
    // has its Thursday on 2 January 2025, so it is week 1 of 2025: {2024, 2025, 1}. 1 January 2021
    // is a Friday whose week has its Thursday on 31 December 2020, so it is week 53 of 2020:
    // {2021, 2020, 53}. The last row is 00:30 on 1 January in local time, yet it must give 31
    // December, its date in UTC.
    const Case cases[] = {
        {Local(2024, 8, 15, 10, 30), trYear, Local(2024, 1, 1), Local(2025, 1, 1), {2024}},
        {Local(2024, 8, 15, 10, 30), trQuarter, Local(2024, 7, 1), Local(2024, 10, 1), {2024, 3}},
        {Local(2024, 11, 2), trQuarter, Local(2024, 10, 1), Local(2025, 1, 1), {2024, 4}},
        {Local(2024, 12, 31, 23), trMonth, Local(2024, 12, 1), Local(2025, 1, 1), {2024, 12}},
        // A Sunday: the week starts on the Monday before.
        {Local(2024, 8, 18, 9), trWeek, Local(2024, 8, 12), Local(2024, 8, 19), {2024, 2024, 33}},
        {Local(2024, 12, 31), trWeek, Local(2024, 12, 30), Local(2025, 1, 6), {2024, 2025, 1}},
        {Local(2021, 1, 1), trWeek, Local(2020, 12, 28), Local(2021, 1, 4), {2021, 2020, 53}},
        {Local(2027, 1, 3), trWeek, Local(2026, 12, 28), Local(2027, 1, 4), {2027, 2026, 53}},
        {Local(2024, 8, 15, 10, 30), trDay, Local(2024, 8, 15), Local(2024, 8, 16), {2024, 8, 15}},
        {Local(2024, 8, 15, 10, 30, 5),
         trHour,
         Local(2024, 8, 15, 10),
         Local(2024, 8, 15, 11),
         {2024, 8, 15, 10, 0, 0}},
        {Local(2024, 8, 15, 10, 30, 5),
         trMinute,
         Local(2024, 8, 15, 10, 30),
         Local(2024, 8, 15, 10, 31),
         {2024, 8, 15, 10, 30, 0}},
        {Local(2024, 8, 15, 10, 30, 5),
         trSecond,
         Local(2024, 8, 15, 10, 30, 5),
         Local(2024, 8, 15, 10, 30, 6),
         {2024, 8, 15, 10, 30, 5}},
        // Calendar fields come from the time's own zone, the bounds are local.
        {Utc(2024, 12, 31, 23, 30), trDay, Local(2024, 12, 31), Local(2025, 1, 1), {2024, 12, 31}},
    };
    for (const auto& c : cases) {
        const auto range = TimeRange(c.time, c.type);
        // Names the case in each failure of this round, since the checks below are the same lines
        // for all rows.
        SCOPED_TRACE(c.time.RFC3339() + " type " + std::to_string(c.type));
        ExpectSameInstant(range.start, c.start);
        ExpectSameInstant(range.end, c.end);
        EXPECT_THAT(range.index, ElementsAreArray(c.index));
        // ExpectSameInstant would accept a start in UTC, so the local zone of the bounds needs
        // this check of its own.
        EXPECT_EQ(range.start.ZoneKind(), Time::Zone::Local);
    }
}

TEST(TimeHelpers, TimeRangeAllIsEmpty) {
    // 42 names no period and must end like trAll. The cast is well defined because the enum has
    // int as its fixed underlying type.
    for (const auto type : {trAll, static_cast<TimeRangeType>(42)}) {
        const auto range = TimeRange(Local(2024, 1, 1), type);
        EXPECT_TRUE(range.start.IsZero());
        EXPECT_TRUE(range.end.IsZero());
        EXPECT_TRUE(range.index.empty());
    }
}

// Days and weeks add elapsed hours: across a daylight-saving change their end falls an hour off
// midnight, and every change of 2024 and 2025 gives the same answers.
TEST(TimeHelpers, TimeRangeAcrossDaylightSaving) {
    struct Case {
        Time time;
        TimeRangeType type;
        Time start, end;
        // Seconds east of UTC at each bound: 3600 in winter time, 7200 in summer time.
        int startOffset, endOffset;
    };
    // A day starting on 31 March 2024 at 00:00 +01:00 ends 24 elapsed hours later, which the clock
    // shows as 01:00 +02:00 on 1 April. On 27 October 2024 the start is 00:00 +02:00 and the same
    // 24 hours lead to 23:00 +01:00 of that same date. Weeks shift in the same way, by 168 hours
    // from their Monday.
    const Case cases[] = {
        {Local(2024, 3, 31, 12), trDay, Local(2024, 3, 31), Local(2024, 4, 1, 1), 3600, 7200},
        {Local(2024, 10, 27, 12), trDay, Local(2024, 10, 27), Local(2024, 10, 27, 23), 7200, 3600},
        {Local(2025, 3, 30, 12), trDay, Local(2025, 3, 30), Local(2025, 3, 31, 1), 3600, 7200},
        {Local(2025, 10, 26, 12), trDay, Local(2025, 10, 26), Local(2025, 10, 26, 23), 7200, 3600},
        {Local(2024, 3, 27), trWeek, Local(2024, 3, 25), Local(2024, 4, 1, 1), 3600, 7200},
        {Local(2024, 10, 27, 22), trWeek, Local(2024, 10, 21), Local(2024, 10, 27, 23), 7200, 3600},
        {Local(2025, 3, 30, 12), trWeek, Local(2025, 3, 24), Local(2025, 3, 31, 1), 3600, 7200},
        {Local(2025, 10, 22), trWeek, Local(2025, 10, 20), Local(2025, 10, 26, 23), 7200, 3600},
        // Months, quarters and years start at local midnight whatever the offset.
        {Local(2024, 3, 31, 12), trMonth, Local(2024, 3, 1), Local(2024, 4, 1), 3600, 7200},
        {Local(2025, 10, 26, 12), trQuarter, Local(2025, 10, 1), Local(2026, 1, 1), 7200, 3600},
        // The hour after the spring change.
        {Local(2025, 3, 30, 3, 30), trHour, Local(2025, 3, 30, 3), Local(2025, 3, 30, 4), 7200,
         7200},
    };
    for (const auto& c : cases) {
        const auto range = TimeRange(c.time, c.type);
        SCOPED_TRACE(c.time.RFC3339() + " type " + std::to_string(c.type));
        ExpectSameInstant(range.start, c.start);
        ExpectSameInstant(range.end, c.end);
        // The offsets prove that each bound carries the offset in force at its own moment, not the
        // one of the input time. For noon on 31 March the input is at +02:00 while the start must
        // be at +01:00.
        EXPECT_EQ(range.start.Offset(), c.startOffset);
        EXPECT_EQ(range.end.Offset(), c.endOffset);
    }
}

TEST(TimeHelpers, WeekDayStartsOnMonday) {
    EXPECT_EQ(WeekDay(Local(2024, 12, 30)), 0);  // Monday
    EXPECT_EQ(WeekDay(Local(2024, 12, 31)), 1);
    EXPECT_EQ(WeekDay(Local(2025, 1, 5)), 6);  // Sunday
    // The time's own zone decides the date.
    EXPECT_EQ(WeekDay(Utc(2025, 1, 5, 23, 30)), 6);
    // 23:30 UTC on Sunday is 00:30 on Monday in local time, so the same instant gives 6 above and
    // 0 here.
    EXPECT_EQ(WeekDay(Utc(2025, 1, 5, 23, 30).InLocal()), 0);
}

TEST(TimeHelpers, StartAndEndOfDay) {
    Time t = Local(2024, 10, 27, 15, 20);
    DateSetStartOfDay(t);
    ExpectSameInstant(t, Local(2024, 10, 27));
    EXPECT_EQ(t.Offset(), 7200);
    EXPECT_EQ(t.ZoneKind(), Time::Zone::Local);

    // 01:00 lies before the change and has +02:00, but the end of that day has +01:00. The result
    // must therefore take the offset anew for 23:59:59 and not keep that of the input.
    t = Local(2024, 10, 27, 1);
    DateSetEndOfDay(t);
    EXPECT_EQ(t.RFC3339(), "2024-10-27T23:59:59.999999999+01:00");

    t = Local(2025, 3, 30, 23);
    DateSetStartOfDay(t);
    EXPECT_EQ(t.RFC3339(), "2025-03-30T00:00:00+01:00");

    // A fixed offset must survive the change of the clock fields, and the 5 nanoseconds must be
    // cleared with the hours, minutes and seconds; the RFC 3339 text shows both.
    t = Time::UnixFixed(1700000000, 5, -5 * 3600);  // 2023-11-14 17:13:20 -05:00
    DateSetStartOfDay(t);
    EXPECT_EQ(t.RFC3339(), "2023-11-14T00:00:00-05:00");
}

TEST(TimeHelpers, TimesWithoutAYearTakeTheCurrentYear) {
    // Fixes the current year at 2025, which the expected dates below depend on.
    ScopedClock clock([] { return Local(2025, 6, 15, 10); });
    // A default Time is 1 January of year 1 in UTC. Only the year is replaced: month, day and zone
    // stay, hence the "Z" in the expected texts.
    Time t;
    DateSetStartOfDay(t);
    EXPECT_EQ(t.RFC3339(), "2025-01-01T00:00:00Z");
    t = Time();
    DateSetEndOfDay(t);
    EXPECT_EQ(t.RFC3339(), "2025-01-01T23:59:59.999999999Z");

    t = Time::Date(1, 3, 4, 10, 0, 0, 0, Time::Zone::UTC);
    DateDefaultThisYear(t);
    EXPECT_EQ(t.RFC3339(), "2025-03-04T00:00:00Z");
    t = Local(2024, 3, 4, 10);
    DateDefaultThisYear(t);
    ExpectSameInstant(t, Local(2024, 3, 4, 10));  // a time with a year is left alone
}

TEST(TimeHelpers, StampsAndTexts) {
    const Time t = Local(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(TimeStamp(t), "20240305070809");
    EXPECT_EQ(FormatTimeStamp("20240305070809"), "2024-03-05 07:08:09");
    EXPECT_EQ(PathTimeStamp("20240305070809"), "2024-03-05 07.08.09");
    // With 13 characters the text is no stamp and comes back as it was.
    EXPECT_EQ(FormatTimeStamp("2024030507080"), "2024030507080");
    EXPECT_EQ(FormatTimeStamp(""), "");
    // PathTimeStamp looks at the length alone, so 14 letters are cut into the same groups as
    // digits would be.
    EXPECT_EQ(PathTimeStamp("abcdefghijklmn"), "abcd-ef-gh ij.kl.mn");
    EXPECT_EQ(DateTimeAsString(t), "2024-03-05 07:08:09");
    EXPECT_EQ(DateHHMMSS(t), "07:08:09");
    EXPECT_EQ(DateYYMMDD(t), "2024-03-05");
    EXPECT_EQ(DateYYMMDDHHMMSS(t), "2024-03-05 07:08:09");
    // Fields in the time's own zone.
    EXPECT_EQ(TimeStamp(Utc(2024, 7, 1, 10)), "20240701100000");
    EXPECT_EQ(TimeStamp(Utc(2024, 7, 1, 10).InLocal()), "20240701120000");

    // The clock returns a UTC time on purpose: 08:30 UTC in January is 09:30 local, so the stamp
    // shows that TimeStampNow converts to local time before it reads the fields.
    ScopedClock clock([] { return Utc(2024, 1, 15, 8, 30); });
    EXPECT_EQ(TimeStampNow(), "20240115093000");  // the current local time
}

TEST(TimeHelpers, TimeStampPath) {
    // The stamp goes before the last '.', so the earlier dot in "Accounting.Bookings" stays
    // untouched.
    EXPECT_EQ(TimeStampPath("C:\\Data\\Accounting.Bookings.kst", "20240101120000"),
              "C:\\Data\\Accounting.Bookings#20240101120000.kst");
    EXPECT_EQ(TimeStampPath("Kestrel_Settings.zip", "20240115093000"),
              "Kestrel_Settings#20240115093000.zip");
    EXPECT_EQ(TimeStampPath("README", "20240101120000"), "");
    // The last '.' is sought in the whole path, not just in the file name. A file without an
    // extension below a folder with a dot therefore gets the stamp inside the folder's name.
    EXPECT_EQ(TimeStampPath("C:\\my.folder\\README", "1"), "C:\\my#1.folder\\README");
}

// Gives each test its own empty folder and helpers that take paths as UTF-8 strings, the form in
// which the tests pass them to the functions under test.
class TimeStampFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name keeps the folders of different tests apart. The same name can come up
        // again in a later run, so leftovers are removed first: an old backup there would change
        // which suffix is chosen.
        dir_ =
            std::filesystem::temp_directory_path() /
            ("kestrel-stamp-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail a test whose checks have passed.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // u8string gives UTF-8 on each platform, while on Windows a path's plain string() uses the
    // code page. The copy turns char8_t units into char without changing the bytes.
    std::string PathOf(const std::string& name) const {
        const std::u8string text = (dir_ / name).u8string();
        return std::string(text.begin(), text.end());
    }
    // The stream is a temporary that closes at the end of the statement. The file is thus complete
    // and no longer held open when a test goes on to move it, which matters on Windows.
    static void Write(const std::string& path, const std::string& content) {
        std::ofstream(std::filesystem::path(std::u8string(path.begin(), path.end())),
                      std::ios::binary)
            << content;
    }
    // A file that cannot be opened reads as empty text, so comparing with non-empty content also
    // proves that the file exists.
    static std::string Read(const std::string& path) {
        std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool Exists(const std::string& path) {
        return std::filesystem::exists(
            std::filesystem::path(std::u8string(path.begin(), path.end())));
    }
    std::filesystem::path dir_;
};

TEST_F(TimeStampFileTest, MovesTheFileToItsDatedName) {
    const std::string books = PathOf("Accounting.Bookings.kst");
    Write(books, "old books");
    TimeStampFile(books, "20240101120000");
    EXPECT_FALSE(Exists(books));
    EXPECT_EQ(Read(PathOf("Accounting.Bookings#20240101120000.kst")), "old books");
}

// A backup of the same stamp (two saves within one second) used to be replaced.
TEST_F(TimeStampFileTest, AnEarlierBackupOfTheSameNameIsKept) {
    // The escapes are the UTF-8 bytes of an accented letter, so that names outside ASCII are
    // covered as well. The hexadecimal escape ends before 't', which is not a hexadecimal digit.
    const std::string settings = PathOf("Kestrel_Settings \xC3\xA9t\xC3\xA9.zip");
    Write(PathOf("Kestrel_Settings \xC3\xA9t\xC3\xA9#20240115093000.zip"), "older");
    Write(settings, "newer");
    TimeStampFile(settings, "20240115093000");
    EXPECT_FALSE(Exists(settings));
    EXPECT_EQ(Read(PathOf("Kestrel_Settings \xC3\xA9t\xC3\xA9#20240115093000.zip")), "older");
    EXPECT_EQ(Read(PathOf("Kestrel_Settings \xC3\xA9t\xC3\xA9#20240115093000 (2).zip")), "newer");

    // The settings file has already been moved away; SaveDatedCopy needs only its path to form the
    // name and takes the content from its argument. The plain dated name and " (2)" are both taken
    // by now, so " (3)" is next.
    const Result<std::string> third = SaveDatedCopy(settings, "20240115093000", "third");
    // Stops the test on failure, because the lines below read the value of the result.
    ASSERT_TRUE(third);
    EXPECT_EQ(*third, PathOf("Kestrel_Settings \xC3\xA9t\xC3\xA9#20240115093000 (3).zip"));
    EXPECT_EQ(Read(*third), "third");
}

TEST_F(TimeStampFileTest, BlankStampUsesTheCurrentTime) {
    // 02:30:15 occurs twice on this date, once at each offset. The stamp carries no offset, so
    // both readings give 20251026023015.
    ScopedClock clock([] { return Local(2025, 10, 26, 2, 30, 15); });
    const std::string file = PathOf("notes.txt");
    Write(file, "x");
    TimeStampFile(file, "  ");
    EXPECT_TRUE(Exists(PathOf("notes#20251026023015.txt")));
}

// A stamp read from a damaged or foreign file must not move the file out of its folder.
TEST_F(TimeStampFileTest, StampWithSeparatorsStaysInTheFolder) {
    ScopedClock clock([] { return Local(2024, 10, 27, 2, 30); });
    // Covers both kinds of slash, the colon and a control character. Each stamp must be dropped as
    // a whole in favour of the current one, not cleaned up and partly used.
    for (const std::string stamp : {"x/../../moved", "..\\..\\moved", "a:b", "tab\there"}) {
        const std::string file = PathOf("books.kst");
        Write(file, "books");
        TimeStampFile(file, stamp);
        EXPECT_EQ(Read(PathOf("books#20241027023000.kst")), "books") << stamp;
        // Frees the name for the next round, which would otherwise get " (2)" and fail the check
        // above.
        std::filesystem::remove(std::filesystem::path(dir_ / "books#20241027023000.kst"));
    }
    // Nothing else may remain: neither the original file nor a subfolder made from part of a
    // stamp.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(TimeStampFileTest, IgnoresMissingFilesAndNamesWithoutDot) {
    const std::string readme = PathOf("README");
    Write(readme, "x");
    TimeStampFile(readme, "20240101120000");
    EXPECT_TRUE(Exists(readme));
    TimeStampFile(PathOf("missing.txt"), "20240101120000");  // no error, nothing made
    EXPECT_FALSE(Exists(PathOf("missing#20240101120000.txt")));
}

TEST(TimeHelpers, DateDiffAndMixTime) {
    const Time t1 = Local(2024, 3, 31);     // +01:00
    // 00:00 +01:00 is 23:00 UTC of the day before and 04:00 +02:00 is 02:00 UTC, so three hours
    // pass although the clock moves by four.
    const Time t2 = Local(2024, 3, 31, 4);  // +02:00: three hours later
    EXPECT_DOUBLE_EQ(DateDiff(t1, t2, hours(1)), 3.0);
    EXPECT_DOUBLE_EQ(DateDiff(t2, t1, minutes(1)), -180.0);
    // The zero time against a recent date: beyond the range of a count of nanoseconds.
    EXPECT_NEAR(DateDiff(Time(), Utc(2024, 1, 1), hours(24)),
                static_cast<double>(DaysFromCivil(2024, 1, 1) - DaysFromCivil(1, 1, 1)), 1e-3);

    ExpectSameInstant(MixTime(t1, t2, 0), t1);
    ExpectSameInstant(MixTime(t1, t2, 1), t2);
    // Half of three elapsed hours is 1 h 30 min, giving 01:30 and still +01:00, before the change.
    // Halving the clock times would give 02:00.
    const Time middle = MixTime(t1, t2, 0.5);
    EXPECT_EQ(middle.RFC3339(), "2024-03-31T01:30:00+01:00");
    // A third of 1,000,000,000 nanoseconds is 333,333,333.3, and the fraction is cut off.
    EXPECT_EQ(MixTime(Utc(2024, 1, 1), Utc(2024, 1, 1, 0, 0, 1), 1.0 / 3).Nanosecond(), 333333333);
    EXPECT_EQ(MixTime(t2.InFixed(-3600), t1, 0.5).Offset(), -3600);  // t1's zone
    // A ratio that is not a number yields the first time.
    ExpectSameInstant(MixTime(t1, t2, std::nan("")), t1);
}

TEST(TimeHelpers, DateTextsAtTheStartOfNames) {
    // Month and day are checked against their ranges separately, not against the calendar, so 30
    // February passes.
    EXPECT_TRUE(StringIsYMD("20240230_photo.jpg"));
    EXPECT_FALSE(StringIsYMD("19991231_photo.jpg"));
    EXPECT_FALSE(StringIsYMD("2024023"));
    EXPECT_FALSE(StringIsYMD("20241301"));
    // Long enough, but a hyphen stands where the sixth digit should be.
    EXPECT_FALSE(StringIsYMD("2024-1-01"));
    EXPECT_TRUE(StringIsYYYYMMDD("2024-03-05 notes"));
    EXPECT_FALSE(StringIsYYYYMMDD("2024/03/05"));
    EXPECT_FALSE(StringIsYYYYMMDD("20240305"));
    EXPECT_FALSE(StringIsYYYYMMDD("2024-03-32"));
    EXPECT_FALSE(StringIsYYYYMMDD("2101-01-01"));
}

TEST(TimeHelpers, IsOlderThan) {
    // The last day of a long month, so that adding a month runs past the end of February.
    const Time t1 = Local(2024, 1, 31, 12);
    struct Case {
        Time t2;
        std::string age;
        bool expected;
    };
    // 100 hours after t1 is 4 February at 16:00, that is 4 days and 4 hours: older than "3 days"
    // but not than "5 days". "0" passes without a unit and even against t1 itself, while "3days"
    // lacks the space that separates count and unit. Units match in any letter case, as "2 Weeks"
    // and "1 YEAR" show.
    const Case cases[] = {
        {t1, "0 days", true},
        {t1, "0", true},
        {t1.Add(hours(100)), "3days", false},
        {t1.Add(hours(100)), "", false},
        {t1.Add(hours(100)), "three days", false},
        {t1.Add(hours(100)), "3 days", true},
        {t1.Add(hours(100)), "5 days", false},
        {t1.Add(hours(100)), "1 fortnight", false},
        {t1.Add(hours(100)), "1 day ago", false},
        {Local(2024, 2, 14, 12), "2 Weeks", false},  // exactly t1 + 14 days: not strictly before
        {Local(2024, 2, 14, 12, 0, 1), "2 Weeks", true},
        {Local(2024, 3, 2, 12, 0, 1), "1 month", true},  // 31 January + 1 month = 2 March
        {Local(2024, 3, 2, 12), "1 month", false},
        {Local(2025, 1, 31, 12, 0, 1), "1 YEAR", true},
        {t1.Add(std::chrono::seconds(91)), "90 seconds", true},
        {t1.Add(std::chrono::seconds(90)), "90 seconds", false},
        {t1.Add(minutes(2)), "1 minute", true},
        {t1.Add(hours(2)), "2 hours", false},
        // Counts far beyond the range of the clock are never older, and never overflow.
        {Local(2100, 1, 1), "99999999999999999999999 seconds", false},
        {Local(2100, 1, 1), "9223372036854775807 weeks", false},
        {Local(2100, 1, 1), "3000000000 years", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOlderThan(t1, c.t2, c.age), c.expected) << c.age << " / " << c.t2.RFC3339();
}

// Calendar ages keep the wall clock across a change to summer time; elapsed ages do not.
TEST(TimeHelpers, IsOlderThanAcrossDaylightSaving) {
    for (const Time t1 : {Local(2024, 3, 30, 12), Local(2025, 3, 29, 12)}) {
        // From 12:00 +01:00, 23.5 hours lead to 12:30 +02:00 on the next date. One calendar day
        // ends at 12:00 there, already past; 24 elapsed hours end at 13:00, still to come.
        const Time t2 = t1.Add(hours(23) + minutes(30));
        EXPECT_TRUE(IsOlderThan(t1, t2, "1 day")) << t1.RFC3339();
        EXPECT_FALSE(IsOlderThan(t1, t2, "24 hours")) << t1.RFC3339();
    }
    for (const Time t1 : {Local(2024, 10, 26, 12), Local(2025, 10, 25, 12)}) {
        // From 12:00 +02:00, 24.5 hours lead to 11:30 +01:00 on the next date. 24 elapsed hours
        // ended at 11:00, whereas the calendar day ends at 12:00.
        const Time t2 = t1.Add(hours(24) + minutes(30));
        EXPECT_FALSE(IsOlderThan(t1, t2, "1 day")) << t1.RFC3339();  // that day has 25 hours
        EXPECT_TRUE(IsOlderThan(t1, t2, "24 hours")) << t1.RFC3339();
    }
}

}  // namespace
}  // namespace data
