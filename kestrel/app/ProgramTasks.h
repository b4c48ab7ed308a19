#pragma once
// Short background tasks of the program (the start-up greeting, opening the maker's web site, the
// Settings tab's checks): each runs on a thread of its own. The program owns one list of them and
// joins it before the process ends, after asking the tasks that can end early to do so; a list that
// goes joins what is still running.

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "data/StoppableThread.h"

namespace kestrel {

class ProgramTasks {
  public:
    ProgramTasks() = default;
    ProgramTasks(const ProgramTasks&) = delete;
    ProgramTasks& operator=(const ProgramTasks&) = delete;
    // A thread object destroyed while its task runs would end the process abruptly.
    ~ProgramTasks() { Join(); }

    // Any thread.
    void Start(std::function<void()> task);
    // Waits for every task started so far.
    void Join();
    // What a task that can end early looks at: requested once the program ends.
    [[nodiscard]] data::StopToken Stopping() const { return stop_.Token(); }
    // Asks such tasks to end, without waiting. Any thread.
    void RequestStop() { stop_.RequestStop(); }
    // Start, for the services that take a spawner; valid while the list lives.
    std::function<void(std::function<void()>)> Spawner();

  private:
    data::StopSource stop_;
    std::mutex lock_;
    std::vector<std::thread> started_;
};

}  // namespace kestrel
