#pragma once
// How an area moves the program to what it shows: to a folder (opened in the tree or not), a file
// or a main tab, and the status line told again. The program implements it over its current
// folder and file and its main window; an area reaches it through the program context it is
// given, never through a hook of its own.

#include <string_view>

namespace kestrel {

class Navigation {
  public:
    virtual ~Navigation() = default;

    // Makes an existing folder current, with no current file; nothing for a missing folder or
    // the current one. Any thread: the screens follow on the GUI thread.
    virtual void GotoDir(std::string_view path) = 0;
    // GotoDir, and the folder's node opened in the folder tree so that its subfolders show (also
    // when the folder is current already). Any thread.
    virtual void GotoDirExpanded(std::string_view path) = 0;
    // Makes an existing file current, its folder first; a trailing "!" marks a file opened
    // outside. Nothing for a missing file. Any thread.
    virtual void GotoFile(std::string_view path) = 0;
    // Shows the main tab of that name: the page name its area's row hands the window (its title
    // when the row names none). Nothing for a tab the window does not have. GUI thread.
    virtual void ShowTab(std::string_view name) = 0;
    // Describes the current main tab on the status line again. Any thread.
    virtual void UpdateStatus() = 0;
};

}  // namespace kestrel
