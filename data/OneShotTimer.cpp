#include "data/OneShotTimer.h"

namespace data {

OneShotTimer::OneShotTimer(std::function<void()> action)
    : action_(std::move(action)), thread_([this] { run(); }) {}

OneShotTimer::~OneShotTimer() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        deadline_.reset();
    }
    wake_.notify_all();
    thread_.join();
}

void OneShotTimer::Start(std::chrono::nanoseconds delay) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        deadline_ = std::chrono::steady_clock::now() + delay;
        // A thread already sleeping to an earlier time finds the new deadline when it wakes: a
        // timer re-armed at every call then costs no thread switch.
        wake = !sleepingUntil_ || *deadline_ < *sleepingUntil_;
    }
    if (wake) wake_.notify_all();
}

void OneShotTimer::Stop() {
    // The thread wakes at its time, finds nothing due and sleeps on.
    std::lock_guard lock(mutex_);
    deadline_.reset();
}

bool OneShotTimer::Pending() const {
    std::lock_guard lock(mutex_);
    return deadline_.has_value();
}

void OneShotTimer::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (!deadline_) {
            wake_.wait(lock);
            continue;
        }
        const auto deadline = *deadline_;
        if (std::chrono::steady_clock::now() < deadline) {
            sleepingUntil_ = deadline;
            wake_.wait_until(lock, deadline);
            sleepingUntil_.reset();
            continue;  // the deadline may have moved or gone meanwhile
        }
        deadline_.reset();
        lock.unlock();
        action_();
        lock.lock();
    }
}

}  // namespace data
