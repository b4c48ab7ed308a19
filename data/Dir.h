#pragma once
// The in-memory mirror of the parts of the disk that anybody looked at: one Dir per folder with
// its file records and subfolders, made lazily level by level from the roots down and kept for the
// life of the tree. Entries that disappear keep their records, marked as gone, until a purge drops
// them from the lists (the records themselves are never freed).
//
// Readers never lock: each list is an immutable snapshot published whole under the folder's lock,
// and the fields that listings change are atomics or swapped texts. Writers take the folder's lock;
// locks go from a parent to its children, never the other way. What is hidden, listed, how
// subfolders are ordered and how labels are found comes from the tree's DirRules.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "data/DirRules.h"
#include "data/Error.h"
#include "data/File.h"
#include "data/FileOps.h"
#include "data/SharedFields.h"
#include "data/Time.h"
#include "data/TreeItem.h"

namespace data {

// Files gathered by Dir::Find: their total size, and per extension.
struct FilesFound {
    std::int64_t size = 0;
    std::vector<File*> files;
};
struct FilesFoundPerExt : FilesFound {
    std::map<std::string, FilesFound> ext;
};

class Dir {
  public:
    Dir(std::string_view id, std::string_view title, Dir* parent, DirRules* rules);
    ~Dir();
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;

    gui::TreeItem* TreeItem = nullptr;  // the item that shows the node in a tree view, if any
    SharedText ID;                      // the folder's own name (a drive root: "C:")
    SharedText Title;                   // the full path
    Dir* const Parent;                  // null for a root

    // ---- Lists and fields (no lock) ----
    Snapshot<Dir> SubDirs() const { return dirs_.Load(); }
    Snapshot<File> Files() const { return files_.Load(); }
    int DirCount() const { return static_cast<int>(SubDirs().size()); }
    int FileCount() const { return static_cast<int>(Files().size()); }
    // Sum of the sizes of the listed files (gone ones included) at the end of the last listing.
    std::int64_t Size() const { return size_.load(); }
    // The folder's time as its parent's listing saw it.
    Time Modified() const { return modified_.Load(); }
    bool Exists() const { return exists_.load(); }
    // The entry is a link to a folder (symbolic link, junction): recursive walks don't enter it
    // and Delete removes the link alone.
    bool IsLink() const { return isLink_.load(); }
    // Listed at least once since made or closed.
    bool Listed() const { return done_.load(); }
    // A listing skipped a hidden entry.
    bool HasHidden() const { return hasHidden_.load(); }
    // The name is hidden or the folder lies in a hidden one.
    bool IsHidden() const { return isHidden_; }
    bool StripsVersions() const { return stripVersion_.load(); }
    // End of the last listing (the program's clock); zero before the first.
    Time Synced() const { return synced_.Load(); }
    DirRules& Rules() const { return *rules_; }

    // ---- Listing ----
    // Lists the folder now, and its subfolders with levels - 1; true when something changed. A
    // folder gone from the disk is marked gone with everything below it, never made again.
    bool Open(int levels);
    // Lists when stale: msec > 0, when that many milliseconds passed since the last listing;
    // -1, only when both lists are empty; 0 or other negative values, always.
    bool Refresh(std::int64_t msec);
    // Empties the lists, so that the next listing starts afresh.
    void Close();
    // Orders the subfolders by the rules.
    void SortByPeriod();
    // Keeps one file per name of the versions "ID#stamp.ext" (the newest), now and after every
    // refresh.
    void StripVersion();

    // ---- Look-ups (no listing unless said) ----
    // The first subfolder with that name, gone ones included.
    Dir* FindDir(std::string_view name) const;
    // Subfolders whose ID matches the wildcard (all for an empty one); with recursive, each
    // match list is followed by those below.
    std::vector<Dir*> FindDirs(std::string_view pattern, bool recursive) const;
    // The first file with that ID (a wildcard ignoring case when it holds '*'; any for an empty
    // one) and extension (any for an empty one), gone ones included; lists an empty folder first.
    File* FindFile(std::string_view fileID, std::string_view fileExt, bool recursive);
    std::vector<File*> FindFiles(std::string_view fileID, std::string_view fileExt, bool recursive);
    // The file here or in the nearest ancestor that holds it.
    File* FindFileUp(std::string_view name, std::string_view ext) const;
    // The record of `id`.`ext`; a new record (not existing) when none is held. With ext "*":
    // the first file with that ID, or null.
    File* FileRecord(std::string_view id, std::string_view ext);
    std::string FileContent(std::string_view id, std::string_view ext);
    bool SetFileContent(std::string_view id, std::string_view ext, std::string_view bytes);
    // Gathers every existing file below into `totals`, each folder listed when older than 10 ms.
    void Find(FilesFoundPerExt& totals);
    // Makes (when missing or gone) and returns the subfolder; null when the name is refused or
    // the folder can't be made.
    Dir* MakeSubDir(std::string_view name);

    // ---- State of the lists ----
    bool IsEmpty(bool recursive) const;
    bool HasDeletedDirs() const;
    bool HasDeletedFiles() const;
    bool PurgeDeletedDirs();
    bool PurgeDeletedFiles();
    // Purges the gone subfolders, or when there are none the gone files.
    bool PurgeDeleted();
    // Marks every subfolder below, and every file in them and here, as gone.
    void MarkAsDeleted();
    // Drops gone entries, and hidden ones while hidden entries are not shown.
    void Prune(bool recursive);
    // Deletes the existing files last modified more than `timeout` ago.
    void Cached(Duration timeout);

