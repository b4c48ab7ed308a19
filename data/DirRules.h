#pragma once
// What a folder mirror asks of its owner: which names are hidden or never listed, the order of
// subfolders, the label of a file, what to do with an extension met for the first time, and how
// paths are moved, deleted and recycled (so that the owner's data about files follows them). The
// defaults are the utility library's own: hidden entries never shown, no labels, plain disk
// operations, no recycle bin.
//
// A mirror calls Label and NewExtension while it holds a folder's lock: they must not take a
// folder's lock themselves.

#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace data {

class Dir;

// A name is hidden when it begins with a dot or holds a backslash followed by a dot; a folder
// named "$RECYCLE.BIN" or "System Volume Information", a file named "Thumbs.db" or "desktop.ini"
// (any letter case) is hidden too.
bool IsHiddenEntryName(std::string_view name, bool isDir);

// Checks a name typed for a new file or folder: blank, ".", "..", a name holding a separator,
// ':', a control character or one of <>"|?*, or ending in a dot or a blank, is refused.
Status CheckEntryName(std::string_view name);

class DirRules {
  public:
    virtual ~DirRules() = default;

    virtual bool IsHiddenName(std::string_view name, bool isDir) const {
        return IsHiddenEntryName(name, isDir);
    }
    // Hidden entries are listed (and marked) instead of skipped.
    virtual bool ShowHidden() const { return false; }
    // Entries never listed, hidden or not.
    virtual bool Ignored(std::string_view name, bool isDir) const { return false; }
    // Orders the subfolders of one folder; the default is the natural order ignoring case.
    virtual void SortDirs(std::vector<Dir*>& dirs) const;
    // The colour label of the file at `path`; empty for none.
    virtual std::string Label(std::string_view path) const { return {}; }
    // A file with this lower-case extension was listed for the first time in its folder.
    virtual void NewExtension(std::string_view extension) const {}
    // Whether a folder lies in a company's books (its tree text then shows so).
    virtual bool InBooks(const Dir& dir) const { return false; }

    // Moves a file (a rename within a folder included); the default is MovePlainFile.
    virtual Status MovePath(std::string_view from, std::string_view to) const;
    // Permanently removes a file or an empty folder; the default is RemovePath.
    virtual Status DeletePath(std::string_view path) const;
    // Sends a file or folder to the recycle bin; the default has none and fails.
    virtual Status Recycle(std::string_view path, bool isDir) const;
    // Trash deletes permanently instead of recycling.
    virtual bool PermanentDelete() const { return false; }
};

// The rules of the utility library's own tree: the defaults, and programs ("exe", "com", "sys",
// "dll", "pdb", "bat") are never listed.
DirRules& LibraryRules();

}  // namespace data
