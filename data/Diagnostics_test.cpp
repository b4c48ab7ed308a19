#include "data/Diagnostics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "data/Time.h"

namespace data {
namespace {

TEST(Diagnostics, TickCountFollowsTheProgramClock) {
    ScopedClock clock([] { return Time::Unix(1'700'000'000, 250'000'000); });
    EXPECT_EQ(TickCount(), 1'700'000'000'250);
}

TEST(Diagnostics, AfterTickCount) {
    std::int64_t now = TickCount() + 86'400'000;  // after the program-wide base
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
    TakeItEasy(before + 1);  // returns once the three waiting threads have ended
    EXPECT_LE(ProcessThreadCount(), before + 1);
    releaser.join();
    TakeItEasy(1000);  // returns at once
}

TEST(Diagnostics, GrowStackSize) {
    std::thread([] { GrowStackSize(2048); }).join();
}

}  // namespace
}  // namespace data
