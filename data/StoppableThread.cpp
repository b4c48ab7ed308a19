/*
 * Carries a stop flag from the owner of a thread to its body through state shared by source and
 * tokens. RequestStop sets the flag under the mutex and wakes sleepers, and SleepFor tests it
 * under the same mutex. Stop then joins, so the body must look at its token to end early.
 */
#include "data/StoppableThread.h"

namespace data {

bool StopToken::StopRequested() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->stop;
}

bool StopToken::SleepFor(std::chrono::nanoseconds duration) const {
    if (!state_) {
        std::this_thread::sleep_for(duration);
        return true;
    }
    // The wait is cut in slices so that a lost notification costs at most one slice.
    const auto deadline = std::chrono::steady_clock::now() + duration;
    std::unique_lock lock(state_->mutex);
    while (!state_->stop) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return true;
        // A 250 ms sleep waits up to 100, 100 and 50 ms; the flag is tested again after each
        // wake-up, early ones included.
        const auto slice = std::min<std::chrono::steady_clock::duration>(
            deadline - now, std::chrono::milliseconds(100));
        state_->wake.wait_for(lock, slice);
    }
    return false;
}

StopSource::StopSource() : state_(std::make_shared<StopToken::State>()) {}

void StopSource::RequestStop() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
    }
    state_->wake.notify_all();
}

StoppableThread::StoppableThread(std::function<void(StopToken)> body)
    : ended_(std::make_shared<std::atomic<bool>>(false)),
      thread_([body = std::move(body), token = source_.Token(), ended = ended_] {
          // The thread holds its own token and `ended` pointer, so the StoppableThread object can
          // be moved while the body runs.
          body(token);
          ended->store(true);
      }) {}

StoppableThread& StoppableThread::operator=(StoppableThread&& other) {
    if (this != &other) {
        // Assigning over a joinable std::thread terminates the program, so the old body is stopped
        // and joined first.
        Stop();
        source_ = std::move(other.source_);
        ended_ = std::move(other.ended_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

void StoppableThread::Stop() {
    // A moved-from object has no shared stop state left; returning here keeps its destructor from
    // reaching RequestStop.
    if (!thread_.joinable()) return;
    source_.RequestStop();
    thread_.join();
}

void StoppableThread::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace data
