#pragma once
// The photograph import's run over the folder mirror: which photographs of the import folder fall
// in the date window, what becomes of each (stored, left because its target exists, or left as an
// old original because an identical copy is stored already), the store itself, and the delete of
// the old originals, each compared in full with its stored copy just before it goes. Runs on the
// import's task; the mirror's records are read there only.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Dir.h"
#include "data/Error.h"
#include "data/Time.h"
#include "kestrel/files/core/FileOperations.h"
#include "kestrel/tools/core/TwinCheck.h"

namespace kestrel {

// The files below the import folder (its own before its sub-folders', at any depth) whose date
// lies in the window (read from its EXIF too when `readExif`), and their total size.
struct PhotoSelection {
    std::vector<data::File*> photos;
    std::int64_t totalSize = 0;
};
PhotoSelection SelectPhotographs(data::Dir& import, const data::Time& since,
                                 const data::Time& until, const std::atomic<bool>& cancel,
                                 bool readExif);

// What becomes of one photograph.
struct PhotoDecision {
    std::string target;
    bool store = false;          // to be copied or moved to the target
    bool countsHandled = false;  // its size counts as handled
    // An identical copy is stored already (its path in `twin`): offered for delete when moving.
    bool oldOriginal = false;
    std::string twin;
};

class PhotoPlanner {
  public:
    // `storage` and `import` are the folders' nodes; `noDoubles` searches the whole storage tree
    // for an identical copy before storing; a photograph's date comes from its EXIF too when
    // `readExif`.
    PhotoPlanner(data::DirTree& tree, data::Dir& storage, std::string importDir, bool noDoubles,
                 bool readExif)
        : tree_(tree),
          storage_(storage),
          importDir_(std::move(importDir)),
          noDoubles_(noDoubles),
          readExif_(readExif) {}

    PhotoDecision Plan(data::File& photo);

  private:
    // The first candidate outside the import folder that holds the photograph's bytes.
    data::File* IdenticalStored(const std::vector<data::File*>& candidates, data::File& photo);
    PhotoDecision StoredAlready(PhotoDecision decision, data::File& copy);
    // The storage tree's files of the photograph's extension and size, the ones this planner
    // sent there since included.
    const std::vector<data::File*>& StoredOfSize(const data::File& photo);
    // The record of a photograph stored at `target` since the planning of it; null when none is.
    data::File* StoredRecord(const std::string& target);

    data::DirTree& tree_;
    data::Dir& storage_;
    const std::string importDir_;
    const bool noDoubles_;
    const bool readExif_;
    // Where the last identical stored copy was found: looked at first for the next photograph.
    data::Dir* lastIdenticalDir_ = nullptr;
    // The storage tree's files of one extension by size, gathered once a run on the first
    // photograph of that extension; the targets planned since, by size, until a photograph of
    // that size asks for them.
    struct StoredFiles {
        std::unordered_map<std::int64_t, std::vector<data::File*>> bySize;
        std::unordered_map<std::int64_t, std::vector<std::string>> plannedBySize;
    };
    std::map<std::string, StoredFiles, std::less<>> storedByExt_;
};

// Stores a photograph at its target through `batch`, making the folders on the way: copied when
// `keepOriginal`, else moved. Refused when anything holds the target path already. The photograph
// is safe there, and a moved one's original gone, only once the batch's Flush has kept it.
data::Status StorePhotograph(data::DirTree& tree, DocumentBatch& batch, std::string_view from,
                             std::string_view to, bool keepOriginal);

// A photograph left in the import folder because `twin` holds its bytes in the storage.
struct OldOriginal {
    std::string path, twin;
};
// Deletes the old originals through `remove`, each only while its stored copy still exists, is
// another file and holds the same bytes; the ones kept, with their reasons.
std::vector<KeptFile> DeleteOldOriginals(const std::vector<OldOriginal>& oldOriginals,
                                         DuplicateReader& reader, const RemoveFile& remove);

// "WARNING! Some files were already copied earlier.  Do you want to permanent delete these 3 old
// originals?", an empty line and the paths, the whole cut to 40 lines.
std::string OldOriginalsQuestion(const std::vector<std::string>& paths);

}  // namespace kestrel