    // ---- Paths and places ----
    // The path relative to `relativeTo` ("..\.." levels, then the rest); the full path when the
    // two share no root.
    std::string RelativePath(const Dir* relativeTo) const;
    bool ContainsDir(const Dir* dir) const;
    bool ContainsFile(const File* file) const;
    int Level() const;
    // The folder's time on disk; zero when unreadable.
    Time LastModified() const;
    // Reads LastModified: true (and Modified takes it) when it differs from Modified, or when
    // seconds > 0 and it is no more than that many seconds old.
    bool HasChanged(int seconds);
    // The label of the folder in a tree: name (a root: volume name and drive), " ⛔" when
    // hidden, " ❎" when gone, else " 💰" in a company's books.
    std::string TreeText() const;

    // ---- Changing the disk ----
    // Deletes the folder permanently, from the bottom up.
    Status Delete();
    // Sends the folder to the recycle bin (or deletes it when the rules say so).
    Status Trash();
    // Moves the files and subfolders of `from` into this folder; an entry whose name this folder
    // holds stays in `from`. With deleteDir, `from` is deleted when nothing stayed behind.
    Status Merge(Dir* from, bool deleteDir);
    // After the folder got a new ID and Title: every record below takes its new Title.
    void CascadeRename();

    // Creates a root.
    static std::unique_ptr<Dir> NewTop(std::string_view id, std::string_view title,
                                       DirRules* rules = nullptr);

  private:
    friend class DirTree;
    friend class File;

    bool OpenLocked(int levels);
    void MarkAsDeletedLocked();
    void SortLocked();
    void StripVersionLocked();
    File* AddFileLocked(std::unique_ptr<File> file);
    void Vanished();

    DirRules* const rules_;
    mutable std::mutex mutex_;
    PublishedList<Dir> dirs_;
    PublishedList<File> files_;
    // Every node and record ever made here; never freed while the tree lives.
    std::vector<std::unique_ptr<Dir>> ownedDirs_;
    std::vector<std::unique_ptr<File>> ownedFiles_;
    std::atomic<std::int64_t> size_{0};
    AtomicTime modified_;
    AtomicTime synced_;
    std::atomic<bool> done_{false};
    std::atomic<bool> exists_{false};
    std::atomic<bool> isLink_{false};
    std::atomic<bool> hasHidden_{false};
    std::atomic<bool> stripVersion_{false};
    const bool isHidden_;
};

class DirTree {
  public:
    // With nodes: those are the roots. Without: one root per drive of DriveNames(). Library rules.
    explicit DirTree(std::vector<std::unique_ptr<Dir>> dirs = {});
    // One root per drive, under the given rules.
    explicit DirTree(std::shared_ptr<DirRules> rules);

    // The node of the folder `dirName`, the levels on the way listed when needed; never makes a
    // folder. A level deleted outside gives its node marked gone (never made again); a level the
    // disk and the mirror don't know gives its deepest ancestor found. A blank path, or a first
    // level that names no root, gives null.
    Dir* GetByName(std::string_view dirName);
    // The node of exactly that folder when it exists; null otherwise. Never makes a folder.
    Dir* ExistingDir(std::string_view dirName);
    // Makes the missing levels of the folder and gives its node; null when one can't be made.
    Dir* MakeDirs(std::string_view dirName);
    // The record of the file at `path` (made when the folder holds none, not existing); missing
    // folders are made (this is a preparation for writing, never a read). Null for a blank path,
    // folder or extension, or a path on no root.
    File* MakeFile(std::string_view path);
    // The file at `path` (an empty ID: any file of that extension), searched below with
    // recursive; null when a folder of the path is missing or nothing matches.
    File* FindFile(std::string_view path, bool recursive);
    // Files like the one named: the file itself when it exists; otherwise, level by level, the
    // folders whose names contain the path's level names, and in them the files whose ID
    // contains the path's ID, with its extension.
    std::vector<File*> FilesWithSimilarName(std::string_view name);
    // The path lies on a known root.
    bool IsTopDir(std::string_view path) const;
    // Lists every root older than 10 ms.
    int RootCount();
    Dir* RootAt(int index) const;
    std::vector<Dir*> TopDirs() const;
    // Lists every root once, one task per root, and waits for them.
    void ScanRoots();
    DirRules& Rules() const { return *rules_; }

  private:
    Dir* RootOf(const std::vector<std::string>& levels) const;
    // The node of the folder, level by level; with make, missing or gone levels are made.
    Dir* Descend(std::string_view dirName, bool make);

    std::shared_ptr<DirRules> rules_;
    std::vector<std::unique_ptr<Dir>> topdirs_;
};

// The utility library's own tree, made on first use from the drives present then.
DirTree& LibraryDirTree();

// True when the folder can't be opened or holds no entry.
bool DirIsEmpty(std::string_view name);
// Removes the folder: with `isEmpty` only when it is empty; true on success.
bool DeleteDir(std::string_view dirName, bool isEmpty);

// Copies a folder tree from disk to disk (empty folders too); the first failure ends it. The
// destination is made through the tree (so the mirror knows it). Links to folders are left out:
// one line for each in the result.
Result<std::vector<std::string>> CopyDir(DirTree& tree, std::string_view source,
                                         std::string_view destination);

// Rewrites the first line of the file that matches `wildCard` with as many fields as `fields`
// holds: the pattern with its stars replaced by `fields`. The lines are written back with CR LF
// between them. False when no line matches; the file is then untouched.
bool SetFileLine(std::string_view fileName, std::string_view wildCard,
                 const std::vector<std::string>& fields);

}  // namespace data
