/*
 * Picks the photographs to import, decides for each whether it is stored, left alone or reported
 * as an old original, and carries out the stores and deletes. SelectPhotographs walks the import
 * folder; Plan then takes its files one at a time and only decides, while StorePhotograph does the
 * disk work. Each store must be carried out before the next Plan call, because the planner looks
 * on disk for the targets it handed out earlier. Those targets, the gathered storage files and the
 * folder of the last identical copy are carried from one Plan call to the next.
 */
#include "kestrel/tools/core/PhotoPlanner.h"

#include <memory>

#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/files/core/FileOperations.h"
#include "kestrel/tools/core/PhotoImport.h"

namespace kestrel {

namespace {

// Cancelling ends the walk but keeps what was gathered so far, so the caller must look at `cancel`
// itself to tell a partial selection from a whole one.
void SelectBelow(data::Dir& dir, const data::Time& since, const data::Time& until,
                 const std::atomic<bool>& cancel, bool readExif, PhotoSelection& selection) {
    if (cancel.load() || !dir.Exists()) return;
    dir.Refresh(0);
    for (data::File* file : dir.Files()) {
        if (cancel.load()) return;
        if (!file->Exists() || !InPhotoWindow(PhotographFileYMD(file, readExif).time, since, until))
            continue;
        selection.photos.push_back(file);
        selection.totalSize += file->Size();
    }
    for (data::Dir* sub : dir.SubDirs()) {
        if (!sub->IsLink())
            SelectBelow(*sub, since, until, cancel, readExif, selection);  // may loop
    }
}

// The name part goes through the path comparison, so IMG_20230517_2 matches img_20230517_2, while
// the extensions must be equal exactly as the records hold them.
bool SameName(const data::File& a, const data::File& b) {
    return data::PathEqualID(a.ID.View(), b.ID.View()) && a.Ext.View() == b.Ext.View();
}

}  // namespace

PhotoSelection SelectPhotographs(data::Dir& import, const data::Time& since,
                                 const data::Time& until, const std::atomic<bool>& cancel,
                                 bool readExif) {
    PhotoSelection selection;
    SelectBelow(import, since, until, cancel, readExif, selection);
    return selection;
}

// Tests run from cheap to dear: existence and size, then the name, then the place, and the bytes
// last. Null means that no candidate passed them all.
data::File* PhotoPlanner::IdenticalStored(const std::vector<data::File*>& candidates,
                                          data::File& photo) {
    const std::string importPrefix = ConfirmationDirPrefix(importDir_);
    for (data::File* candidate : candidates) {
        // What IsIdenticalFile refuses at once is left before the names are folded and compared.
        if (candidate == &photo || !candidate->Exists() || candidate->Size() != photo.Size())
            continue;
        if (!SameName(*candidate, photo)) continue;
        const std::string path = candidate->Title.Str();
        if (LiesUnder(path, importPrefix)) continue;
        if (data::IsIdenticalFile(candidate, &photo)) return candidate;
    }
    return nullptr;
}

data::File* PhotoPlanner::StoredRecord(const std::string& target) {
    // The folder is missing when the store that should have made it failed; such a target simply
    // yields no record.
    data::Dir* folder = tree_.ExistingDir(data::SplitPath(target).Folder);
    if (folder == nullptr) return nullptr;
    folder->Refresh(0);
    data::File* held = tree_.FindFile(target, false);
    return held && held->Exists() && held->Title.View() == target ? held : nullptr;
}

// The first call for an extension walks the storage; later ones only add the planned targets of
// the size asked for. The reference stays valid because map nodes don't move, but a later call for
// the same extension and size may append to the list.
const std::vector<data::File*>& PhotoPlanner::StoredOfSize(const data::File& photo) {
    auto [at, gathered] = storedByExt_.try_emplace(photo.Ext.Str());
    StoredFiles& stored = at->second;
    if (gathered) {
        for (data::File* file : storage_.FindFiles("", photo.Ext.View(), true))
            stored.bySize[file->Size()].push_back(file);
    }
    // Makes an empty list for a size not seen before, so that planned copies have a place to go.
    std::vector<data::File*>& files = stored.bySize[photo.Size()];
    if (const auto planned = stored.plannedBySize.find(photo.Size());
        planned != stored.plannedBySize.end()) {
        for (const std::string& target : planned->second)
            if (data::File* copy = StoredRecord(target)) files.push_back(copy);
        // Dropped once looked up, so no copy is listed twice. A target whose file isn't there at
        // this moment is not asked for again.
        stored.plannedBySize.erase(planned);
    }
    return files;
}

// Leaves `store` and `countsHandled` false: the photograph is neither stored nor counted by this
// path.
PhotoDecision PhotoPlanner::StoredAlready(PhotoDecision decision, data::File& copy) {
    lastIdenticalDir_ = copy.Parent;
    decision.oldOriginal = true;
    decision.twin = copy.Title.Str();
    return decision;
}

// The order matters: a taken target settles the matter first, then the folder of the last
// identical copy is tried, then the wider searches, and only when these find nothing is the
// photograph stored.
PhotoDecision PhotoPlanner::Plan(data::File& photo) {
    PhotoDecision decision;
    decision.target =
        PhotoTargetPath(storage_.Title.View(), photo.Title.View(),
                        PhotographFileYMD(&photo, readExif_), photo.ID.View(), photo.Ext.View());
    // A target of that name: never overwritten; offered only when it holds the same bytes. A
    // folder holding the path is no stored photograph: the store fails and says so.
    if (data::FileExists(decision.target)) {
        decision.countsHandled = true;
        // Stored by an earlier run, perhaps after the mirror last listed the folder.
        if (data::Dir* folder = tree_.ExistingDir(data::SplitPath(decision.target).Folder))
            folder->Refresh(0);
        data::File* held = tree_.FindFile(decision.target, false);
        // The record must spell the path exactly like the target; otherwise the photograph stays
        // without a twin and is not offered for delete.
        if (held && held->Title.View() == decision.target && data::IsIdenticalFile(&photo, held)) {
            decision.oldOriginal = true;
            decision.twin = decision.target;
        }
        return decision;
    }
    if (lastIdenticalDir_) {
        for (data::File* file : lastIdenticalDir_->Files()) {
            if (!file->Exists() || !SameName(*file, photo)) continue;
            if (data::IsIdenticalFile(&photo, file)) return StoredAlready(decision, *file);
            return decision;
        }
    }
    if (noDoubles_) {
        // Only a file of the same size can hold the same bytes: the storage is gathered once,
        // not walked again for every photograph.
        if (data::File* copy = IdenticalStored(StoredOfSize(photo), photo))
            return StoredAlready(decision, *copy);
    }
    // Runs with `noDoubles_` off too, so a copy among the similarly named records is still found
    // without gathering the storage.
    if (data::File* copy = IdenticalStored(tree_.FilesWithSimilarName(decision.target), photo))
        return StoredAlready(decision, *copy);
    decision.store = true;
    decision.countsHandled = true;
    // Kept as a path because no record exists until the store is done. StoredOfSize has already
    // gathered this extension by now, so the new file can't be in that first listing as well.
    if (noDoubles_)
        storedByExt_[photo.Ext.Str()].plannedBySize[photo.Size()].push_back(decision.target);
    return decision;
}

data::Status StorePhotograph(data::DirTree& tree, DocumentBatch& batch, std::string_view from,
                             std::string_view to, bool keepOriginal) {
    // Plan lets a folder at the target path through, since it tests for files only; it is refused
    // here, before any folder is made or the batch is touched.
    if (data::FileExists(to) || data::DirExists(to)) return data::Fail("the target is taken: ", to);
    if (!tree.MakeDirs(data::SplitPath(to).Folder))
        return data::Fail("can't make the folder of ", to);
    if (keepOriginal) {
        // A copy's result carries more than success or failure, so only its error is passed on.
        if (auto copied = batch.Copy(from, to); !copied) return data::Fail(copied.error());
        return {};
    }
    return batch.Move(from, to);
}

std::vector<KeptFile> DeleteOldOriginals(const std::vector<OldOriginal>& oldOriginals,
                                         DuplicateReader& reader, const RemoveFile& remove) {
    FileConfirmations rows;
    std::vector<TwinDelete> deletes;
    for (const OldOriginal& old : oldOriginals) {
        // `rows.size()` is read before the row is added, so it is the index of the row that
        // follows: 0 for the first original, 1 for the second.
        deletes.push_back({old.path, old.twin, rows.size()});
        rows.push_back(std::make_shared<FileConfirmation>(
            FileConfirmation{.From = old.path, .To = old.twin, .Confirmed = true}));
    }
    return CarryOutDeletes(rows, deletes, true, reader, remove);
}

// The number counts all the paths, also those that the cut to 40 lines leaves out.
std::string OldOriginalsQuestion(const std::vector<std::string>& paths) {
    return DeleteQuestion(
        "WARNING! Some files were already copied earlier.  Do you want to "
        "permanent delete these " +
            std::to_string(paths.size()) + " old originals?",
        paths);
}

}  // namespace kestrel
