#pragma once
// The tools' entries of the main window's File menu: "Manage" (photographs, searches, renames,
// backups, duplicates, disk usage) and "Import/Export" (the tool tree's, and the entries still to
// come). GUI thread.

#include <functional>
#include <string>
#include <string_view>

#include "gui/core/menu.h"

namespace kestrel {

struct AreaContext;

// What the Manage entries reach of the window.
struct ManageMenuLinks {
    // The current folder, over which a search or rename starts; empty: none.
    std::function<std::string()> folder;
    // Goes to a folder (`isDir`) or a file the tools found.
    std::function<void(std::string_view path, bool isDir)> show;
};

// Append each sub-menu to `file`; the area outlives the menu.
void AddManageMenu(gui::Menu& file, const AreaContext& area, const ManageMenuLinks& links);
void AddImportExportMenu(gui::Menu& file, const AreaContext& area);

}  // namespace kestrel
