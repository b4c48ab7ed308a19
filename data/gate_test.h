#pragma once
// A count-down gate for tests on a mutex and a condition variable: std::latch loses wake-ups in
// one of the runtimes the tests run on.

#include <condition_variable>
#include <mutex>

namespace data::testing {

class Gate {
  public:
    explicit Gate(int count) : count_(count) {}
    void count_down() {
        std::lock_guard lock(mutex_);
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

}  // namespace data::testing
