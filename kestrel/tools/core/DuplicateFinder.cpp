/*
 * Finds files that repeat others by name, by content or by both. GatherFiles collects paths, name
 * parts and sizes from folders; GroupFiles puts together the files that could match;
 * FindDuplicates runs CheckGroup for each group of two or more as a throttled task. Each task
 * keeps its own GroupCheck and takes the shared lock only to add its pairs to the result.
 * SwapDirSide later changes which file of a set counts as the original, and relies on the order
 * SortPairs makes.
 */
#include "kestrel/tools/core/DuplicateFinder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "data/Log.h"
#include "data/Strings.h"
#include "data/Throttle.h"
#include "kestrel/tools/core/FileIdentity.h"

namespace kestrel {

namespace {

// CompareContent reads the head first, then the tail, then the middle in blocks, so files that
// differ at either end are told apart without reading them whole.
constexpr std::int64_t kHeadSize = 4096;
constexpr std::int64_t kTailSize = 65536;
constexpr std::int64_t kBlockSize = 1 << 20;

// Marks the bytes as UTF-8; on Windows a path made from a plain char string would be read in the
// system's code page.
std::filesystem::path FsPath(std::string_view path) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

// Holds no state and opens a new stream for each read, so tasks can share one reader.
class DiskReader final : public DuplicateReader {
  public:
    data::Result<std::string> Read(std::string_view path, std::int64_t offset,
                                   std::int64_t size) override {
        std::ifstream in(FsPath(path), std::ios::binary);
        if (!in) return data::Fail("open ", path);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        in.seekg(offset);
        in.read(bytes.data(), size);
        // A short read counts as a failure, for instance when the file has shrunk since its size
        // was taken; the caller never gets a block padded with zeros.
        if (in.gcount() != size) return data::Fail("read ", path);
        return bytes;
    }
    data::Result<bool> SameFile(std::string_view a, std::string_view b) override {
        return IsOneFile(a, b);
    }
};

// Adds the files of one folder and, when recursive, of those below it. The cancel flag is read
// once per folder, so what was gathered before a cancel stays in the result.
void AddDir(data::Dir* dir, bool recursive, const std::atomic<bool>& cancelRequested,
            GatheredFiles& gathered) {
    if (cancelRequested.load() || !dir->Exists()) return;
    ++gathered.dirs;
    dir->Refresh(0);
    for (const data::File* file : dir->Files()) {
        if (file->Exists())
            gathered.files.push_back(
                {file->Title.Str(), file->ID.Str(), file->Ext.Str(), file->Size()});
    }
    if (!recursive) return;
    // A link below a searched folder is never entered (it may loop); one given as a folder to
    // search is read like any other.
    for (data::Dir* sub : dir->SubDirs()) {
        if (!sub->IsLink()) AddDir(sub, recursive, cancelRequested, gathered);
    }
}

// The state of one group check: each position's head, read once.
class GroupCheck {
  public:
    GroupCheck(const std::vector<DuplicateCandidate>& files, const std::vector<std::size_t>& group,
               DuplicateReader& reader)
        : files_(files),
          group_(group),
          reader_(reader),
          cleared_(group.size()),
          heads_(group.size()) {}

    const DuplicateCandidate& File(std::size_t k) const { return files_[group_[k]]; }
    // A cleared position takes no further part in the group: its file couldn't be read, or it is
    // already the duplicate in a pair.
    bool Cleared(std::size_t k) const { return cleared_[k]; }
    void Clear(std::size_t k) { cleared_[k] = true; }
    const std::vector<std::string>& Unreadable() const { return unreadable_; }

    // The bytes of a range of position k; a failure clears k.
    std::optional<std::string> Read(std::size_t k, std::int64_t offset, std::int64_t size) {
        auto bytes = reader_.Read(File(k).path, offset, size);
        if (bytes) return std::move(*bytes);
        data::Log("Duplicates: file left out,", bytes.error().Message());
        unreadable_.push_back(File(k).path);
        Clear(k);
        return std::nullopt;
    }
    // Gives up to 4096 bytes from the start of position k, or null when the read failed. The
    // pointer stays valid while other heads are loaded, because heads_ gets its full size in the
    // constructor and never grows.
    const std::string* Head(std::size_t k) {
        auto& head = heads_[k];
        if (!head) {
            auto bytes = Read(k, 0, std::min(File(k).size, kHeadSize));
            if (!bytes) return nullptr;
            // The hash is computed before the bytes are moved: std::move is only a cast, and the
            // move itself happens inside emplace.
            head.emplace(data::FoldHash(*bytes), std::move(*bytes));
        }
        return &head->second;
    }
    // Call only after Head(k) has given a pointer; before that the optional is empty.
    std::uint64_t HeadHash(std::size_t k) const { return heads_[k]->first; }

