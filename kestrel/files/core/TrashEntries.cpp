/*
 * Moves files and folders to the recycle bin and words the questions asked about deleting them.
 * TrashAll first tries every entry that exists and gathers those the bin refused. It then asks one
 * question for all of these and deletes them for good only after a yes. The outcome separates
 * removed paths, kept paths and failure messages.
 */
#include "kestrel/files/core/TrashEntries.h"

#include "kestrel/common/core/Ask.h"

namespace kestrel {

namespace {

// A question lists this many paths at most; a longer list says how many more there are.
constexpr std::size_t kListedPathsShown = 12;

// An entry with neither a file nor a folder counts as missing, so TrashAll passes over it.
bool TrashEntryExists(const TrashEntry& entry) {
    return entry.file ? entry.file->Exists() : entry.dir && entry.dir->Exists();
}

// Whether the entry's trash deletes for good already (then a failure is no question of the bin).
bool TrashDeletesForGood(const TrashEntry& entry) {
    // A file follows the rules of the folder it lies in, a folder its own.
    const data::Dir* folder = entry.file ? entry.file->Parent : entry.dir;
    return folder && folder->Rules().PermanentDelete();
}

}  // namespace

std::string TrashEntry::Path() const {
    if (file) return file->Title.Str();
    return dir ? dir->Title.Str() : std::string();
}

std::string ListedPaths(const std::vector<std::string>& paths) {
    std::string lines;
    for (std::size_t i = 0; i < paths.size() && i < kListedPathsShown; ++i)
        lines += "\n[" + paths[i] + "]";
    // Thirteen paths give twelve lines and then "and 1 more".
    if (paths.size() > kListedPathsShown)
        lines += "\nand " + std::to_string(paths.size() - kListedPathsShown) + " more";
    return lines;
}

std::string DeleteDocumentsQuestion(const std::vector<std::string>& paths) {
    // front() needs at least one path; an empty list takes the plural wording with the count 0.
    if (paths.size() == 1) return "Delete document [" + paths.front() + "]";
    return "Delete " + std::to_string(paths.size()) + " documents" + ListedPaths(paths);
}

std::string DeleteForGoodQuestion(const std::vector<std::string>& paths, std::string_view reason) {
    const std::string what = paths.size() == 1
                                 ? "[" + paths.front() + "]"
                                 : std::to_string(paths.size()) + " entries" + ListedPaths(paths);
    return "The recycle bin cannot take " + what + "\n(" + std::string(reason) + ")\n" +
           (paths.size() == 1 ? "Delete it for good" : "Delete them for good");
}

TrashOutcome TrashAll(Asker& asker, const std::vector<TrashEntry>& entries) {
    TrashOutcome outcome;
    std::vector<const TrashEntry*> refused;
    std::vector<std::string> refusedPaths;
    std::string reason;
    for (const TrashEntry& entry : entries) {
        // An entry that is already gone is neither a failure nor listed as removed.
        if (!TrashEntryExists(entry)) continue;
        const std::string path = entry.Path();
        const data::Status trashed = entry.file ? entry.file->Trash() : entry.dir->Trash();
        // What counts is whether the entry is gone: if Trash() reports an error but nothing is
        // left, the path still goes to the removed ones.
        if (trashed || !TrashEntryExists(entry)) {
            outcome.removed.push_back(path);
            continue;
        }
        if (TrashDeletesForGood(entry)) {
            outcome.failures.push_back(trashed.error().Message());
            continue;
        }
        // The question has room for one reason, so the first refusal's message stands for all of
        // them.
        if (reason.empty()) reason = trashed.error().Message();
        // The pointer refers to the caller's vector, which is not changed here, so it stays valid
        // for the second loop.
        refused.push_back(&entry);
        refusedPaths.push_back(path);
    }
    if (refused.empty()) return outcome;
    // Asked once, after all entries were tried. A no stops only the deletion for good; what the
    // bin has already taken stays in removed.
    if (!asker.Confirm(DeleteForGoodQuestion(refusedPaths, reason))) {
        outcome.kept = std::move(refusedPaths);
        return outcome;
    }
    for (const TrashEntry* entry : refused) {
        const data::Status deleted = entry->file ? entry->file->Delete() : entry->dir->Delete();
        if (deleted) {
            outcome.removed.push_back(entry->Path());
        } else {
            // One failed deletion does not stop the loop; its message is kept and the next entry
            // is tried.
            outcome.failures.push_back(deleted.error().Message());
        }
    }
    return outcome;
}

}  // namespace kestrel
