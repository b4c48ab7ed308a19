#pragma once
// The program's rules for the folder mirror: hidden entries shown or not, subfolders ordered by
// the period words of the settings (years, months, quarters, groups) before other names, labels
// from FileData, new extensions into the document types, and file moves and deletions that carry
// the labels along. The settings' values are fields here, set when the settings load or change.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "data/DirRules.h"

namespace kestrel {

class FileDataStore;
class FileTypeRegistry;

// The period words of the settings' texts, in this order: years, months, quarters, groups;
// lower case, cut at every character that is not an ASCII letter, digit or '_'.
std::vector<std::string> PeriodWords(std::string_view years, std::string_view months,
                                     std::string_view quarters, std::string_view groups);
// Orders folders: period words by their place in the list, then other names in natural order
// ignoring case.
void SortByPeriodWords(std::vector<data::Dir*>& dirs, const std::vector<std::string>& words);

class MirrorRules : public data::DirRules {
  public:
    // The file operations carry labels in the program's store (FileData()), so pass that one.
    MirrorRules(FileDataStore& store, FileTypeRegistry& types);

    std::atomic<bool> showHidden{false};       // the visual settings' ShowHiddenFiles
    std::atomic<bool> permanentDelete{false};  // Files.PermanentDelete
    void SetPeriods(std::string_view years, std::string_view months, std::string_view quarters,
                    std::string_view groups);
    // Sends a path to the recycle bin (set by the Windows program; none natively).
    std::function<data::Status(std::string_view path, bool isDir)> recycler;
    // Whether a folder lies in a company's books (set by the books).
    std::function<bool(const data::Dir&)> inBooks;

    bool ShowHidden() const override { return showHidden; }
    void SortDirs(std::vector<data::Dir*>& dirs) const override;
    std::string Label(std::string_view path) const override;
    void NewExtension(std::string_view extension) const override;
    bool InBooks(const data::Dir& dir) const override { return inBooks && inBooks(dir); }
    data::Status MovePath(std::string_view from, std::string_view to) const override;
    data::Status DeletePath(std::string_view path) const override;
    data::Status Recycle(std::string_view path, bool isDir) const override;
    bool PermanentDelete() const override { return permanentDelete; }

  private:
    FileDataStore& store_;
    FileTypeRegistry& types_;
    mutable std::mutex periodLock_;
    std::vector<std::string> periodWords_;
};

}  // namespace kestrel
