/*
 * Checks that the timer fires once at its last deadline, can be stopped and started again, and
 * drops a pending deadline when destroyed.
 */
#include "data/OneShotTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace data {
namespace {

using namespace std::chrono_literals;

// Shared by the test's thread and the timer's thread, hence the lock around the count.
struct Counter {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    void Hit() {
        std::lock_guard lock(mutex);
        ++count;
        changed.notify_all();
    }
    void WaitFor(int n) {
        std::unique_lock lock(mutex);
        // The predicate also covers a hit that came before the wait began.
        changed.wait(lock, [&] { return count >= n; });
    }
};

TEST(OneShotTimer, FiresOnceAfterTheLastStart) {
    Counter counter;
    // The timer is declared after the counter, so it is destroyed first and its thread joined
    // while the counter still exists.
    OneShotTimer timer([&] { counter.Hit(); });
    const auto start = std::chrono::steady_clock::now();
    timer.Start(10s);
    timer.Start(10s);
    timer.Start(30ms);  // moves the deadline
    EXPECT_TRUE(timer.Pending());
    counter.WaitFor(1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    // The timer clears its deadline before it runs the action, so nothing is pending once the hit
    // is seen.
    EXPECT_FALSE(timer.Pending());
    EXPECT_EQ(counter.count, 1);
}

TEST(OneShotTimer, StopCancelsAndTheTimerCanStartAgain) {
    Counter counter;
    OneShotTimer timer([&] { counter.Hit(); });
    timer.Start(1h);
    timer.Stop();
    EXPECT_FALSE(timer.Pending());
    timer.Start(1ms);
    counter.WaitFor(1);
    EXPECT_EQ(counter.count, 1);
}

TEST(OneShotTimer, DestroyingCancelsWhatIsPending) {
    std::atomic<int> hits = 0;
    {
        OneShotTimer timer([&] { ++hits; });
        timer.Start(1h);
    }
    EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace data
