/*
 * Lets the user act on pairs of files found to be duplicates, through menu actions on the open
 * check list and a final delete of the ticked rows. In a row, From is the original and To the
 * duplicate, and the swaps exchange the two. The menu actions look up the open list when they are
 * chosen, so they do nothing once no list is open. Both ways of deleting meet in DeleteAsked,
 * which asks, deletes and reports; the menu actions then refresh the list, while the final step
 * gives a sound and speech.
 */
#include "kestrel/tools/DuplicateResults.h"

#include <memory>
#include <string>
#include <utility>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/tools/core/DuplicatesEditor.h"

namespace kestrel {

namespace {

// The open check list's model and its current row; none without a list or a current row.
struct ListRow {
    std::shared_ptr<FileConfirmationModel> model;
    // Shared with the list, so the row stays valid while a question is open.
    std::shared_ptr<FileConfirmation> row;
};

// A row is set only together with its model, so callers need to test just the row. The index is
// checked at both ends because a view may have no current row, which gives -1.
ListRow CurrentListRow() {
    ListRow found{CurrentFileConfirmationModel(), nullptr};
    if (!found.model || !found.model->view) return found;
    const int index = found.model->view->CurrentIndex();
    if (index >= 0 && index < found.model->RowCount())
        found.row = found.model->files[static_cast<std::size_t>(index)];
    return found;
}

// Negative indexes are dropped before the cast, which would turn -1 into a huge row number.
// Without a view the result is empty.
std::vector<std::size_t> SelectedRows(const FileConfirmationModel& model) {
    std::vector<std::size_t> rows;
    if (model.view)
        for (int index : model.view->SelectedIndexes())
            if (index >= 0) rows.push_back(static_cast<std::size_t>(index));
    return rows;
}

void OpenWithShell(const std::string& path) {
    // The outcome of the shell call is ignored; an empty path, as from a row with one side blank,
    // opens nothing.
    if (!path.empty()) (void)FileShellExecute(nullptr, "open", path);
}

void PlayDone(const DuplicateResultPlace& place) {
    place.speech.SoundAssist(place.doneSound);
}

// Asks, then deletes what still may go and names what stayed; true when the user said yes.
bool DeleteAsked(const DuplicateResultPlace& place, const FileConfirmations& rows,
                 const std::vector<TwinDelete>& deletes, const std::string& firstLine,
                 const char* logTitle) {
    std::vector<std::string> paths;
    for (const TwinDelete& item : deletes)
        paths.push_back(item.path);
    // The question carries the paths themselves, so the user sees what is about to go before
    // agreeing.
    if (!place.asker.Confirm(DeleteQuestion(firstLine, paths))) return false;
    const RemoveFile remove = MirrorRemover(place.tree);
    const auto reader = NewDiskReader();
    // Takes the rows as well as the deletes, since judging whether a file may go needs the other
    // file of its row. What it returns are the files that stayed.
    const auto kept = CarryOutDeletes(rows, deletes, place.options.byContent, *reader,
                                      [&remove, logTitle](std::string_view path) {
                                          // Logged just before the removal is tried, so an entry
                                          // tells of an attempt and not of a success. The menu
                                          // actions pass no title and log nothing.
                                          if (logTitle) data::Log(logTitle, path);
                                          return remove(path);
                                      });
    if (const std::string note = KeptNote(kept); !note.empty()) place.asker.Note(note);
    // True even if some files were kept: callers use it to learn that the list may have changed.
    return true;
}

void DeleteSelected(const DuplicateResultPlace& place, bool originals) {
    auto model = CurrentFileConfirmationModel();
    if (!model) return;
    // The flag chooses which side of the selected rows goes: the originals or the duplicates.
    const auto deletes = SelectedDeletes(model->files, SelectedRows(*model), originals);
    if (deletes.empty()) return;
    const std::string firstLine = "WARNING! Do you want to proceed with permanent delete of " +
                                  std::to_string(deletes.size()) +
                                  (originals ? " originals:" : " duplicates:");
    // The list is rebuilt only after a yes; a refusal has changed nothing.
    if (DeleteAsked(place, model->files, deletes, firstLine, nullptr)) model->ResetRows();
}

void DeleteByDirectory(const DuplicateResultPlace& place) {
    const ListRow current = CurrentListRow();
    if (!current.row) return;
    const auto names = current.model->CurrentDirNames(false);
    if (names.empty()) return;
    const Selection answer =
        place.asker.Select("Delete duplicates in which directory", names, names.front(), true);
    // A blank answer ends the action before a directory prefix is made from it, so it can't choose
    // files to delete.
    if (data::IsBlank(answer.answer)) return;
    const auto deletes = DeletesUnder(current.model->files, ConfirmationDirPrefix(answer.answer));
    if (deletes.empty()) return;
    const std::string firstLine = "WARNING! Do you want to proceed with permanent delete of " +
                                  std::to_string(deletes.size()) + " files:";
    if (DeleteAsked(place, current.model->files, deletes, firstLine, nullptr))
        current.model->ResetRows();
}

void SwapFiles() {
    auto model = CurrentFileConfirmationModel();
    if (!model) return;
    for (std::size_t index : SelectedRows(*model)) {
        if (index >= model->files.size()) continue;
        // The reference changes the list's own row. A row with From "a\x.txt" and To "b\x.txt"
        // becomes the reverse, so "Delete duplicate file" would then aim at "a\x.txt".
        FileConfirmation& row = *model->files[index];
        std::swap(row.From, row.To);
    }
    model->ResetRows();
}

void SwapDirs(const DuplicateResultPlace& place) {
    const ListRow current = CurrentListRow();
    if (!current.row) return;
    const auto names = current.model->CurrentDirNames(false);
    // With no directories to offer, the answer stays empty and takes the same "No swap" path as a
    // blank one.
    const Selection answer = names.empty()
                                 ? Selection{}
                                 : place.asker.Select("Which directory is at the WRONG side", names,
                                                      names.front(), true);
    if (data::IsBlank(answer.answer) || !data::DirExists(answer.answer)) {
        place.speech.SpeakAssist("No swap");
        return;
    }
    const std::string prefix = ConfirmationDirPrefix(answer.answer);
    // The current row settles which side counts as wrong: if its duplicate lies under the chosen
    // directory the flag is true, otherwise false.
    SwapDirSide(current.model->files, prefix, LiesUnder(current.row->To, prefix));
    current.model->ResetRows();
    PlayDone(place);
    place.speech.SpeakAssist("Swap done.");
}

}  // namespace

// Each action keeps a copy of place. Its references still lead to the same tree, asker and speech,
// so those must outlive the menu, while the delete switch and sound name stay as they were on
// creation.
std::vector<ConfirmationMenuItem> DuplicateResultMenu(const DuplicateResultPlace& place) {
    const auto open = [](bool original, bool folder) {
        return [original, folder] {
            const ListRow current = CurrentListRow();
            if (!current.row) return;
            // Refers into the row, which current keeps alive until the shell call is done.
            const std::string& path = original ? current.row->From : current.row->To;
            OpenWithShell(folder ? data::SplitPath(path).Folder : path);
        };
    };
    const bool deleting = place.deleteEnabled;
    return {
        {"Open original file", open(true, false), "display"},
        {"Open duplicate file", open(false, false), "display"},
        {"Swap original file <-> duplicate file", SwapFiles, "Left-right"},
        {"", {}},
        {"Open original directory", open(true, true), "folder"},
        {"Open duplicate directory", open(false, true), "folder"},
        {"Swap original directory <-> duplicate directory", [place] { SwapDirs(place); },
         "Left-right"},
        {"", {}},
        {"Delete original file", [place] { DeleteSelected(place, true); }, "delete", deleting},
        {"Delete duplicate file", [place] { DeleteSelected(place, false); }, "delete", deleting},
        {"Delete by directory", [place] { DeleteByDirectory(place); }, "delete", deleting},
        {"", {}},
    };
}

void ShowDuplicateResults(const FileConfirmations& pairs, const DuplicateResultPlace& place) {
    if (!RunFileConfirmation({place.tree, place.asker, place.gui, place.settings}, pairs,
                             "Confirm delete duplicate files", "original (keep file)",
                             "duplicate (delete file)", DuplicateResultMenu(place))) {
        return;
    }
    // With deleting locked the list served for viewing and swapping; the user hears the state of
    // the lock and the ticks have no effect.
    if (!place.deleteEnabled) {
        place.speech.SpeakAssist(DeleteStateSpeech(false));
        return;
    }
    data::DirTree& tree = place.tree;
    const bool byContent = place.options.byContent;
    // By name alone the two files may differ: the user decides on those.
    Asker& asker = place.asker;
    const auto deletes =
        TickedDeletes(pairs, [&tree, &asker, byContent](const FileConfirmation& row) {
            // Pairs made by content need no question here, as DeleteAsked passes byContent on to
            // the deleting step.
            if (byContent) return true;
            const data::File* original = tree.FindFile(row.From, false);
            const data::File* duplicate = tree.FindFile(row.To, false);
            // A tree entry counts only if its title equals the row's path exactly. Otherwise the
            // comparison might concern another file, so the user is asked instead.
            const bool found = original && duplicate && original->Title.View() == row.From &&
                               duplicate->Title.View() == row.To;
            if (found && data::IsIdenticalFile(original, duplicate)) return true;
            return asker.Confirm(NotIdenticalQuestion(row));
        });
    if (deletes.empty()) return;
    const std::string firstLine = "WARNING! Do you want to proceed with permanent delete of " +
                                  std::to_string(deletes.size()) + " duplicates";
    // A refusal ends quietly: sound and speech follow only a yes.
    if (!DeleteAsked(place, pairs, deletes, firstLine, "Delete file duplicate")) return;
    PlayDone(place);
    place.speech.SpeakAssist("Delete done");
}

}  // namespace kestrel
