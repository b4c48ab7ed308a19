/*
 * Checks the text, calendar and clock behaviour of Time against fixed expected values. Dates built
 * without a zone are taken in the machine's local zone, so the daylight-saving expectations hold
 * only under the zone named below. The clock test replaces the source of Now() for the length of a
 * scope; the other tests do not depend on the current time.
 */
#include "data/Time.h"

#include <gtest/gtest.h>

// These tests run with TZ=Europe/Brussels (natively and under Wine): CET +01:00, CEST +02:00 from
// the last Sunday of March to the last Sunday of October.

namespace data {
namespace {

TEST(Time, ZeroTimeIsUnsetAndWrittenAsYearOne) {
    Time zero;
    EXPECT_TRUE(zero.IsZero());
    EXPECT_EQ(zero.RFC3339(), "0001-01-01T00:00:00Z");
    auto parsed = Time::ParseRFC3339("0001-01-01T00:00:00Z");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->IsZero());
    // The unset value is year one, not the Unix epoch, so 1970 stays an ordinary instant.
    EXPECT_FALSE(Time::Unix(0).IsZero());
}

TEST(Time, FormatsRfc3339WithTrimmedFractionAndOffset) {
    struct Case {
        Time time;
        const char* text;
    };
    const Case cases[] = {
        {Time::Unix(0), "1970-01-01T00:00:00Z"},
        {Time::Unix(1, 500'000'000), "1970-01-01T00:00:01.5Z"},
        {Time::Unix(1, 123'456'789), "1970-01-01T00:00:01.123456789Z"},
        {Time::Unix(1, 1), "1970-01-01T00:00:01.000000001Z"},
        {Time::UnixFixed(1700000000, 0, 3600), "2023-11-14T23:13:20+01:00"},
        {Time::UnixFixed(1700000000, 0, -(5 * 3600 + 30 * 60)), "2023-11-14T16:43:20-05:30"},
        {Time::Unix(-1), "1969-12-31T23:59:59Z"},
        {Time::Date(2024, 2, 29, 12, 0, 0, 0, Time::Zone::UTC), "2024-02-29T12:00:00Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.time.RFC3339(), c.text);
        // Each text is also parsed back, so writing and reading must be inverse for fractions,
        // offsets and times before 1970.
        auto parsed = Time::ParseRFC3339(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.time) << c.text;
    }
}

TEST(Time, RejectsMalformedText) {
    for (const char* text : {"", "2024-01-01", "2024-13-01T00:00:00Z", "2023-02-29T00:00:00Z",
                             "2024-01-01T24:00:00Z", "2024-01-01T00:00:00", "2024-01-01T00:00:00.Z",
                             "2024-01-01T00:00:00+1:00", "2024-01-01T00:00:00Zjunk"}) {
        EXPECT_FALSE(Time::ParseRFC3339(text)) << text;
    }
}

TEST(Time, LocalOffsetsFollowBrusselsDaylightSaving) {
    struct Case {
        int year, month, day, hour;
        std::int32_t offset;
    };
    // Hour 2 is left out on the change days: on 31 March 2024 it does not exist, on 27 October
    // 2024 it occurs twice.
    const Case cases[] = {
        {2024, 1, 15, 12, 3600}, {2024, 7, 15, 12, 7200}, {2024, 3, 31, 1, 3600},
        {2024, 3, 31, 3, 7200},  {2024, 10, 27, 1, 7200}, {2024, 10, 27, 4, 3600},
        {2025, 3, 30, 1, 3600},  {2025, 3, 30, 4, 7200},  {2025, 10, 26, 1, 7200},
        {2025, 10, 26, 4, 3600},
    };
    for (const auto& c : cases) {
        const Time t = Time::Date(c.year, c.month, c.day, c.hour);
        EXPECT_EQ(t.Offset(), c.offset) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(t.Hour(), c.hour);
    }
}

TEST(Time, CalendarArithmeticKeepsWallClockAcrossDst) {
    const Time before = Time::Date(2024, 3, 30, 9, 30);
    const Time after = before.AddDate(0, 0, 1);
    EXPECT_EQ(after.Hour(), 9);
    EXPECT_EQ(after.Minute(), 30);
    // Clocks jump from 02:00 to 03:00 on 31 March, so 09:30 to 09:30 lasts 24 - 1 = 23 hours.
    EXPECT_EQ(after.Sub(before), std::chrono::hours(23));

    const Time autumn = Time::Date(2025, 10, 25, 12).AddDate(0, 0, 1);
    EXPECT_EQ(autumn.Sub(Time::Date(2025, 10, 25, 12)), std::chrono::hours(25));

    // Month overflow normalises: 31 January plus one month is 2 March in a leap year.
    const Time march = Time::Date(2024, 1, 31).AddDate(0, 1, 0);
    EXPECT_EQ(march.Month(), 3);
    EXPECT_EQ(march.Day(), 2);
}

TEST(Time, StartOfDayOnDstDays) {
    const Time t = Time::Date(2024, 3, 31, 15, 45);
    const Time start = t.StartOfDay();
    // Midnight lies before the change and keeps +01:00 although 15:45 has +02:00; the elapsed time
    // is 15:45 less the skipped hour, 14:45.
    EXPECT_EQ(start.RFC3339(), "2024-03-31T00:00:00+01:00");
    EXPECT_EQ(t.Sub(start), std::chrono::minutes(14 * 60 + 45));
}

TEST(Time, SubSaturatesOnLongSpans) {
    const Time today = Time::Date(2026, 12, 14, 0, 0, 0, 0, Time::Zone::UTC);
    // A span back to year one exceeds Duration, so Sub returns the limit instead of wrapping. A
    // hundred years still fit: 36500 days plus 25 leap days.
    EXPECT_EQ(today.Sub(Time()), Duration::max());
    EXPECT_EQ(Time().Sub(today), Duration::min());
    EXPECT_EQ(today.Sub(today.AddDate(-100, 0, 0)).count() / 1'000'000'000 / 86400, 36525);
}

TEST(Time, WeekdayAndYearDay) {
    EXPECT_EQ(Time::Date(2024, 12, 31).Weekday(), 2);  // Tuesday
    EXPECT_EQ(Time::Date(2024, 12, 31).YearDay(), 366);
    EXPECT_EQ(Time::Date(1970, 1, 1, 0, 0, 0, 0, Time::Zone::UTC).Weekday(), 4);
}

TEST(Time, SettableClock) {
    const Time fixed = Time::Date(2024, 12, 31, 23, 59, 59);
    {
        // The lambda refers to `fixed`, which is declared outside the block and so outlives the
        // clock.
        ScopedClock clock([&] { return fixed; });
        EXPECT_TRUE(Now().Equal(fixed));
    }
    EXPECT_FALSE(Now().Equal(fixed));
}

}  // namespace
}  // namespace data
