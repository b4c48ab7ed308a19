/*
 * Carries out a rename plan row by row, either through the given file operations or by collecting
 * batch lines. Each finished row is marked Done in the caller's shared rows, so a later call with
 * the same rows continues where this one ended. The result gathers the source folders and the
 * reason for an early end, from which TidyAllowed decides whether those folders may be cleaned up.
 */
#include "kestrel/tools/core/RenameStep.h"

#include <algorithm>

#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/tools/core/BatchText.h"

namespace kestrel {

bool RenameStepResult::TidyAllowed(const DirRename& rename) const {
    // Batch lines mean that the files have not been moved yet, and copies leave their sources in
    // place.
    return batchLines.empty() && !rename.ChangeTo.Copy && !failure && !stopped;
}

RenameStepResult RunRenameStep(const FileConfirmations& rows, const DirRename& rename,
                               const RenameOperations& operations,
                               const std::atomic<bool>& stopRequested,
                               const RenameProgress& progress) {
    RenameStepResult result;
    const bool withCommand = !data::IsBlank(rename.Search.Command);
    // Counted before the loop, because the loop sets Done and would shrink the total.
    const int total = static_cast<int>(std::count_if(
        rows.begin(), rows.end(), [](const auto& row) { return row->Confirmed && !row->Done; }));
    int number = 0;
    for (const auto& row : rows) {
        if (!row->Confirmed || row->Done) continue;
        if (stopRequested.load()) {
            result.stopped = true;
            break;
        }
        const std::string folder = data::SplitPath(row->From).Folder;
        if (std::find(result.sourceDirs.begin(), result.sourceDirs.end(), folder) ==
            result.sourceDirs.end()) {
            // Recorded before the operation, so the folder of a row that then fails is listed too.
            result.sourceDirs.push_back(folder);
        }
        ++number;
        if (withCommand) {
            const auto lines = FillCommandLines(rename.Search.Command,
                                                RenameTemplateValues(number, row->From, row->To));
            result.batchLines.insert(result.batchLines.end(), lines.begin(), lines.end());
        } else {
            data::Status done;
            if (!TargetIsFree(row->From, row->To, operations.exists)) {
                done = data::Fail(data::Error("the file already exists"));
            } else if (rename.ChangeTo.Copy) {
                done = operations.copy(row->From, row->To);
            } else {
                done = operations.move(row->From, row->To);
            }
            if (!done) {
                result.failure = done.error();
                result.failureNote =
                    data::JoinLines({"Rename failed", row->From, row->To, done.error().Message()});
                // Leaving before Done is set keeps the failed row open for another run.
                break;
            }
        }
        row->Done = true;
        if (progress) progress(number, total);
    }
    return result;
}

}  // namespace kestrel
