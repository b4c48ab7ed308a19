#pragma once
// The program's main window: side panes for folders, files and bookings beside the view area with
// its status line and the main tabs the areas hand it, the menu bar, and the started handler that
// finishes the start-up. Its widgets are the session's MainWindowParts (WindowParts.h).

#include "kestrel/app/WindowParts.h"

namespace kestrel {

struct ProgramContext;

// Builds the main window over the program's context and runs its loop until it closes. A fault in
// the build or the loop is recorded and shown outside debug mode, and the call returns as after a
// close.
void RunMainWindow(ProgramContext& context);

}  // namespace kestrel
