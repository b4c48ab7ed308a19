#pragma once
// Whether two paths reach one file, whatever the names on the way: by volume serial number and file
// index on Windows (so that a second drive letter, a junction or a link is seen through), by device
// and inode elsewhere.
//
// A volume's serial number is not always steady: under Wine it follows the drive letter found for
// the file, and a drive letter defined or removed meanwhile (by any program of the session) changes
// it from one read to the next. Two reads taken across such a change would make one file two, and
// a file then offered as its own duplicate could be deleted as the spare copy. So the answer rests
// only on reads that held still, and where none did, there is no answer.

#include <cstdint>
#include <functional>
#include <string_view>

#include "data/Error.h"

namespace kestrel {

// What tells a file from every other: its volume and its number there.
struct FileId {
    std::uint64_t volume = 0, index = 0;
    bool operator==(const FileId&) const = default;
};

// The identity of the file a path reaches; fails when the path can't be opened.
using ReadFileId = std::function<data::Result<FileId>(std::string_view path)>;

// The identity read from the disk.
[[nodiscard]] data::Result<FileId> DiskFileId(std::string_view path);

// Whether both paths reach one file. Two file numbers are two files, and one number on one volume
// is one file; one number on two volumes may be two reads across a change, so both are read again,
// and the answer comes from the first of three rounds in which neither identity changed. Fails
// when a path can't be read, or when no round held still.
[[nodiscard]] data::Result<bool> IsOneFile(std::string_view a, std::string_view b,
                                           const ReadFileId& read = DiskFileId);

}  // namespace kestrel