  private:
    const std::vector<DuplicateCandidate>& files_;
    const std::vector<std::size_t>& group_;
    DuplicateReader& reader_;
    std::vector<bool> cleared_;
    std::vector<std::optional<std::pair<std::uint64_t, std::string>>> heads_;
    std::vector<std::string> unreadable_;
};

// The two failures name the side that couldn't be read; by then GroupCheck has cleared that
// position.
enum class Match { Same, Differs, OriginalFailed, OtherFailed };

// Compares two positions from the cheapest test to the costliest. The tail of i is kept by the
// caller, so it is read once for all partners of i.
Match CompareContent(GroupCheck& check, std::size_t i, std::size_t j,
                     std::optional<std::string>& tailOfI) {
    const std::int64_t size = check.File(i).size;
    if (check.File(j).size != size) return Match::Differs;
    const std::string* headI = check.Head(i);
    if (headI == nullptr) return Match::OriginalFailed;
    const std::string* headJ = check.Head(j);
    if (headJ == nullptr) return Match::OtherFailed;
    // Different hashes settle it quickly; equal ones prove nothing, so the bytes are compared too.
    if (check.HeadHash(i) != check.HeadHash(j) || *headI != *headJ) return Match::Differs;
    // The head was the whole file.
    if (size <= kHeadSize) return Match::Same;
    // For 70,000 bytes the tail starts at 4464, so the loop below reads only the 368 bytes from
    // 4096 on. Up to 65,536 bytes the tail is the whole file and the loop doesn't run.
    const std::int64_t tailStart = std::max<std::int64_t>(0, size - kTailSize);
    if (!tailOfI) {
        tailOfI = check.Read(i, tailStart, size - tailStart);
        if (!tailOfI) return Match::OriginalFailed;
    }
    const auto tailOfJ = check.Read(j, tailStart, size - tailStart);
    if (!tailOfJ) return Match::OtherFailed;
    if (*tailOfI != *tailOfJ) return Match::Differs;
    // Every byte between head and tail, so that no pair rests on a sample.
    for (std::int64_t at = kHeadSize; at < tailStart; at += kBlockSize) {
        // The last block is cut where the tail begins: with 3,000,000 bytes the blocks start at
        // 4096, 1,052,672 and 2,101,248, and the last holds 833,216 bytes.
        const std::int64_t length = std::min(kBlockSize, tailStart - at);
        const auto blockI = check.Read(i, at, length);
        if (!blockI) return Match::OriginalFailed;
        const auto blockJ = check.Read(j, at, length);
        if (!blockJ) return Match::OtherFailed;
        if (*blockI != *blockJ) return Match::Differs;
    }
    return Match::Same;
}

bool Before(std::string_view a, std::string_view b) {
    return data::StringCompare(a, b, true) < 0;
}

}  // namespace

std::unique_ptr<DuplicateReader> NewDiskReader() {
    return std::make_unique<DiskReader>();
}

GatheredFiles GatherFiles(data::DirTree& tree, const std::vector<std::string>& searchDirs,
                          bool recursive, const std::atomic<bool>& cancelRequested) {
    GatheredFiles gathered;
    for (const std::string& name : searchDirs) {
        if (cancelRequested.load()) break;
        // Only the folder itself: a missing one's parent is never searched.
        data::Dir* dir = tree.ExistingDir(name);
        // A folder that isn't found under the given name is reported in missing, and the search
        // goes on with the next one.
        if (dir == nullptr || dir->Title.View() != name) {
            gathered.missing.push_back(name);
            continue;
        }
        AddDir(dir, recursive, cancelRequested, gathered);
    }
    return gathered;
}

// Answers groups of indexes into files, in the order their keys first appear. The name wins when
// both options are set, and with neither there are no groups. For a.txt (10 bytes), b.txt (10) and
// a.txt (20), names give {0, 2} and {1}, sizes give {0, 1} and {2}.
std::vector<std::vector<std::size_t>> GroupFiles(const std::vector<DuplicateCandidate>& files,
                                                 const DuplicateOptions& options) {
    std::vector<std::vector<std::size_t>> groups;
    if (options.byName) {
        std::map<std::string, std::size_t> byKey;
        for (std::size_t k = 0; k < files.size(); ++k) {
            // emplace leaves a known key alone, so at->second is the index of the key's group in
            // either case.
            const auto [at, added] = byKey.emplace(files[k].id + "." + files[k].ext, groups.size());
            if (added) groups.emplace_back();
            groups[at->second].push_back(k);
        }
    } else if (options.byContent) {
        std::map<std::int64_t, std::size_t> bySize;
        for (std::size_t k = 0; k < files.size(); ++k) {
            const auto [at, added] = bySize.emplace(files[k].size, groups.size());
            if (added) groups.emplace_back();
            groups[at->second].push_back(k);
        }
    }
    return groups;
}

// Takes each position in turn as the original and pairs it with the later ones that match. Of
// three equal files a, b, c this gives a-b and a-c but not b-c, because b and c are cleared once
// paired.
void CheckGroup(const std::vector<DuplicateCandidate>& files, const std::vector<std::size_t>& group,
                const DuplicateOptions& options, DuplicateReader& reader,
                const std::atomic<bool>& cancelRequested, DuplicateResult& result,
                std::mutex& lock) {
    GroupCheck check(files, group, reader);
    FileConfirmations pairs;
    for (std::size_t i = 0; i < group.size(); ++i) {
        // Empty files all have equal content, so they are paired only when names are compared.
        if (check.Cleared(i) || (!options.byName && check.File(i).size == 0)) continue;
        std::optional<std::string> tailOfI;
        // The test of i ends the loop as soon as a read of the original fails.
        for (std::size_t j = i + 1; j < group.size() && !check.Cleared(i); ++j) {
            if (check.Cleared(j)) continue;
            if (cancelRequested.load()) break;
            if (group[i] == group[j]) continue;
            if (options.byContent && CompareContent(check, i, j, tailOfI) != Match::Same) continue;
            // A pair that may be one file twice is never offered: its "duplicate" is the only copy.
            const auto same = reader.SameFile(check.File(i).path, check.File(j).path);
            if (!same) data::Log("Duplicates: pair left out,", same.error().Message());
            // Position j isn't cleared here, so it can still be paired with another file. This
            // also covers a file gathered twice through overlapping search folders.
            if (!same || *same) continue;
            pairs.push_back(std::make_shared<FileConfirmation>(FileConfirmation{
                .From = check.File(i).path, .To = check.File(j).path, .Size = check.File(i).size}));
            check.Clear(j);
        }
        // The break above leaves only the inner loop. Pairs found before a cancel are still handed
        // over below.
        if (cancelRequested.load()) break;
    }
    // Taken only now, so that no file is read while other tasks wait for the lock.
    const std::lock_guard guard(lock);
    result.pairs.insert(result.pairs.end(), pairs.begin(), pairs.end());
    result.unreadable.insert(result.unreadable.end(), check.Unreadable().begin(),
                             check.Unreadable().end());
}

// Runs the groups as tasks and returns when all have ended. After a cancel the result holds the
// pairs found so far. The checked callback gets a running count of files and is called from the
// tasks as well as from this loop, so it must allow for overlapping calls.
DuplicateResult FindDuplicates(const std::vector<DuplicateCandidate>& files,
                               const DuplicateOptions& options, DuplicateReader& reader,
                               const std::atomic<bool>& cancelRequested, int maxTasks,
                               const std::function<void(std::int64_t checked)>& checked) {
    DuplicateResult result;
    std::mutex lock;
    std::atomic<std::int64_t> done{0};
    const auto groups = GroupFiles(files, options);
    {
        data::Throttle throttle(maxTasks);
        for (const auto& group : groups) {
            if (cancelRequested.load()) break;
            // A file alone in its group has no partner; it is counted as checked without being
            // read.
            if (group.size() < 2) {
                if (checked) checked(++done);
                continue;
            }
            // The pointer is copied because the loop's reference ends with each turn; the groups
            // themselves stay in place until Wait returns.
            throttle.Go([&, group = &group] {
                CheckGroup(files, *group, options, reader, cancelRequested, result, lock);
                const std::int64_t now = done += static_cast<std::int64_t>(group->size());
                if (checked) checked(now);
            });
        }
        // The tasks use result, lock and done by reference, so none may still run when they are
        // read or destroyed.
        throttle.Wait();
    }
    // Tasks add their pairs in the order they finish, so the rows are sorted afterwards.
    SortPairs(result.pairs);
    return result;
}

// Sorts by original, then by duplicate, which puts all rows of one original next to each other.
void SortPairs(FileConfirmations& pairs) {
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        if (a->From == b->From) return Before(a->To, b->To);
        return Before(a->From, b->From);
    });
}

void SwapDirSide(FileConfirmations& rows, std::string_view prefix, bool folderHoldsOriginals) {
    for (std::size_t start = 0; start < rows.size();) {
        std::size_t end = start;
        std::vector<std::string> names;
        const auto addName = [&](const std::string& name) {
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        };
        addName(rows[start]->From);
        // The first row matches itself, so end moves on by at least one and the outer loop always
        // advances.
        while (end < rows.size() && rows[end]->From == rows[start]->From)
            addName(rows[end++]->To);
        const auto chosen = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
            return LiesUnder(name, prefix) == folderHoldsOriginals;
        });
        // A set without a file on the wanted side stays as it is.
        if (chosen != names.end()) {
            // Copied first, because the erase below removes the string that chosen points to.
            const std::string original = *chosen;
            names.erase(chosen);
            for (std::size_t row = start, next = 0; row < end; ++row, ++next) {
                rows[row]->From = original;
                // A run of n rows with distinct names holds n + 1 of them, so the n left after the
                // erase fill every To.
                if (next < names.size()) rows[row]->To = names[next];
            }
        }
        start = end;
    }
}

}  // namespace kestrel
