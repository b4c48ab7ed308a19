/*
 * Runs the saved search and rename jobs and opens the disk usage of a chosen folder. ManageSearch
 * and ManageRename show the job dialog, whose button calls RunSearchJob or RunRenameJob. Each of
 * these passes its result from the first progress task to the check list and on to the second
 * task. Closing a progress window lets the function return while its task still runs, so tasks
 * share their results through shared pointers, copy the job and rows, and refer only to the
 * context's long-lived mirror and asker.
 */
#include "kestrel/tools/FileTools.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/ProgressWindow.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Progress.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/FileConfirmationDialog.h"
#include "kestrel/tools/core/ToolJobRuns.h"

namespace kestrel {

namespace {

constexpr auto kExpected = std::chrono::seconds(30);
constexpr const char* kNothingFound = "No files found that match the given search criteria";

// Null for a mirror without roots; the count is tested first so that RootAt is not asked for a
// root that does not exist.
const data::Dir* FirstDrive(data::DirTree& tree) {
    return tree.RootCount() > 0 ? tree.RootAt(0) : nullptr;
}

// A closed progress window: the job runs on, the user hears that the wait ended.
bool Canceled(Assist& speech) {
    // ShowProgress has returned by now, so a job that is still busy means its window was closed
    // early. A finished job gives false and says nothing.
    if (!ProgressBusy()) return false;
    speech.Speak("canceled");
    return true;
}

void NoteWhenSome(Asker& asker, const std::optional<std::string>& note) {
    if (note) asker.Note(*note);
}

}  // namespace

void OpenBatchForEdit(const std::string& path) {
    const std::string editor = ResolveProgramPath("edit");
    if (editor.empty()) return;
    (void)StartProgram(editor, {path});
}

void RunSearchJob(const AreaContext& context, const DirSearch& search) {
    data::DirTree& tree = context.files;
    Asker& asker = context.asker;
    // The outer pointer is a slot held by both this function and the task. If the window is closed
    // early, the task still has somewhere to put its result after this function has returned.
    auto walked = std::make_shared<std::shared_ptr<SearchRun>>();
    ShowProgress(context.settings, "Manage search", "Searching files", kExpected,
                 [&tree, search, walked] {
                     *walked = RunSearch(
                         tree, search, [](int found) { ProgressUpdate("Search files", found, 0); });
                 });
    // This has to come before *walked is read, as a task that still runs may be writing it.
    if (Canceled(context.speech)) return;
    if (!*walked || (*walked)->files.empty()) {
        asker.Note(kNothingFound);
        return;
    }
    // The rows are shared objects, so the ticks made in the list are seen by the step, which gets
    // a copy of the container only.
    const FileConfirmations rows = FoundRows((*walked)->files);
    if (!RunFileConfirmation({tree, asker, context.gui, context.settings}, rows,
                             "Found " + std::to_string(rows.size()) + " files", "File name", "",
                             {})) {
        return;
    }
    const std::string topPath = (*walked)->top->Title.Str();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    ShowProgress(context.settings, "Manage search", "Process files", kExpected,
                 [&tree, &asker, search, rows, topPath, stop] {
                     const RenameStepResult done =
                         RunSearchStep(rows, search, *stop, [](int number, int total) {
                             ProgressUpdate("Process files", number, total);
                         });
                     // Without command lines there is no batch file to write, and the folders are
                     // not tidied either.
                     if (done.batchLines.empty()) return;
                     NoteWhenSome(asker, FinishBatch(search, done.batchLines, OpenBatchForEdit));
                     TidyOnDisk(tree, done.sourceDirs, topPath);
                 });
    (void)Canceled(context.speech);
}

void RunRenameJob(const AreaContext& context, const DirRename& rename) {
    data::DirTree& tree = context.files;
    Asker& asker = context.asker;
    auto planned = std::make_shared<RenameRun>();
    ShowProgress(context.settings, "Manage rename", "Searching files to rename", kExpected,
                 [&tree, rename, planned] {
                     *planned = PlanRenameRun(
                         tree, rename, [](int found) { ProgressUpdate("Search files", found, 0); });
                 });
    // As in the search, the plan may be read only once its task is known to have ended.
    if (Canceled(context.speech)) return;
    // A refusal is looked at before the count, so that a refused job shows its own reason and not
    // the note that nothing was found.
    if (planned->refusal) {
        asker.Note(*planned->refusal);
        return;
    }
    // The test is on the files found, not on the rows, so a plan that found files but made no rows
    // still goes on to the list.
    if (planned->found == 0) {
        asker.Note(kNothingFound);
        return;
    }
    const FileConfirmations rows = planned->rows;
    if (!RunFileConfirmation({tree, asker, context.gui, context.settings}, rows,
                             "Confirm rename " + std::to_string(rows.size()) + " files",
                             "Old file name", "New file name", {})) {
        return;
    }
    // Closing the window stops the step before its next file.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    const std::string topPath = planned->topPath;
    ShowProgress(
        context.settings, "Manage rename", "Renaming files", kExpected,
        [&tree, &asker, rename, rows, topPath, stop] {
            const char* action = rename.ChangeTo.Copy ? "Copying files" : "Renaming files";
            const RenameStepResult done = RunRenameStep(
                rows, rename, DocumentOperations(), *stop,
                [action](int number, int total) { ProgressUpdate(action, number, total); });
            // A failure ends the task here, before the batch file and the tidying; the note names
            // the row that failed.
            if (done.failure) {
                data::Log("RenameTableModel.Run", done.failureNote);
                asker.Note(done.failureNote);
                return;
            }
            // A job with command lines gets its batch file and no tidying. Only a job that moved
            // or copied the files itself may tidy the source folders, and only when TidyAllowed
            // agrees.
            if (!done.batchLines.empty()) {
                NoteWhenSome(asker, FinishBatch(rename.Search, done.batchLines, OpenBatchForEdit));
            } else if (done.TidyAllowed(rename)) {
                TidyOnDisk(tree, done.sourceDirs, topPath);
            }
        });
    // Canceled is not used here because the stop flag must be set before the word is spoken: once
    // the user hears "canceled", at most the file in hand may still be finished.
    if (ProgressBusy()) {
        stop->store(true);
        context.speech.Speak("canceled");
    }
}

void ManageDiskUsage(const AreaContext& context, GotoPath gotoPath, const DialogStarted& started) {
    const std::string answer = context.asker.Dir("Select top directory to show disk usage", "");
    if (data::IsBlank(answer)) return;
    if (data::Dir* dir = context.files.GetByName(answer))
        DisplayGatheredTotal(context, dir, 0, started, std::move(gotoPath));
}

data::Status ManageSearch(FileToolsPlace place, bool forFolder, const ToolDialogStarted& started) {
    const AreaContext& context = place.context;
    // The dialog lives only for this call, so its callback may hold the caller's context by
    // reference.
    ToolJobDialog<DirSearch> dialog(
        context.settings.Manage.DirSearchs, place.current, forFolder, FirstDrive(context.files),
        context, [&context](const DirSearch& search) { RunSearchJob(context, search); });
    return dialog.Run(started);
}

data::Status ManageRename(FileToolsPlace place, bool forFolder, const ToolDialogStarted& started) {
    const AreaContext& context = place.context;
    ToolJobDialog<DirRename> dialog(
        context.settings.Manage.DirRenames, place.current, forFolder, FirstDrive(context.files),
        context, [&context](const DirRename& rename) { RunRenameJob(context, rename); });
    return dialog.Run(started);
}

}  // namespace kestrel
