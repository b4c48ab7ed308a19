#pragma once
// A refresh that follows a burst of changes once, a moment after the last one.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrel {

// The refreshes of one dialog run: each change of the text starts a task that sleeps the delay;
// only the task that finds no later change waiting posts the refresh. The tasks end early, and are
// joined, when the run ends.
class RefreshTasks {
  public:
    RefreshTasks(std::chrono::milliseconds delay, std::function<void()> post)
        : delay_(delay), post_(std::move(post)) {}
    ~RefreshTasks() {
        for (auto& task : tasks_)
            task.request_stop();
        wake_.notify_all();
    }  // the tasks are joined here, before anything they use goes

    void Start() {
        tasks_.emplace_back([this](std::stop_token stop) {
            sleepers_.fetch_add(1);
            {
                std::unique_lock lock(lock_);
                wake_.wait_for(lock, stop, delay_, [] { return false; });
            }
            if (sleepers_.fetch_sub(1) - 1 != 0) return;  // another change came meanwhile
            if (!stop.stop_requested()) post_();
        });
    }

  private:
    std::chrono::milliseconds delay_;
    std::function<void()> post_;
    std::atomic<std::int32_t> sleepers_{0};
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::vector<std::jthread> tasks_;
};

}  // namespace kestrel
