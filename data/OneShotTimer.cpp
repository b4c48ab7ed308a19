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
    {
        std::lock_guard lock(mutex_);
        deadline_ = std::chrono::steady_clock::now() + delay;
    }
    wake_.notify_all();
}

void OneShotTimer::Stop() {
    {
        std::lock_guard lock(mutex_);
        deadline_.reset();
    }
    wake_.notify_all();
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
            wake_.wait_until(lock, deadline);
            continue;  // the deadline may have moved or gone meanwhile
        }
        deadline_.reset();
        lock.unlock();
        action_();
        lock.lock();
    }
}

}  // namespace data
