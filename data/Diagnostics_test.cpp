/*
 * Tests the clock, the rate limiter, the thread brake and the report texts. Where time matters, a
 * ScopedClock replaces the program clock, so a period passes by changing a variable and not by
 * waiting.
 */
#include "data/Diagnostics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "data/Assert.h"
#include "data/Format.h"
#include "data/Log.h"
#include "data/Time.h"

namespace data {
namespace {

TEST(Diagnostics, TickCountFollowsTheProgramClock) {
    ScopedClock clock([] { return Time::Unix(1'700'000'000, 250'000'000); });
    EXPECT_EQ(TickCount(), 1'700'000'000'250);
}

TEST(Diagnostics, AfterTickCount) {
    std::int64_t now = TickCount() + 86'400'000;  // after the program-wide base
    // The clock reads `now` by reference, so each addition below moves time on. With a period of
    // 1000, the steps reach 500 and 999, both too early, and then exactly 1000, which is enough.
    ScopedClock clock(
        [&now] { return Time::Unix(now / 1000, std::int32_t(now % 1000) * 1'000'000); });
    std::int64_t base = 0;
    EXPECT_TRUE(AfterTickCount(1000, &base));  // a base of 0: at once
    EXPECT_EQ(base, now);
    now += 500;
    EXPECT_FALSE(AfterTickCount(1000, &base));
    now += 499;
    EXPECT_FALSE(AfterTickCount(1000, &base));
    now += 1;
    EXPECT_TRUE(AfterTickCount(1000, &base));
    EXPECT_FALSE(AfterTickCount(1000, &base));
    // The program-wide base.
    now += 10'000'000;
    EXPECT_TRUE(AfterTickCount(200));
    EXPECT_FALSE(AfterTickCount(200));
}

TEST(Diagnostics, TakeItEasyWaitsForThreadsToEnd) {
    const int before = ProcessThreadCount();
    EXPECT_GE(before, 1);
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            std::unique_lock lock(mutex);
            cv.wait(lock, [&] { return release; });
        });
    }
    // Each of the three threads waits for `release`, so none can end before it is counted.
    EXPECT_GE(ProcessThreadCount(), before + 3);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        cv.notify_all();
        for (auto& t : threads)
            t.join();
    });
    // The releaser itself still runs, hence the allowance of one thread above the count at the
    // start. It alone joins the three threads.
    TakeItEasy(before + 1);  // returns once the three waiting threads have ended
    EXPECT_LE(ProcessThreadCount(), before + 1);
    releaser.join();
    TakeItEasy(1000);  // returns at once
}

TEST(Diagnostics, GrowStackSize) {
    // At 256 bytes or more per frame, 2048 calls use at least 512 KB; a thread of its own keeps
    // that off the test's stack.
    std::thread([] { GrowStackSize(2048); }).join();
}

TEST(Diagnostics, MemUsageLineHasTheReportsShape) {
    MemoryFigures figures;
    figures.heapInUse = 750, figures.heapHeld = 1000;
    figures.obtained = 20 * 1024 * 1024;
    figures.liveObjects = 12345, figures.liveBytes = 5000;
    figures.allocations = 20000, figures.allocatedBytes = 50000;
    figures.frees = 7655;
    figures.collections = 3, figures.collectionCpuShare = 0.0125;
    figures.pauseNanoseconds = 1500;
    const auto kb = BytesPerKB();
    SetBytesPerKB(1024);
    // Sizes are cut, not rounded: 50000 bytes are 48.8 Kb and print as 48, and the freed 50000 -
    // 5000 = 45000 bytes print as 43.
    EXPECT_EQ(MemUsageText(figures),
              "75% of 20 Mb in 12K items (5000 b), 20K items Alloc (48 Kb), 7655 items Freed "
              "(43 Kb) in 3 GC (1.25%cpu, 1500 nsec)");
    SetBytesPerKB(kb);
    EXPECT_EQ(MemUsageText({}),
              "0% of 0 b in 0 items (0 b), 0 items Alloc (0 b), 0 items Freed "
              "(0 b) in 0 GC (0.00%cpu, 0 nsec)");
}

TEST(Diagnostics, TookLogsOnlyInDebugModeAndWhenSlow) {
    LogCapture capture;
    const Time start = Time::Date(2026, 1, 5, 10, 0, 0);
    ScopedClock clock([&] { return start.Add(std::chrono::milliseconds(1500)); });
    Took(start, std::chrono::seconds(1), "Player.Load()");
    UseAssert = true;
    Took(start, std::chrono::seconds(2), "Player.Fast()");
    Took(start, std::chrono::seconds(1), "Player.Load()");
    UseAssert = false;
    // Of the three calls, the first runs with debug mode off and the second allows 2 s for 1.5 s,
    // so only the last one logs.
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("Player.Load() took 1.5s"), std::string::npos);
}

}  // namespace
}  // namespace data
