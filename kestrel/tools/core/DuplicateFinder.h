#pragma once
// Finding duplicate files: the files of the search folders are gathered from the folder mirror,
// grouped by name or by size, and each group is checked on a throttled task. By content, a pair
// must pass, in this order: equal sizes, equal hashes of the first 4,096 bytes, equal first bytes,
// equal last 65,536 bytes, and then every byte in between, compared in blocks of 1 MiB; each
// file's head is read once per group. A file that can't be read in full leaves its group, and two
// paths of one file (links, second drive letters) never pair, nor two paths of which that can't be
// told.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Dir.h"
#include "data/Error.h"
#include "data/File.h"
#include "kestrel/files/core/FileConfirmation.h"

namespace kestrel {

// How the checks reach the disk; tests give readers that fail.
class DuplicateReader {
  public:
    virtual ~DuplicateReader() = default;
    // Exactly `size` bytes from `offset`; fails when the file can't be read or comes back short.
    virtual data::Result<std::string> Read(std::string_view path, std::int64_t offset,
                                           std::int64_t size) = 0;
    // Whether both paths reach one file (volume and file index, or device and inode); fails when
    // that can't be told (see IsOneFile).
    virtual data::Result<bool> SameFile(std::string_view a, std::string_view b) = 0;
};

// The reader of the real disk.
std::unique_ptr<DuplicateReader> NewDiskReader();

// One gathered file.
struct DuplicateCandidate {
    std::string path, id, ext;
    std::int64_t size = 0;
};

struct GatheredFiles {
    int dirs = 0;
    std::vector<DuplicateCandidate> files;  // in gathering order
    std::vector<std::string> missing;       // search folders that don't exist, as named
};

// Gathers the files of the search folders in order: a folder's own files, then (recursive) its
// sub-folders'. A folder that doesn't exist is named in `missing`, and its parent is not searched.
GatheredFiles GatherFiles(data::DirTree& tree, const std::vector<std::string>& searchDirs,
                          bool recursive, const std::atomic<bool>& cancelRequested);

struct DuplicateOptions {
    bool byName = false, byContent = false;
};

// What a search found: the pairs (original, duplicate) and the files that could not be read.
struct DuplicateResult {
    FileConfirmations pairs;
    std::vector<std::string> unreadable;
};

// The groups to check: indices into `files`, each group in gathering order, by the name key
// (ID "." extension) when byName, else by size; groups of one file included.
std::vector<std::vector<std::size_t>> GroupFiles(const std::vector<DuplicateCandidate>& files,
                                                 const DuplicateOptions& options);

// Checks one group; pairs and unreadable files are added to `result` under `lock`.
void CheckGroup(const std::vector<DuplicateCandidate>& files, const std::vector<std::size_t>& group,
                const DuplicateOptions& options, DuplicateReader& reader,
                const std::atomic<bool>& cancelRequested, DuplicateResult& result,
                std::mutex& lock);

// Groups and checks all files, groups of two or more on up to `maxTasks` throttled tasks (see
// data::Throttle), and returns once every started check has ended, the pairs sorted. `checked` is
// called with the number of files checked so far.
DuplicateResult FindDuplicates(const std::vector<DuplicateCandidate>& files,
                               const DuplicateOptions& options, DuplicateReader& reader,
                               const std::atomic<bool>& cancelRequested, int maxTasks = -1,
                               const std::function<void(std::int64_t checked)>& checked = {});

// Orders the pairs stably: rows of one original by their duplicate, the others by their original,
// in natural order ignoring case.
void SortPairs(FileConfirmations& pairs);

// Moves a folder to the other side of the pairs: consecutive rows with one original form a group
// of names (the original, then the duplicates); the first name under `prefix` (when the folder is
// to hold originals) or not under it (otherwise) becomes the group's original, the rest its
// duplicates in order. Groups without such a name stay as they are.
void SwapDirSide(FileConfirmations& rows, std::string_view prefix, bool folderHoldsOriginals);

}  // namespace kestrel
