/*
 * Reads device and inode numbers with stat, which follows symbolic links, so a link and its target
 * get one identity when IsOneFile compares them.
 */
#include <sys/stat.h>

#include <string>

#include "data/SystemError.h"
#include "kestrel/tools/core/FileIdentity.h"

namespace kestrel {

data::Result<FileId> DiskFileId(std::string_view path) {
    struct stat status {};
    if (::stat(std::string(path).c_str(), &status) != 0)
        return data::Fail(data::LastSystemError("identity of", path));
    return FileId{.volume = static_cast<std::uint64_t>(status.st_dev),
                  .index = static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace kestrel
