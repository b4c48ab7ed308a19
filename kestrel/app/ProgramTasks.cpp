#include "kestrel/app/ProgramTasks.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kestrel {
namespace {

std::mutex tasksLock;
std::vector<std::thread> tasks;

}  // namespace

void StartTask(std::function<void()> task) {
    std::lock_guard lock(tasksLock);
    tasks.emplace_back(std::move(task));
}

void JoinTasks() {
    std::vector<std::thread> started;
    {
        std::lock_guard lock(tasksLock);
        started.swap(tasks);
    }
    for (auto& task : started) {
        task.join();
    }
}

}  // namespace kestrel
