#include "kestrel/shell/core/QueuePoster.h"

#include <thread>
#include <utility>

#include "data/SingleThreaded.h"

namespace kestrel {

bool QueuePoster::Post(std::function<void()> action) {
    {
        std::lock_guard lock(mutex_);
        if (quit_) {
            return false;
        }
        queue_.push_back(std::move(action));
    }
    changed_.notify_all();
    return true;
}

void QueuePoster::Run() {
    data::SetGuiThreadId(std::this_thread::get_id());
    struct Ending {
        QueuePoster* poster;
        ~Ending() { poster->End(); }
    } ending{this};
    for (;;) {
        std::function<void()> action;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (quit_) {
                return;
            }
            action = std::move(queue_.front());
            queue_.pop_front();
        }
        action();
    }
}

void QueuePoster::Quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
}

bool QueuePoster::Active() const {
    std::lock_guard lock(mutex_);
    return !quit_;
}

void QueuePoster::End() {
    std::deque<std::function<void()>> unrun;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        unrun.swap(queue_);
    }
    // Destroyed outside the lock: a waiting GUI call learns here that its action will not run.
    unrun.clear();
    changed_.notify_all();
    // The thread may end now, and a later thread may get its id.
    data::SetGuiThreadId(std::thread::id());
}

}  // namespace kestrel
