#pragma once
// The main window's docked outside viewers: made with the View tab's sub-tabs, they are the
// program's view-tab starter while the window runs, and are asked to close when its run ends.
// GUI thread.

#include <windows.h>

#include "kestrel/shell/DockedViewers.h"

namespace kestrel {

// Makes the viewers over the View sub-tabs of the main window being built and installs them as
// the view-tab starter; the settings decide whether viewers dock or only start.
void StartViewTabs(gui::TabWidget& viewTabs, HWND mainWindow);
// Asks every viewer the program started to close (the clean-up removes their pages).
void CloseViewTabs();
// Takes the starter out and ends the viewers' clean-up; after CloseViewTabs, at the run's end.
void StopViewTabs();

// Places the selected viewer over its page and minimises the others (after a change of tab).
void ShowSelectedViewTabWindow();
// The main window was resized or moved: the selected viewer is placed again a moment later.
void ViewTabsResized();

// The viewers of the running main window, or null.
DockedViewers* ViewTabs();

}  // namespace kestrel
