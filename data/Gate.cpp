#include "data/Gate.h"

#include <utility>

namespace data {

void Busy::Open(const Action& open) {
    ++waiting_;
    mutex_.lock();
    if (open_.load()) return;
    if (open) {
        try {
            open();
        } catch (...) {
            --waiting_;
            mutex_.unlock();
            throw;
        }
    }
    open_.store(true);
}

void Busy::Close(const Action& close) {
    // Whatever an action throws, the gate is left: the lock must not stay with a thread that
    // is gone from it.
    struct Leave {
        std::mutex& mutex;
        ~Leave() { mutex.unlock(); }
    } leave{mutex_};

    bool last = --waiting_ == 0;
    if (last) {
        if (Action idle = TakeIdleAction()) {
            idle();
            last = waiting_.load() == 0;  // someone who entered meanwhile keeps it open
        }
    }
    if (last) {
        open_.store(false);
        if (close) close();
    }
}

void Busy::OnIdle(Action action) {
    std::lock_guard lock(idleMutex_);
    onIdle_ = std::move(action);
}

Busy::Action Busy::TakeIdleAction() {
    std::lock_guard lock(idleMutex_);
    return std::exchange(onIdle_, nullptr);
}

}  // namespace data
