#pragma once
// The few file operations the data files need, behind one portable interface. Paths are UTF-8.
// Errors carry the operation and the path; a missing file or folder gives ErrorKind::NotFound.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/Error.h"

namespace data {

// What the file system says about a path.
enum class PathState { Exists, Missing, Unknown };
PathState StatPath(std::string_view path);

// The whole content of a file. Files larger than maxSize are refused without being read.
Result<std::string> ReadWholeFile(std::string_view path, std::uint64_t maxSize);
// The same, with an unreadable, missing or too large file read as empty: for optional files.
std::string ReadWholeFileOrEmpty(std::string_view path, std::uint64_t maxSize);

// Creates a new file (failing when the path already exists), writes the bytes, flushes them to the
// disk and closes the file. On failure the partly written file is removed.
Status WriteNewFile(std::string_view path, std::string_view bytes);

// Puts `from` in the place of `to` in one step: `to` holds either its old or its new content,
// whatever happens. Both lie in one folder.
Status RenameReplacing(std::string_view from, std::string_view to);

// Puts `from` in the place of `to` only when nothing has that name: a taken name gives an
// ErrorKind::Exists error and leaves both as they were. Both lie in one folder.
Status RenameNew(std::string_view from, std::string_view to);

// Deletes a file; a missing file gives a NotFound error.
Status RemoveFile(std::string_view path);

// Creates `newFile` (failing when the path exists), copies every byte of `from` into it and
// flushes it to the disk. On failure `newFile` is removed. The number of bytes copied.
Result<std::int64_t> CopyIntoNewFile(std::string_view from, std::string_view newFile);

// When written bytes must be on the disk: before the call returns, or at a flush of the caller's
// (FlushFileToDisk, FlushFolderToDisk), their writing only started. Many files flushed together
// wait on the disk once, where each flushed in turn waits once a file.
enum class Flush { Now, Later };
Result<std::int64_t> CopyIntoNewFile(std::string_view from, std::string_view newFile, Flush flush);
Status RenameNew(std::string_view from, std::string_view to, Flush flush);
// Waits until the bytes of a file are on the disk.
Status FlushFileToDisk(std::string_view path);
// Waits until the writing of a file's bytes started by Flush::Later has ended, and lets the
// system's cache give up the pages that held them: a batch of many copies then writes through a
// few pages used again and again, where a cache grown by every copy took a fresh page for every
// 4 KiB. The file still needs FlushFileToDisk to count as safe (its folder entry and size may not
// be on the disk yet). Nothing on Windows, whose copies are written through its own cache.
Status WriteBackAndRelease(std::string_view path);
// Waits until a folder's entries are on the disk (nothing on Windows, whose renames write
// through).
Status FlushFolderToDisk(std::string_view path);

}  // namespace data

namespace data {

// Writes a whole file so that the user is never left without one: the bytes go to a uniquely
// named temporary file in the target's folder (see TemporaryPathFor), are flushed to the disk,
// and only then does that file replace the target in one step. On failure the target is unchanged
// and no temporary file remains; temporaries of the target that an interrupted save left behind
// are removed first.
Status SaveFileAtomically(std::string_view target, std::string_view bytes);
// The same, but a target that exists already is never replaced: an ErrorKind::Exists error.
Status SaveNewFileAtomically(std::string_view target, std::string_view bytes);

// A temporary name for a target in the target's folder: "~", a hash of the target's name, a
// random part and ".tmp" (short, so that a target of any legal length has one).
std::string TemporaryPathFor(std::string_view target);
// Removes the temporaries of `target` left behind by saves that were interrupted (those this
// process is still writing stay).
void RemoveStaleTemporaries(std::string_view target);
// Removes the temporaries of every target in a folder that interrupted saves and copies left
// behind (those this process is still writing stay).
void RemoveStaleTemporariesIn(std::string_view folder);

// A temporary name for a target, known to RemoveStaleTemporaries as in use while it lives.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string_view target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace data
