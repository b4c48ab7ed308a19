#pragma once
// Short background tasks of the program (the start-up greeting, opening the maker's web site):
// each runs on a thread of its own, and all are joined before the process ends.

#include <functional>

namespace kestrel {

void StartTask(std::function<void()> task);
// Waits for every task started so far.
void JoinTasks();

}  // namespace kestrel
