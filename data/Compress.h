#pragma once
// A single-entry zip archive writer, with which old files (such as rotated logs) are packed.

#include <string>
#include <string_view>

#include "data/Error.h"

namespace data {

struct ZipFile {
    std::string FileName;  // the archive that Set writes

    // Replaces the archive by a new one whose single deflated entry JoinPath(dirName, fileName)
    // holds data.
    Status Set(std::string_view dirName, std::string_view fileName, std::string_view data) const;

    // Archives the file fileName of folder fromDirName as the entry fileName of folder toDirName;
    // with move, deletes the source once the archive is written. A source that can't be read is
    // neither archived nor deleted.
    Status Import(std::string_view fromDirName, std::string_view toDirName,
                  std::string_view fileName, bool move) const;
};

}  // namespace data
