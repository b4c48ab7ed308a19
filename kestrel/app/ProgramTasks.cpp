/*
 * Collects the thread of each started task under one lock and joins them outside it.
 */
#include "kestrel/app/ProgramTasks.h"

#include <utility>

namespace kestrel {

void ProgramTasks::Start(std::function<void()> task) {
    std::lock_guard lock(lock_);
    started_.emplace_back(std::move(task));
}

void ProgramTasks::Join() {
    // Taken out first, so a task calling Start during the wait can't deadlock; its thread is left
    // for the next Join.
    std::vector<std::thread> started;
    {
        std::lock_guard lock(lock_);
        started.swap(started_);
    }
    for (auto& task : started) {
        task.join();
    }
}

std::function<void(std::function<void()>)> ProgramTasks::Spawner() {
    return [this](std::function<void()> task) { Start(std::move(task)); };
}

}  // namespace kestrel
