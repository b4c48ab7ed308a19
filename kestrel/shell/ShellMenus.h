#pragma once
// The shell's entries of the main window's menus: the View menu's favourites, the Run menu of the
// settings' program shortcuts, and in the About menu the calculator, the maker's site, the software
// update and version, and the properties of the selected file, folder and disk. GUI thread.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "gui/core/menu.h"

namespace kestrel {

class Asker;
class KestrelSettings;
class Navigation;
class UpdateCheck;
struct AreaContext;

// Appends an entry for each program shortcut of the settings, as they are now.
void AddRunEntries(gui::Menu& run, KestrelSettings& settings);

// Appends the View menu's favourite folders (F5 to F8), a separator and the favourite files (F9 to
// F12), each named by its path and hidden while blank as the settings are now; the path is read
// again when chosen. The settings and the navigation outlive the menu.
void AddFavouriteEntries(gui::Menu& view, KestrelSettings& settings, Navigation& navigation);

// Appends "Calculator"; the area outlives the menu.
void AddCalculatorEntry(gui::Menu& about, const AreaContext& area);

// What the program's About entries reach; each outlives the menu.
struct AboutProgramLinks {
    // Runs work on a task: the shell may take its time to open the site, and the menu does not
    // wait for it.
    std::function<void(std::function<void()>)> start;
    UpdateCheck& updates;
    Asker& asker;
    std::string_view website;  // the maker's site
};

// Appends "QVN" (the maker's site), "Update software" and "Software version".
void AddProgramEntries(gui::Menu& about, AboutProgramLinks links);

// What the properties entries show.
struct PropertiesLinks {
    std::function<std::string()> file;    // the current file; empty: none
    std::function<std::string()> folder;  // the current folder; empty: none
    std::function<HWND()> owner;          // the sheets' owner window, null: none
};

// Appends "selected File", "selected Dir" and "selected Disk": the shell's properties sheet of
// each, nothing when there is none.
void AddPropertiesEntries(gui::Menu& about, PropertiesLinks links);

}  // namespace kestrel
