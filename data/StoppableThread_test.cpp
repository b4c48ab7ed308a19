#include "data/StoppableThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace data {
namespace {

using namespace std::chrono_literals;

TEST(StoppableThread, StopEndsLongSleepsAlsoWhenRequestedAtOnce) {
    // Stopping right after the start races the body's first wait; a lost wake-up would hang here.
    std::atomic<int> stopped = 0;
    for (int i = 0; i < 200; ++i) {
        StoppableThread thread([&](StopToken stop) {
            if (!stop.SleepFor(24h)) ++stopped;
        });
        if (i % 2) std::this_thread::yield();
    }
    EXPECT_EQ(stopped, 200);
}

TEST(StoppableThread, JoinWaitsForTheBodyAndDefaultTokensNeverStop) {
    std::atomic<bool> slept = false;
    StoppableThread thread([&](StopToken stop) { slept = stop.SleepFor(1ms); });
    thread.Join();
    EXPECT_TRUE(slept);
    EXPECT_FALSE(StopToken().StopRequested());
    EXPECT_TRUE(StopToken().SleepFor(1ms));

    StoppableThread moved([](StopToken stop) { (void)stop.SleepFor(24h); });
    StoppableThread target;
    target = std::move(moved);  // the moved thread is stopped by its new owner
}

TEST(StoppableThread, ARequestedStopIsNotWaitedForAndEndedTellsWhenTheBodyReturned) {
    EXPECT_TRUE(StoppableThread().Ended());
    std::atomic<bool> release = false;
    StoppableThread thread([&](StopToken stop) {
        (void)stop.SleepFor(24h);
        while (!release)
            std::this_thread::yield();
    });
    EXPECT_FALSE(thread.Ended());
    thread.RequestStop();  // returns while the body still waits for `release`
    EXPECT_FALSE(thread.Ended());
    release = true;
    while (!thread.Ended())
        std::this_thread::yield();
    EXPECT_TRUE(thread.Running());  // ended, not yet joined
    thread.Stop();
    EXPECT_FALSE(thread.Running());
}

}  // namespace
}  // namespace data
