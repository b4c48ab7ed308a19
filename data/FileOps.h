#pragma once
// Disk operations on files and folders that the folder mirror and its owner build on. Paths are
// UTF-8; errors carry the operation, the path and the system's text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/Time.h"

namespace data {

// One entry of a folder listing.
struct DirEntry {
    std::string Name;
    bool IsDir = false;  // a folder, or a link to one
    // A symbolic link, junction or other stand-in for another place: an entry of its own, whose
    // target a walk never enters and a delete never touches.
    bool IsLink = false;
    std::int64_t Size = 0;
    Time Modified;
};

// Lists a folder in one pass (names, kinds, sizes and times; "." and ".." left out). A missing
// folder gives a NotFound error.
Result<std::vector<DirEntry>> ListDirectory(std::string_view path);
// ListDirectory with the times in UTC: a listing whose times are only stored or compared spares
// the local-time conversion of every entry.
Result<std::vector<DirEntry>> ListDirectoryInUTC(std::string_view path);

// The logical drive roots the system reports, in its order ("C:\", "D:\"; "/" natively).
std::vector<std::string> DriveNames();
// Asks for the drive list as GetLogicalDriveStrings does: with room for `size` characters it
// writes the roots, each ended by a null, then one more null, and returns the length without that
// last null; with too little room it returns the size it needs; 0 when it fails.
using DriveStringsQuery = std::function<std::uint32_t(std::uint32_t size, wchar_t* buffer)>;
// The roots of that list. A drive defined between asking for the size and for the list makes
// the list longer than its room: it is asked for again with the size it then needs.
std::vector<std::string> DriveNamesFrom(const DriveStringsQuery& query);
// The volume name of a drive root; empty when it has none or can't be read.
std::string VolumeName(std::string_view root);

// The path names a file (anything but a folder) / a folder.
bool FileExists(std::string_view path);
bool DirExists(std::string_view path);
// The modification time of a file or folder; zero when it can't be read.
Time PathModified(std::string_view path);
// Sets the access and modification times of a file.
Status SetPathModified(std::string_view path, const Time& time);

// Copies a regular file's bytes: they go to a temporary file beside the target, are flushed,
// and only then replace the target, so a failed copy leaves no partial target. The target's
// folder is not made. The number of bytes copied.
Result<std::int64_t> CopyPlainFile(std::string_view from, std::string_view to);
// The same for a caller that has cleared the target's folder of stale temporaries already
// (RemoveStaleTemporariesIn), as a folder copy does once for all its files.
Result<std::int64_t> CopyPlainFileIntoSweptFolder(std::string_view from, std::string_view to);
// Moves a file: the target's folder is made, then the system's rename (replacing a target
// file); when the rename is refused (another drive), a complete flushed copy and then the
// removal of the source. The rename's error when both fail; a failed fallback leaves the source.
Status MovePlainFile(std::string_view from, std::string_view to);
// Removes a file or an empty folder.
Status RemovePath(std::string_view path);
// Makes a folder (one level); an existing folder is no error.
Status MakeDir(std::string_view path);
// Makes a folder with every missing level.
Status MakeDirs(std::string_view path);
// Renames a folder; nothing (and no error) when the paths are equal, `from` is no folder or `to`
// already is one.
Status MoveDir(std::string_view from, std::string_view to);

// Writes the whole file (created or truncated); a path with a level beginning with a dot gives
// the file the hidden attribute (Windows).
Status SetFileContent(std::string_view path, std::string_view bytes);
// Appends to the file (created when missing).
Status AddFileContent(std::string_view path, std::string_view bytes);
// Sets or clears the hidden attribute (Windows; nothing natively). Failures are ignored.
void SetFileHidden(std::string_view path, bool hidden);
// `size` bytes from `offset`, as far as the file allows (the rest zero); empty when the file
// can't be opened or positioned.
std::string ReadFileRange(std::string_view path, std::int64_t offset, std::int64_t size);
// Whether two files hold the same bytes, compared in full.
Result<bool> SameFileContent(std::string_view a, std::string_view b);

}  // namespace data
