#pragma once
// Carrying out a checked rename plan: each checked row not yet done is moved or copied, or, for a
// rename with a command, written as batch lines. Every move and copy first makes sure that no file
// has appeared at its target since the plan was made (the file operations replace one); the first
// failure ends the step. A stop request ends it before the next file.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "kestrel/common/core/ManageRecords.h"
#include "kestrel/files/core/FileConfirmation.h"
#include "kestrel/tools/core/RenamePlan.h"

namespace kestrel {

// The file operations the step uses (the file model's, in the program).
struct RenameOperations {
    std::function<data::Status(std::string_view from, std::string_view to)> move, copy;
    PathExistsTest exists;
};

struct RenameStepResult {
    std::vector<std::string> batchLines;  // with a command: the lines, "pause" not yet added
    std::vector<std::string> sourceDirs;  // the folders of the rows processed, each once
    std::optional<data::Error> failure;   // the move or copy that ended the step
    std::string failureNote;              // "Rename failed", From, To and the error, CR LF
    bool stopped = false;                 // a stop request ended the step early
    // The source folders may be tidied: files were moved, none failed and nothing was stopped.
    bool TidyAllowed(const DirRename& rename) const;
};

using RenameProgress = std::function<void(int number, int total)>;

RenameStepResult RunRenameStep(const FileConfirmations& rows, const DirRename& rename,
                               const RenameOperations& operations,
                               const std::atomic<bool>& stopRequested,
                               const RenameProgress& progress = {});

}  // namespace kestrel
