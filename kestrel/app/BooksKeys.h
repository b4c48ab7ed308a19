#pragma once
// The books' key handler of the main window and of the folder tree, and the monitor that shows
// or hides the bookings pane as the current folder settles in or outside books.

#include <chrono>
#include <cstdint>
#include <memory>

#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

class BooksPaneMonitor;
struct ProgramContext;

// A key released: Backspace and the browser's Back key go to the folder before (the Explorer's
// back step of the context's panes); Ctrl+Alt+Shift+O opens the period maintenance menu. GUI
// thread.
void OnBooksKeyUp(ProgramContext& context, std::uint16_t key);

// Starts the bookings pane's monitor over the context's current folder, on the context's grid
// (booksPaneTick); it stops when the result goes.
std::unique_ptr<BooksPaneMonitor> StartBooksPaneMonitor(ProgramContext& context);

}  // namespace kestrel
