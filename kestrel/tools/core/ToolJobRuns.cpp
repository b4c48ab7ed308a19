/*
 * Carries out the steps of a saved search or rename between its dialog and the disk. For a search,
 * FoundRows turns the found files into rows, RunSearchStep fills the command for the ticked ones,
 * and FinishBatch writes the collected lines. For a rename, PlanRenameRun checks the patterns,
 * walks and plans, DocumentOperations supplies the file actions, and TidyOnDisk clears folders
 * left empty. Problems come back as note texts for the caller to show.
 */
#include "kestrel/tools/core/ToolJobRuns.h"

#include <algorithm>
#include <memory>

#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/files/core/FileOperations.h"
#include "kestrel/tools/core/BatchText.h"
#include "kestrel/tools/core/RenamePlan.h"

namespace kestrel {

FileConfirmations FoundRows(const std::vector<data::File*>& files) {
    FileConfirmations rows;
    rows.reserve(files.size());
    for (const data::File* file : files) {
        // Path and size are copied, so a row does not hold on to the File node. Confirmed keeps
        // its default and the row starts unticked.
        rows.push_back(std::make_shared<FileConfirmation>(
            FileConfirmation{.From = file->Title.Str(), .Size = file->Size()}));
    }
    return rows;
}

RenameStepResult RunSearchStep(const FileConfirmations& rows, const DirSearch& search,
                               const std::atomic<bool>& stopRequested,
                               const RenameProgress& progress) {
    RenameStepResult result;
    const bool withCommand = !data::IsBlank(search.Command);
    // Counted before the loop, because the loop sets Done and a later count would shrink. With
    // three rows and the middle one unticked, progress reports 1/2 and 2/2.
    const int total = static_cast<int>(std::count_if(
        rows.begin(), rows.end(), [](const auto& row) { return row->Confirmed && !row->Done; }));
    int number = 0;
    for (const auto& row : rows) {
        if (!row->Confirmed || row->Done) continue;
        // Asked before the row is touched, so a row is either fully handled or left for a later
        // run. A request that arrives during the last row no longer sets `stopped`.
        if (stopRequested.load()) {
            result.stopped = true;
            break;
        }
        const std::string folder = data::SplitPath(row->From).Folder;
        // Keeps each folder once, in the order of first use.
        if (std::find(result.sourceDirs.begin(), result.sourceDirs.end(), folder) ==
            result.sourceDirs.end()) {
            result.sourceDirs.push_back(folder);
        }
        // Counts handled rows from 1, so skipped rows leave no gap in the numbers put into the
        // command.
        ++number;
        if (withCommand) {
            const auto lines =
                FillCommandLines(search.Command, SearchTemplateValues(number, row->From));
            result.batchLines.insert(result.batchLines.end(), lines.begin(), lines.end());
        }
        row->Done = true;
        if (progress) progress(number, total);
    }
    return result;
}

std::optional<std::string> FinishBatch(const DirSearch& search,
                                       const std::vector<std::string>& lines,
                                       const OpenForEdit& open) {
    // Without a command, or with no row handled, there is nothing to write and no empty batch file
    // appears.
    if (lines.empty()) return std::nullopt;
    const std::string path = BatchFilePath(search.Dir, search.Description);
    if (data::Status written = WriteBatchFile(path, lines); !written) {
        return data::JoinLines(
            {"!The batch file could not be written:", path, written.error().Message()});
    }
    if (open) open(path);
    return std::nullopt;
}

void TidyOnDisk(data::DirTree& tree, const std::vector<std::string>& sources,
                std::string_view topPath) {
    const std::string stopped = TidySourceFolders(
        sources, topPath,
        [](std::string_view path) {
            // A folder that can't be listed counts as not empty and is therefore kept.
            auto entries = data::ListDirectory(path);
            return entries && entries->empty();
        },
        [](std::string_view path) { return static_cast<bool>(data::RemovePath(path)); });
    // An empty path means there is no folder to read again.
    if (stopped.empty()) return;
    if (data::Dir* dir = tree.GetByName(stopped)) dir->Refresh(0);
}

RenameRun PlanRenameRun(data::DirTree& tree, const DirRename& rename,
                        const SearchProgress& progress) {
    RenameRun run;
    // The assignment is meant: a refusal is stored and tested in one go. Patterns come first
    // because they need no disk, so a bad one ends the run before the walk.
    if ((run.refusal = PatternRefusal(rename))) return run;
    const std::shared_ptr<SearchRun> found = RunSearch(tree, rename.Search, progress);
    run.found = static_cast<int>(found->files.size());
    // Nothing found is no refusal: the caller sees found, no rows and no note. `found` is set
    // before this return so it can be reported.
    if (found->top == nullptr || run.found == 0) return run;
    run.topPath = found->top->Title.Str();
    run.rows = PlanRenames(rename, run.topPath, found->files);
    // The rows stay in the result even when the plan is refused, so callers must look at `refusal`
    // before using them.
    run.refusal = PlanRefusal(
        run.rows, [&tree](std::string_view path) { return tree.IsTopDir(path); },
        [](std::string_view path) { return data::FileExists(path); });
    return run;
}

RenameOperations DocumentOperations() {
    RenameOperations operations;
    operations.move = [](std::string_view from, std::string_view to) {
        return MoveDocument(from, to);
    };
    operations.copy = [](std::string_view from, std::string_view to) -> data::Status {
        // The copy's result carries a value that the caller of the operation has no use for; only
        // success or the error is passed on.
        auto copied = CopyDocument(from, to);
        if (!copied) return data::Fail(copied.error());
        return {};
    };
    operations.exists = [](std::string_view path) { return data::FileExists(path); };
    return operations;
}

}  // namespace kestrel
