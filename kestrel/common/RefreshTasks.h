#pragma once
// A refresh that follows a burst of changes once, a moment after the last one.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "data/StoppableThread.h"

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
            task.Stop();
    }  // every task is joined here, before anything they use goes

    void Start() {
        tasks_.emplace_back([this](data::StopToken stop) {
            sleepers_.fetch_add(1);
            const bool slept = stop.SleepFor(delay_);
            if (sleepers_.fetch_sub(1) - 1 != 0) return;  // another change came meanwhile
            if (slept) post_();
        });
    }

  private:
    std::chrono::milliseconds delay_;
    std::function<void()> post_;
    std::atomic<std::int32_t> sleepers_{0};
    std::vector<data::StoppableThread> tasks_;
};

}  // namespace kestrel
