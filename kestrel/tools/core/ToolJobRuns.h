#pragma once
// The runs of the saved file jobs, apart from their windows: the rows the check list shows for a
// search's found files and for a rename's plan, the search's command step, the batch file written
// and handed to the editor (or a warning when it can't be written), and the tidy of the source
// folders on the disk. Each run keeps its own state; nothing here shows a window.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Dir.h"
#include "data/File.h"
#include "kestrel/common/core/ManageRecords.h"
#include "kestrel/files/core/FileConfirmation.h"
#include "kestrel/tools/core/RenameStep.h"
#include "kestrel/tools/core/SearchWalk.h"

namespace kestrel {

// One row per found file, in walk order, none ticked.
FileConfirmations FoundRows(const std::vector<data::File*>& files);

// The search's command step over the ticked rows not yet done: each marked done; with a command
// its lines filled for the row. A stop request ends it before the next row.
RenameStepResult RunSearchStep(const FileConfirmations& rows, const DirSearch& search,
                               const std::atomic<bool>& stopRequested,
                               const RenameProgress& progress = {});

// Hands a written batch file to the editor.
using OpenForEdit = std::function<void(const std::string& path)>;
// With lines: writes the job's batch file (the lines and "pause") and opens it. The warning note
// when the file can't be written, and then nothing is opened; none otherwise.
std::optional<std::string> FinishBatch(const DirSearch& search,
                                       const std::vector<std::string>& lines,
                                       const OpenForEdit& open);

// Removes the source folders left empty below the top folder (never the top folder or above)
// and re-reads the folder where the tidy stopped.
void TidyOnDisk(data::DirTree& tree, const std::vector<std::string>& sources,
                std::string_view topPath);

// The planning of a rename: the refusal note that ends it (patterns, then the plan), the number
// of files its search found and the planned rows, ticked.
struct RenameRun {
    std::optional<std::string> refusal;
    int found = 0;
    std::string topPath;
    FileConfirmations rows;
};
RenameRun PlanRenameRun(data::DirTree& tree, const DirRename& rename,
                        const SearchProgress& progress = {});

// The moves and copies of a rename on the program's file model (labels and comments follow).
RenameOperations DocumentOperations();

}  // namespace kestrel
