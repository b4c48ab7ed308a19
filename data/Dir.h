#pragma once
// The utility library's own small, lazily filled mirror of folders: folder nodes with their file
// records. A node lists its folder on demand and again when asked after a minimum age, keeps the
// nodes and records of entries that disappeared (marked as gone) and creates subfolders on
// request. Nodes are never removed, so pointers to nodes and records stay valid for the life of
// the tree. Each node's lock guards its lists; locks are taken from a parent towards its
// children, never the other way.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "data/File.h"
#include "data/Time.h"
#include "data/TreeItem.h"

namespace data {

class Dir {
  public:
    Dir(std::string id, std::string title, Dir* parent);

    gui::TreeItem* TreeItem = nullptr;  // stays null: the node is shown in no tree view
    const std::string ID;               // the folder's own name (a drive node: the letter)
    const std::string Title;            // the full path
    Dir* const Parent;                  // null for a drive node

    // Creates (when missing) and returns the subfolder `dirName`; null when it can't be made.
    Dir* MakeSubDir(std::string_view dirName);
    // Lists the folder, and its subfolders down to `depth` levels; true when something changed.
    bool Open(int depth);
    // Lists the folder when it was last listed `msec` or more milliseconds ago.
    bool Refresh(std::int64_t msec);
    // Orders the subfolders by lower-case ID.
    void Sort();
    // Marks every subfolder and file record below the node as gone.
    void MarkAsDeleted();
    bool IsEmpty(bool recursive);
    // The record of the file `id`.`ext`; a new record (marked as not existing) when none is held.
    File* FileRecord(std::string_view id, std::string_view ext);

    // Snapshots of the lists, taken under the node's lock.
    std::vector<Dir*> SubDirs();
    std::vector<File*> Files();
    std::int64_t Size() const { return size_.load(); }
    Time Modified() const;
    bool Exists() const { return exists_.load(); }
    bool Listed() const { return done_.load(); }

    // Creates a drive (top) node.
    static std::unique_ptr<Dir> NewTop(std::string id, std::string title);

  private:
    friend class DirTree;

    bool OpenLocked(int depth);
    void MarkAsDeletedLocked();
    void SortLocked();
    bool IsEmptyLocked(bool recursive);
    Dir* FindSubDirLocked(std::string_view dirName);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Dir>> dirs_;
    std::vector<std::unique_ptr<File>> files_;
    // Nodes and records dropped by the first listing, kept so that pointers handed out stay valid.
    std::vector<std::unique_ptr<Dir>> retired_;
    std::vector<std::unique_ptr<File>> retiredFiles_;
    std::atomic<std::int64_t> size_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> exists_{false};
    Time modified_;  // guarded by the parent's lock
    bool hasSynced_ = false;
    std::chrono::steady_clock::time_point synced_;
};

class DirTree {
  public:
    // With nodes: those are the top nodes. Without: one node per drive root of DriveNames().
    explicit DirTree(std::vector<std::unique_ptr<Dir>> dirs = {});

    // The node of the folder `dirName`, creating missing levels with `create`; null when the
    // first level matches no top node or a level can't be found or made.
    Dir* GetByName(std::string_view dirName, bool create);

    std::vector<Dir*> TopDirs() const;

  private:
    std::vector<std::unique_ptr<Dir>> topdirs_;
};

// The utility library's own tree, made on first use from the drives present then.
DirTree& LibraryDirTree();

// The logical drive roots the system reports, in its order ("C:\", "D:\"; "/" natively).
std::vector<std::string> DriveNames();

// True when the folder can't be opened or holds no entry.
bool DirIsEmpty(std::string_view name);
// Removes the folder: with `isEmpty` only when it is empty; true on success.
bool DeleteDir(std::string_view dirName, bool isEmpty);

// Rewrites the first line of the file that matches `wildCard` with as many fields as `fields`
// holds: the pattern with its stars replaced by `fields`. The lines are written back with CR LF
// between them. False when no line matches; the file is then untouched.
bool SetFileLine(std::string_view fileName, std::string_view wildCard,
                 const std::vector<std::string>& fields);

}  // namespace data
