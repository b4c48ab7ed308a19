#pragma once
// Where the areas built elsewhere plug into the main window: each hook is set before the window
// is built by the area that provides it; one left empty gives the stand-in named beside it (most
// show the "Not Implemented Yet." note, as unfinished menu entries do).

#include <functional>

#include "gui/core/container.h"
#include "gui/core/menu.h"

namespace kestrel {

struct AreaHooks {
    // Side panes: the folder tree and the file table (stand-in: an empty pane).
    std::function<void(gui::ContainerBase&parent)> DirTreeView, FileTableView;
    // Menus built by their areas: the Speak menu whole, the Run menu's entries (the program
    // shortcuts) into the menu given; a menu without its hook, or a Speak menu that could not be
    // made, is left out of the bar.
    std::function<gui::MenuPtr()> SpeakMenu;
    std::function<void(gui::Menu& menu)> ProgramMenuItems;
    // The Speak menu's check marks and the clipboard reader (stand-in: nothing).
    std::function<void()> CheckSpeechSettings;
    // About ▸ "Weather" (stand-in: the "Not Implemented Yet." note).
    std::function<void()> RunWeather;
};

// The program's hooks; set them on the GUI thread before the main window is built.
AreaHooks& Hooks();

}  // namespace kestrel
