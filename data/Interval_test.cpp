/*
 * Checks where interval boundaries fall and how waits follow the clock. Intervals longer than an
 * hour are tested against local midnights, including the two days on which the clocks change, and
 * shorter ones against plain UTC multiples. The last test replaces the program's clock, so a wait
 * across midnight ends without real time having to pass.
 */
#include "data/Interval.h"
#include "data/local_time_test.h"

#include <gtest/gtest.h>

#include <thread>

// Run with TZ=Europe/Brussels: CET +01:00, CEST +02:00 from 29 March to 25 October 2026.

namespace data {
namespace {

using namespace std::chrono_literals;

using testing_support::Local;

TEST(Interval, DayIntervalsRunFromLocalMidnightToLocalMidnight) {
    struct Case {
        const char* name;
        Time when, start, end;
        Duration length;
    };
    // A 24-hour interval need not last 24 hours. On 29 March it runs from 00:00 +01:00, which is
    // 23:00 UTC the day before, to 00:00 +02:00, which is 22:00 UTC: 23 hours.
    const Case cases[] = {
        {"afternoon", Local(2026, 12, 13, 14), Local(2026, 12, 13, 0), Local(2026, 12, 14, 0), 24h},
        // Half past midnight local is still the previous day in UTC.
        {"east of UTC after midnight", Local(2026, 12, 13, 0, 30), Local(2026, 12, 13, 0),
         Local(2026, 12, 14, 0), 24h},
        {"last second", Local(2026, 12, 13, 23, 59, 59), Local(2026, 12, 13, 0),
         Local(2026, 12, 14, 0), 24h},
        {"exact midnight", Local(2026, 12, 14, 0), Local(2026, 12, 14, 0), Local(2026, 12, 15, 0),
         24h},
        // The clocks go forward on 29 March and back on 25 October.
        {"spring day", Local(2026, 3, 29, 14), Local(2026, 3, 29, 0), Local(2026, 3, 30, 0), 23h},
        {"spring night", Local(2026, 3, 29, 1, 30), Local(2026, 3, 29, 0), Local(2026, 3, 30, 0),
         23h},
        {"autumn day", Local(2026, 10, 25, 14), Local(2026, 10, 25, 0), Local(2026, 10, 26, 0),
         25h},
        {"day after spring", Local(2026, 3, 30, 9), Local(2026, 3, 30, 0), Local(2026, 3, 31, 0),
         24h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [start, end] = Interval(c.when, 24h);
        // The RFC 3339 text carries the offset, so this compares the wall-clock time and the zone
        // as well as the instant.
        EXPECT_EQ(start.RFC3339(), c.start.RFC3339());
        EXPECT_EQ(end.RFC3339(), c.end.RFC3339());
        EXPECT_EQ(end.Sub(start), c.length);
        EXPECT_EQ(start.Hour(), 0);
        // The boundary found from inside the interval must agree with the end that Interval
        // computes from its start.
        EXPECT_EQ(NextIntervalBoundary(c.when, 24h).RFC3339(), c.end.RFC3339());
    }
}

TEST(Interval, ShortIntervalsCountInUtc) {
    struct Case {
        Time when;
        Duration interval;
        Time start, next;
    };
    // For example, 12:00:07.5 with a step of 10 s goes down to 12:00:00 and up to 12:00:10. One
    // hour is the longest interval still counted in UTC.
    const Case cases[] = {
        {Local(2026, 12, 13, 12, 0, 7, 500'000'000), 10s, Local(2026, 12, 13, 12, 0, 0),
         Local(2026, 12, 13, 12, 0, 10)},
        // At an exact boundary the wait is one whole interval.
        {Local(2026, 12, 13, 12, 0, 10), 10s, Local(2026, 12, 13, 12, 0, 10),
         Local(2026, 12, 13, 12, 0, 20)},
        {Local(2026, 12, 13, 14, 59, 0), 60s, Local(2026, 12, 13, 14, 59), Local(2026, 12, 13, 15)},
        {Local(2026, 12, 13, 14, 30), 1h, Local(2026, 12, 13, 14), Local(2026, 12, 13, 15)},
        {Local(2026, 12, 13, 14, 30, 0, 150'000'000), 100ms,
         Local(2026, 12, 13, 14, 30, 0, 100'000'000), Local(2026, 12, 13, 14, 30, 0, 200'000'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when.RFC3339());
        EXPECT_EQ(StartOfInterval(c.when, c.interval).RFC3339(), c.start.RFC3339());
        EXPECT_EQ(NextIntervalBoundary(c.when, c.interval).RFC3339(), c.next.RFC3339());
    }
}

TEST(Interval, KeepsTheZoneOfItsTime) {
    const Time utc = Time::Date(2026, 12, 13, 23, 30, 0, 0, Time::Zone::UTC);
    EXPECT_EQ(StartOfInterval(utc, 24h).RFC3339(), "2026-12-13T00:00:00Z");
    const Time fixed = Time::UnixFixed(utc.UnixSeconds(), 0, -5 * 3600);
    // 23:30 UTC is 18:30 at -05:00, so the day starts at midnight of that fixed offset, not at
    // midnight UTC.
    EXPECT_EQ(StartOfInterval(fixed, 24h).RFC3339(), "2026-12-13T00:00:00-05:00");
}

TEST(Interval, SleepFollowsTheProgramClockAndStops) {
    // The clock stands still just before midnight, then jumps past it.
    std::atomic<std::int64_t> seconds = Local(2026, 12, 13, 23, 59, 58).UnixSeconds();
    // The waiting thread reads the time through this function while the test changes it, hence the
    // atomic.
    ScopedClock clock([&] { return Time::Unix(seconds.load(), 0, Time::Zone::Local); });
    const Time midnight = NextIntervalBoundary(Now(), 24h);
    std::atomic<bool> woke = false;
    StoppableThread waiter([&](StopToken stop) { woke = SleepUntil(midnight, stop); });
    // The waiter sleeps in slices of at most a second and reads the clock after each, so it
    // notices the jump.
    seconds = Local(2026, 12, 14, 0, 0, 1).UnixSeconds();
    waiter.Join();
    EXPECT_TRUE(woke);

    // A clock that never reaches the deadline: only the stop request ends the wait.
    StoppableThread stopped([&](StopToken stop) { woke = WaitForInterval(24h, stop); });
    stopped.Stop();
    // The first wait left woke true, so false here shows that the second wait returned and stored
    // its own result.
    EXPECT_FALSE(woke);
}

}  // namespace
}  // namespace data
