#include "kestrel/viewer/core/IntervalTicker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "data/Time.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand, and the ticks it saw with the clock's time at each.
class TickerClock {
  public:
    TickerClock() : scoped_([this] { return Now(); }) {}
    data::Time Now() {
        std::lock_guard lock(mutex_);
        ++reads_;
        read_.notify_all();
        return now_;
    }
    void Set(data::Time when) {
        std::lock_guard lock(mutex_);
        now_ = when;
    }
    void Tick() {
        std::lock_guard lock(mutex_);
        ticks_.push_back(now_);
        readsSeen_ = reads_;  // what it read up to the tick led to it
        ticked_.notify_all();
    }
    // Waits until the ticker read the clock since the last such wait (or the start): it has set
    // the boundary it sleeps to.
    void WaitForRead() {
        std::unique_lock lock(mutex_);
        read_.wait_for(lock, 10s, [&] { return reads_ > readsSeen_; });
        readsSeen_ = reads_;
    }
    std::size_t TickCount() {
        std::lock_guard lock(mutex_);
        return ticks_.size();
    }
    // Waits (at most 10 s of real time) until `count` ticks came.
    std::vector<data::Time> WaitForTicks(std::size_t count) {
        std::unique_lock lock(mutex_);
        ticked_.wait_for(lock, 10s, [&] { return ticks_.size() >= count; });
        return ticks_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ticked_, read_;
    long reads_ = 0, readsSeen_ = 0;
    data::Time now_ = data::Time::Unix(1'800'000'001);
    std::vector<data::Time> ticks_;
    data::ScopedClock scoped_;
};

TEST(IntervalTicker, TicksAtEveryWholeIntervalOfTheProgramClockAndStopsWhenDestroyed) {
    TickerClock clock;
    {
        IntervalTicker ticker(std::chrono::seconds(5), [&clock] { clock.Tick(); });
        clock.WaitForRead();
        clock.Set(data::Time::Unix(1'800'000'005));
        EXPECT_EQ(clock.WaitForTicks(1).size(), 1u);
        clock.WaitForRead();
        clock.Set(data::Time::Unix(1'800'000'007));  // within the next interval: no tick
        clock.Set(data::Time::Unix(1'800'000'010));
        const std::vector<data::Time> ticks = clock.WaitForTicks(2);
        ASSERT_EQ(ticks.size(), 2u);
        EXPECT_EQ(ticks[1].UnixSeconds(), 1'800'000'010);
    }
    // Joined: no tick comes any more.
    clock.Set(data::Time::Unix(1'800'000'015));
    EXPECT_EQ(clock.TickCount(), 2u);
}

}  // namespace
}  // namespace kestrel
