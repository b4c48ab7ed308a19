/*
 * Lists a folder through the POSIX directory calls, with times in UTC, and gives the fixed answers
 * for drives and volume names. Each entry is examined relative to the open directory, first as
 * itself and, if it is a link, again as its target.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "data/FileOps.h"
#include "data/SystemError.h"

namespace data {

Result<std::vector<DirEntry>> ListDirectoryInUTC(std::string_view path) {
    // opendir needs a terminated string, which a string_view does not promise.
    const std::string name(path);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(name.c_str()), &::closedir);
    if (!dir) return Fail(LastSystemError("list", name));
    // The descriptor belongs to `dir` and closes with it, so it must not be closed separately.
    const int fd = ::dirfd(dir.get());
    std::vector<DirEntry> entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        struct stat info {};
        // An entry may vanish between readdir and this call; it is then skipped without failing
        // the whole listing.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Kept before the second fstatat overwrites `info` with the target's data.
        const bool isLink = S_ISLNK(info.st_mode);
        // A link shows its target's kind, size and time; a broken link is left out.
        if (isLink && ::fstatat(fd, entry->d_name, &info, 0) != 0) continue;
        DirEntry& added = entries.emplace_back();
        added.Name = entryName;
        added.IsLink = isLink;
        added.IsDir = S_ISDIR(info.st_mode);
        added.Size = added.IsDir ? 0 : static_cast<std::int64_t>(info.st_size);
        added.Modified = Time::Unix(
            info.st_mtim.tv_sec, static_cast<std::int32_t>(info.st_mtim.tv_nsec), Time::Zone::UTC);
    }
    return entries;
}

// One file-system root here: the tree's single top node.
std::vector<std::string> DriveNames() {
    return {"/"};
}

std::string VolumeName(std::string_view) {
    return {};
}

}  // namespace data
