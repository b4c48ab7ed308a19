#include "data/Throttle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace data {
namespace {

TEST(Throttle, EffectiveMaximum) {
    struct Case {
        int max, processors, expected;
    };
    const std::vector<Case> cases = {
        {0, 8, 8}, {-1, 8, 7}, {-20, 8, 1}, {-8, 8, 1}, {3, 8, 3}, {12, 8, 12}, {0, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Throttle::EffectiveMax(c.max, c.processors), c.expected)
            << c.max << " on " << c.processors;
    }
}

// Counts the actions running at once; every group of `size` arrivals waits until the group is
// whole, so a throttle that lets `size` run at once is seen doing so.
class Crowd {
  public:
    explicit Crowd(int size) : size_(size) {}
    void Arrive() {
        std::unique_lock lock(mutex_);
        peak_ = std::max(peak_, ++running_);
        const int generation = generation_;
        if (++arrived_ == size_) {
            arrived_ = 0;
            ++generation_;
            met_.notify_all();
        } else {
            met_.wait(lock, [&] { return generation_ != generation; });
        }
        --running_;
    }
    int Peak() const {
        std::lock_guard lock(mutex_);
        return peak_;
    }

  private:
    const int size_;
    mutable std::mutex mutex_;
    std::condition_variable met_;
    int running_ = 0, peak_ = 0, arrived_ = 0, generation_ = 0;
};

TEST(Throttle, RunsAtMostItsMaximumAtOnce) {
    const int processors = Throttle::Processors();
    for (const int max : {0, -1, -20, 3}) {
        const int limit = Throttle::EffectiveMax(max, processors);
        Crowd crowd(limit);
        Throttle throttle(max);
        for (int i = 0; i < limit * 4; ++i)
            throttle.Go([&] { crowd.Arrive(); });
        throttle.Wait();
        EXPECT_EQ(crowd.Peak(), limit) << "max " << max;
        EXPECT_EQ(throttle.Max(), limit);
        EXPECT_EQ(throttle.Done(), throttle.Started());
    }
}

TEST(Throttle, QueuedActionsRunAtMostTheMaximumAtOnce) {
    Crowd crowd(3);
    Throttle throttle(3);
    for (int i = 0; i < 12; ++i)
        throttle.Queue([&] { crowd.Arrive(); });
    throttle.Wait();
    EXPECT_EQ(crowd.Peak(), 3);
    EXPECT_EQ(throttle.Done(), 12u);
}

TEST(Throttle, AnActionQueuesFurtherActionsWhileTheMaximumRuns) {
    // With one slot, Go from inside the running action would wait for that action itself.
    Throttle throttle(1);
    std::atomic<int> ran{0};
    throttle.Go([&] {
        for (int i = 0; i < 3; ++i)
            throttle.Queue([&] { ++ran; });
    });
    throttle.Wait();
    EXPECT_EQ(ran.load(), 3);
    EXPECT_EQ(throttle.Done(), 4u);
}

TEST(Throttle, ActionThatFaultsStillCountsAsDone) {
    std::vector<std::string> faults;
    std::mutex faultsMutex;
    const auto previous = Throttle::SetFaultHandler([&](const std::string& what) {
        std::lock_guard lock(faultsMutex);
        faults.push_back(what);
    });
    {
        Throttle throttle(1);
        throttle.Go([] { throw std::runtime_error("broken photo"); });
        std::atomic<bool> ran{false};
        throttle.Go([&] { ran = true; });  // not blocked by the fault
        throttle.Wait();
        EXPECT_TRUE(ran);
        EXPECT_EQ(throttle.Done(), 2u);
    }
    Throttle::SetFaultHandler(previous);
    EXPECT_EQ(faults, std::vector<std::string>{"broken photo"});
}

// A throttle that started nothing has nothing to wait for, whatever its maximum (0 once waited
// for a first action that might never come).
TEST(Throttle, WaitWithoutTasksReturnsAtOnceForEveryMaximum) {
    for (const int max : {-1, 0, 3}) {
        Throttle throttle(max);
        throttle.Wait();
        EXPECT_EQ(throttle.Started(), 0u) << max;
        EXPECT_EQ(throttle.Max(), max) << "nothing started: the maximum is not resolved yet";
    }
}

TEST(Throttle, WaitWaitsForTheExpectedCount) {
    Throttle throttle(2);
    throttle.SetExpected(3);
    std::atomic<int> ran{0};
    std::thread feeder([&] {
        for (int i = 0; i < 3; ++i)
            throttle.Go([&] { ++ran; });
    });
    throttle.Wait();  // returns only after the third action, however the feeder is scheduled
    EXPECT_EQ(ran.load(), 3);
    feeder.join();
}

}  // namespace
}  // namespace data
