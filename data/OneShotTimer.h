#pragma once
// A one-shot timer on a thread of its own: Start sets (or moves) the deadline, Stop cancels it,
// and when a deadline passes the action runs once on the timer's thread. Destroying the timer
// cancels what is pending and joins the thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace data {

class OneShotTimer {
  public:
    explicit OneShotTimer(std::function<void()> action);
    ~OneShotTimer();
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    // The action runs `delay` from now, unless Start or Stop comes first; a pending deadline is
    // replaced.
    void Start(std::chrono::nanoseconds delay);
    void Stop();
    bool Pending() const;

  private:
    void run();

    std::function<void()> action_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::optional<std::chrono::steady_clock::time_point> sleepingUntil_;  // the thread's wake time
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace data
