#pragma once
// The file tools of the Manage menu and the folder tree: "Manage Search" and "Manage Rename"
// over the settings' saved jobs, and the runs of their buttons. A run walks and plans on the task
// of a progress window, shows its rows in the check list, then carries out the ticked ones on a
// second task. Each run keeps its own state, so a run whose window was closed early writes only
// its own. GUI thread only.

#include "data/Dir.h"
#include "data/Error.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/ManageRecords.h"
#include "kestrel/files/TotalsDialogs.h"
#include "kestrel/tools/ToolJobDialog.h"

namespace kestrel {

// Where the dialogs find their saved jobs, folders and services: the program context (its
// settings record, mirror, asker and speech), and the current folder (null: none).
struct FileToolsPlace {
    const AreaContext& context;
    data::Dir* current = nullptr;
};

// Manage ▸ Search; with `forFolder` the folder tree's "Search Files" on the current folder.
data::Status ManageSearch(FileToolsPlace place, bool forFolder,
                          const ToolDialogStarted& started = {});
// Manage ▸ Rename; with `forFolder` the folder tree's "Rename Files".
data::Status ManageRename(FileToolsPlace place, bool forFolder,
                          const ToolDialogStarted& started = {});

// Manage ▸ "Disk Usage": asks for the top folder and opens its disk usage, gathered afresh; a
// cancelled question or a folder on no drive opens nothing. `gotoPath` goes to a listed row.
void ManageDiskUsage(const AreaContext& context, GotoPath gotoPath,
                     const DialogStarted& started = {});

// The "Search" button: walk, check list, command step. Notes and speech go through the context's
// asker and speech, which outlive a task left running by a closed progress window.
void RunSearchJob(const AreaContext& context, const DirSearch& search);
// The rename button: plan, refusals, check list, moves or copies (or the command step).
void RunRenameJob(const AreaContext& context, const DirRename& rename);

// Opens a batch file in the program called "edit", found beside this program, in the system
// folders or in PATH's absolute folders (never in the working folder); nothing when there is none.
void OpenBatchForEdit(const std::string& path);

}  // namespace kestrel
