/*
 * Checks the debouncing, the Busy flag and the threading of Idle with real threads. Handlers
 * signal a Gate, so the tests wait for the event itself rather than for a guessed time.
 */
#include "data/Idle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace data {
namespace {

using namespace std::chrono_literals;

// A count-down gate on a mutex and a condition variable (the standard latch is unreliable in
// one of the runtimes the tests run on).
class Gate {
  public:
    explicit Gate(int count) : count_(count) {}
    void count_down() {
        std::lock_guard lock(mutex_);
        // Reaching zero opens the gate for good; further count-downs only go below it, which wait
        // accepts too.
        if (--count_ <= 0) opened_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return count_ <= 0; });
    }
    void arrive_and_wait() {
        count_down();
        wait();
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    int count_;
};

TEST(Idle, OnlyTheLastCallOfABurstRuns) {
    Idle idle;
    std::atomic<int> first{0}, second{0};
    Gate third(1);
    idle.Call(1h, [&] { ++first; });
    idle.Call(1h, [&] { ++second; });
    const std::uint32_t before = idle.ID();
    // Due at once, so it has to cut short the worker's sleep of an hour.
    idle.Call(0ns, [&] { third.count_down(); });
    EXPECT_GT(idle.ID(), before);
    third.wait();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

TEST(Idle, BusyWhileTheHandlerRuns) {
    Idle idle;
    Gate done(1);
    std::atomic<bool> busyInside{false};
    EXPECT_FALSE(idle.Busy());
    idle.Call(0ns, [&] {
        busyInside = idle.Busy();
        done.count_down();
    });
    done.wait();
    EXPECT_TRUE(busyInside);
}

TEST(Idle, HandlersOfAllRecordsRunOneAtATime) {
    Idle a, b;
    std::atomic<int> inside{0}, most{0};
    Gate done(2);
    const auto handler = [&] {
        const int now = ++inside;
        int seen = most.load();
        // Raises most to now unless it is already as high. A failed exchange reloads seen, so the
        // loop ends once another thread has stored enough. Overlapping handlers would leave 2.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(20ms);  // room for the other handler to overlap, if it could
        --inside;
        done.count_down();
    };
    a.Call(0ns, handler);
    b.Call(0ns, handler);
    done.wait();
    EXPECT_EQ(most, 1);
}

TEST(Idle, RunsOffTheCallingThread) {
    Idle idle;
    Gate done(1);
    std::thread::id ran;
    idle.Call(0ns, [&] {
        // A plain variable will do: the gate's mutex orders this write before the read after wait.
        ran = std::this_thread::get_id();
        done.count_down();
    });
    done.wait();
    EXPECT_NE(ran, std::this_thread::get_id());
}

TEST(Idle, DestroyedBeforeItsTimeDropsTheHandler) {
    std::atomic<int> ran{0};
    {
        Idle idle;
        // The destructor has to wake the worker, or the test would hang for an hour.
        idle.Call(1h, [&] { ++ran; });
    }
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace data
