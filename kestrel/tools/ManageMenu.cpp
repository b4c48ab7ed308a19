/*
 * Fills two sub-menus of the File menu, tying each entry to a handler that opens a tool's dialog,
 * the help or a note. The handlers run long after the building call has returned, so they copy the
 * window's callbacks and hold the area by reference, which is why the area must outlive the menu.
 * Nothing is opened or looked up while the menus are built.
 */
#include "kestrel/tools/ManageMenu.h"

#include <string>
#include <utility>

#include "data/Dir.h"
#include "data/Must.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/Tool.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/tools/BackupDialog.h"
#include "kestrel/tools/DuplicatesDialog.h"
#include "kestrel/tools/FileTools.h"
#include "kestrel/tools/PhotographsDialog.h"

namespace kestrel {
namespace {

// A file tool's dialog from the Manage menu, over the current folder; a dialog that can't be
// built is a fault of the program.
void ManageFileTool(const AreaContext& area, const std::string& current,
                    data::Status (*manage)(FileToolsPlace, bool, const ToolDialogStarted&)) {
    // An empty path means no current folder and gives the tool a null directory, so ExistingDir is
    // asked only about a real path.
    data::Must(
        manage({area, current.empty() ? nullptr : area.files.ExistingDir(current)}, false, {}));
}

}  // namespace

void AddManageMenu(gui::Menu& file, const AreaContext& area, const ManageMenuLinks& links) {
    auto manage = AddSubMenu(file, "&Manage", "harddisk");
    // Copied because `links` may be gone by the time an entry is clicked; a handler that held the
    // reference would dangle.
    const auto show = links.show;
    AddMenuItem(
        *manage, "&Photographs",
        [&area, show] {
            // The photograph dialog reports folders only, so its one-argument callback is adapted
            // to `show` with isDir set to true.
            data::Must(
                ManagePhotographs(area, [show](const std::string& dir) { show(dir, true); }));
        },
        "photo");
    // `folder` is called at the click, so the search starts in the folder that is current then,
    // not the one current when the menu was built.
    AddMenuItem(
        *manage, "&Search",
        [&area, folder = links.folder] { ManageFileTool(area, folder(), ManageSearch); }, "filter");
    AddMenuItem(
        *manage, "&Rename",
        [&area, folder = links.folder] { ManageFileTool(area, folder(), ManageRename); }, "rename");
    AddMenuItem(
        *manage, "&Backup", [&area] { data::Must(ManageBackups(area)); }, "copy");
    AddMenuItem(
        *manage, "&Duplicates", [&area] { data::Must(ManageDuplicates(area)); }, "cut");
    AddMenuItem(
        *manage, "Disk &Usage", [&area, show] { ManageDiskUsage(area, show); }, "harddisk");
    AddSeparator(*manage);
    AddMenuItem(
        *manage, "Help", [&area] { ShowHelp(area, {"manage"}); }, "about");
}

void AddImportExportMenu(gui::Menu& file, const AreaContext& area) {
    auto port = AddSubMenu(file, "&Import/Export", "database");
    // The tool tree's own import and export, on the program's tools from their top.
    AddMenuItem(
        *port, "Import Tools",
        [&area] {
            // A fresh tree per click over the settings' own tools; it lives just as long as the
            // question that works on it.
            ToolTree tools(area.settings.Help);
            (void)ImportToolAsked(tools, area.asker);
        },
        "import");
    AddMenuItem(
        *port, "Export Tools",
        [&area] {
            ToolTree tools(area.settings.Help);
            ExportToolAsked(tools, area.asker);
        },
        "export");
    AddSeparator(*port);
    // The entries whose feature is still to come: the "Not Implemented Yet." note.
    for (const char* kind : {"Bookings", "Post types", "Booking types", "Contacts", "Diary",
                             "Document types", "Label styles", "Note styles", "HTML styles"}) {
        // Nine kinds in two directions make 18 entries. The first letter of `way` picks the icon,
        // and the separator after each pair also sets off the Help entry below.
        for (const char* way : {"Import ", "Export "}) {
            AddMenuItem(
                *port, std::string(way) + kind, [&asker = area.asker] { NotImplementedYet(asker); },
                way[0] == 'I' ? "import" : "export");
        }
        AddSeparator(*port);
    }
    AddMenuItem(
        *port, "Help", [&area] { ShowHelp(area, {"import"}); }, "about");
}

}  // namespace kestrel
