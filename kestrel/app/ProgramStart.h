#pragma once
// The program's entry and exit: the values fixed at start, the log, the choice between the edit
// window and the main window, the start-up around the main window and, once it has closed, the
// shutdown that saves every kind of data in a fixed order.

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Runs the program with the command-line words after the program path; returns the exit status.
int RunKestrel(std::string_view programPath, const std::vector<std::string>& arguments);

}  // namespace kestrel
