#pragma once
// The main window's docked outside viewers: made with the View tab's sub-tabs, they are the
// program's view-tab starter while the window runs, and are asked to close when its run ends.
// GUI thread.

#include <windows.h>

#include <memory>

#include "kestrel/shell/DockedViewers.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

// The viewers of one run of the main window; none before Start and after Stop. Made and ended
// with the program's session.
class ProgramViewTabs {
  public:
    ProgramViewTabs() = default;
    ~ProgramViewTabs();
    ProgramViewTabs(const ProgramViewTabs&) = delete;
    ProgramViewTabs& operator=(const ProgramViewTabs&) = delete;

    // Makes the viewers over the View sub-tabs of the main window being built and installs them
    // as the view-tab starter; the settings decide whether viewers dock or only start. A viewer
    // shown goes to the View tab through `navigation`.
    void Start(gui::TabWidget& viewTabs, HWND mainWindow, Navigation& navigation);
    // Asks every viewer the program started to close (the clean-up removes their pages).
    void Close();
    // Takes the starter out and ends the viewers' clean-up; after Close, at the run's end.
    void Stop();

    // Places the selected viewer over its page and minimises the others (after a change of tab).
    void ShowSelected();
    // The main window was resized or moved: the selected viewer is placed again a moment later.
    void Resized();

    // The viewers of the running main window, or null.
    DockedViewers* Viewers() const { return viewers_.get(); }

  private:
    // Shared with the starter, which may be called on another thread as the run ends.
    std::shared_ptr<DockedViewers> viewers_;
};

}  // namespace kestrel
