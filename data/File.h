#pragma once
// One file record of a folder mirror (see Dir.h). Records are made by a folder's listing, by
// Dir::FileRecord for files that need not exist yet and by NewVersion; a listed record lives as
// long as its tree. Fields that listings and renames change may be read from any thread while
// they change.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/SharedFields.h"
#include "data/Time.h"

namespace data {

class Dir;

class File {
  public:
    File(Dir* parent, std::string_view id, std::string_view ext, std::string_view title);

    SharedText ID;      // the file name without extension
    SharedText Title;   // the full path
    SharedText Ext;     // the extension without dot, lower case ("bookings.kst" for a books file)
    SharedText Label;   // the colour-label ID, as the last listing found it
    Dir* const Parent;  // the folder that holds the record

    std::int64_t Size() const { return size_.load(std::memory_order_relaxed); }
    void SetSize(std::int64_t size) { size_.store(size, std::memory_order_relaxed); }
    Time Modified() const { return modified_.Load(); }
    void SetModifiedField(const Time& time) { modified_.Store(time); }
    // The recorded time is that instant (compared without converting it).
    bool HasModified(const Time& time) const { return modified_.Holds(time); }
    // Found by the last listing of its folder (or written by this program since).
    bool Exists() const { return exists_.load(); }
    void SetExists(bool exists) { exists_.store(exists); }
    // The name is hidden; see also IsHidden.
    bool HiddenName() const { return hiddenName_.load(); }
    void SetHiddenName(bool hidden) { hiddenName_.store(hidden); }

    // ID.Ext, or the ID alone without an extension (the extension in lower case).
    std::string IDE() const;
    // The name as the disk has it ("Photo.JPG"): what a copy or move names its target.
    std::string DiskName() const;
    // The name is hidden or the folder is.
    bool IsHidden() const;
    bool IsInDir(const Dir* dir) const;
    // The folder's path relative to `dir` joined with IDE (see Dir::RelativePath).
    std::string RelativePath(const Dir* dir) const;
    // RelativePath with forward slashes.
    std::string URL(const Dir* dir) const;

    // The whole file, read afresh at every call; empty when it can't be read.
    std::string Content() const;
    // Writes the whole file; on success the record exists, with the new size and time.
    bool SetContent(std::string_view bytes);
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    // `size` bytes from `offset`, cut to the recorded size; the whole file when the range covers
    // the recorded size from 0.
    std::string Read(std::int64_t offset, std::int64_t size) const;
    std::string ReadFirst(std::int64_t size) const { return Read(0, size); }
    std::string ReadLast(std::int64_t size) const;

    // The content while the file exists and is younger than `timeout`; otherwise fresh content
    // from `maker`, written to the file (a failed write is ignored).
    std::string Cached(Duration timeout, const std::function<std::string()>& maker);

    // The modification time on disk (a non-zero one is also recorded); zero when unreadable.
    Time LastModified();
    // Sets the times on disk of an existing file; logged on failure.
    void SetModified(const Time& time);
    void Touch();

    // Renames within the folder: `name` is the new name with extension. Refused (false) for a
    // name with a separator or without extension, or one CheckEntryName refuses.
    bool SetIDE(std::string_view name);
    bool SetID(std::string_view id);
    // Moves the file to a new full path; the record follows only a rename within the folder.
    Status Rename(std::string_view path);
    // Removes the file permanently (through the tree's rules, which drop its label).
    Status Delete();
    // Sends the file to the recycle bin (or deletes it when the rules say so).
    Status Trash();

    // A record for a new version of this file: "ID#yyyymmddhhmmss.ext" in the same folder, not
    // listed and not written.
    std::unique_ptr<File> NewVersion() const;

    using Filter = std::function<bool(const File*)>;
    // The next (previous) accepted file of the folder's list; with wrap-around the search goes
    // on from the other end up to the file itself.
    File* NextFile(bool wrapAround, const Filter& filter) const;
    File* PrevFile(bool wrapAround, const Filter& filter) const;

    // Fold of the full path's bytes.
    std::uint64_t NameHash() const;
    // Fold of the content (of the first and last 64 KiB above 128 KiB): a grouping key, not an
    // identity.
    std::uint64_t ContentHash() const;

  private:
    std::atomic<std::int64_t> size_{0};
    AtomicTime modified_;
    std::atomic<bool> exists_{false};
    std::atomic<bool> hiddenName_{false};
};

// The fold both hashes use: each byte, shifted left by its index modulo 25, XORed in.
std::uint64_t FoldHash(std::string_view bytes, std::uint64_t start = 0, std::size_t offset = 0);

// Both records exist, have the same recorded size and hold the same bytes, compared in full.
bool IsIdenticalFile(const File* a, const File* b);

// The file name's ID (per SplitPath) begins with a dot.
bool IsFileNameHidden(std::string_view path);

}  // namespace data
