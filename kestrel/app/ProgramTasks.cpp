#include "kestrel/app/ProgramTasks.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kestrel {
namespace {

std::mutex tasksLock;
// Tasks still running when the process ends (a run that never reached JoinTasks) are waited for:
// a thread object destroyed while its task runs would end the process abruptly.
struct Tasks {
    std::vector<std::thread> started;
    ~Tasks() {
        for (auto& task : started) {
            if (task.joinable()) task.join();
        }
    }
};
Tasks tasks;

}  // namespace

void StartTask(std::function<void()> task) {
    std::lock_guard lock(tasksLock);
    tasks.started.emplace_back(std::move(task));
}

void JoinTasks() {
    std::vector<std::thread> started;
    {
        std::lock_guard lock(tasksLock);
        started.swap(tasks.started);
    }
    for (auto& task : started) {
        task.join();
    }
}

}  // namespace kestrel
