#include "data/CopyBatch.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/SystemError.h"

namespace data {

namespace {

namespace fs = std::filesystem;

// A few threads keep the disk's queue full; more only wait beside them.
constexpr std::size_t kFlushThreads = 4;
// The copies whose writing may still be under way: enough to keep the disk busy while the next
// files are copied, few enough that their pages are used again soon.
constexpr std::int64_t kWritingBytes = 32 << 20;

bool IsRegularFile(std::string_view utf8) {
    std::error_code error;
    const fs::path path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
    return fs::is_regular_file(path, error) && !error;
}

// Runs `step` for 0 .. count-1 on up to kFlushThreads threads, this one included, and returns
// when every step has ended.
void OnFewThreads(std::size_t count, const std::function<void(std::size_t)>& step) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            step(i);
    };
    {
        std::vector<std::jthread> helpers;
        const std::size_t wanted = std::min(kFlushThreads, count) - (count > 0 ? 1 : 0);
        for (std::size_t n = 0; n < wanted; ++n) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // the threads made so far, and this one, take the rest
            }
        }
        work();
    }  // the helpers are joined here
}

}  // namespace

Result<std::int64_t> CopyBatch::Copy(std::string_view from, std::string_view to) {
    if (StatPath(to) != PathState::Missing)
        return Fail(Error("copy to " + std::string(to) + ": the name is taken", ErrorKind::Exists));
    if (!IsRegularFile(from)) return Fail(std::string(from) + " is not a regular file");
    RemoveStaleTemporaries(to);
    const TemporaryFile temporary(to);
    Result<std::int64_t> copied = CopyIntoNewFile(from, temporary.Path(), Flush::Later);
    if (!copied) return copied;
    if (Status put = RenameNew(temporary.Path(), to, Flush::Later); !put) {
        (void)RemoveFile(temporary.Path());
        return Fail(put.error());
    }
    entries_.push_back({std::string(from), std::string(to), Made::Copied, *copied});
    writingBytes_ += *copied;
    WaitForOldestCopies();
    return copied;
}

void CopyBatch::WaitForOldestCopies() {
    for (; writingBytes_ > kWritingBytes && oldestWriting_ < entries_.size(); ++oldestWriting_) {
        Entry& entry = entries_[oldestWriting_];
        if (entry.made == Made::Renamed) continue;
        writingBytes_ -= entry.size;
        // Its error is seen here once; a later flush of the file may not see it again.
        if (Status written = WriteBackAndRelease(entry.to); !written) entry.error = written.error();
    }
}

Status CopyBatch::Move(std::string_view from, std::string_view to) {
    Status renamed = RenameNew(from, to, Flush::Later);
    if (renamed) {
        entries_.push_back({std::string(from), std::string(to), Made::Renamed});
        return {};
    }
    if (renamed.error().Kind() == ErrorKind::Exists) return renamed;
    // Another volume: a copy now, and the source goes once the copy is on the disk.
    if (!Copy(from, to)) return renamed;
    entries_.back().made = Made::CopiedForMove;
    return {};
}

std::vector<CopyBatch::Failure> CopyBatch::Flush() {
    const std::vector<Entry> entries = std::exchange(entries_, {});
    oldestWriting_ = 0;
    writingBytes_ = 0;
    std::vector<std::string> folders;
    for (const Entry& entry : entries)
        folders.push_back(SplitPath(entry.to).Folder);
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());

    std::vector<std::optional<Error>> fileErrors(entries.size()), folderErrors(folders.size());
    OnFewThreads(entries.size() + folders.size(), [&](std::size_t i) {
        if (i < entries.size()) {
            // A renamed file's bytes are where they were; only its new entry needs the disk.
            if (entries[i].made == Made::Renamed) return;
            if (entries[i].error) {
                fileErrors[i] = entries[i].error;
                return;
            }
            if (Status flushed = FlushFileToDisk(entries[i].to); !flushed)
                fileErrors[i] = flushed.error();
            return;
        }
        const std::size_t folder = i - entries.size();
        if (Status flushed = FlushFolderToDisk(folders[folder]); !flushed)
            folderErrors[folder] = flushed.error();
    });

    std::vector<Failure> failures;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const auto folder =
            std::lower_bound(folders.begin(), folders.end(), SplitPath(entry.to).Folder) -
            folders.begin();
        const std::optional<Error>& error =
            fileErrors[i] ? fileErrors[i] : folderErrors[static_cast<std::size_t>(folder)];
        if (error) {
            // A copy whose bytes may not be on the disk is no copy; its source is still there.
            if (entry.made != Made::Renamed) (void)RemoveFile(entry.to);
            failures.push_back({entry.from, entry.to, *error});
            continue;
        }
        if (entry.made == Made::CopiedForMove)
            if (Status removed = RemoveFile(entry.from); !removed)
                failures.push_back({entry.from, entry.to, removed.error()});
    }
    return failures;
}

}  // namespace data
