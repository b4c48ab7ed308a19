#pragma once
// The totals dialogs: the small "Total" dialog of one subtree total, the extension totals (files
// and bytes per type, one type to pick), and the disk usage of a folder, walked on a task of its
// own while the dialog shows running totals, then listed by size with filters.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "data/Dir.h"
#include "gui/core/dialog.h"
#include "gui/itemviews/tablemodels.h"
#include "kestrel/files/core/DirTotal.h"
#include "kestrel/files/core/FileTotals.h"

namespace kestrel {

class KestrelSettings;

class FileTypeRegistry;
struct AreaContext;
struct DiskUsageSettings;

// What a test does once a dialog runs.
using DialogStarted = std::function<void(gui::Dialog&)>;

// The "Total" dialog: folders, files and size of a total, in the font of `settings`.
void DisplayTotal(KestrelSettings& settings, const DirTotal& total, const std::string& title,
                  const DialogStarted& started = {});

// The rows of the extension totals dialog.
class FileTypeTotalTableModel : public gui::TableModelBase, public gui::ImageProvider {
  public:
    // The types' titles come from `types`, which outlives the model.
    FileTypeTotalTableModel(const FileTypeTotals& totals, FileTypeRegistry& types);
    const std::vector<FileTypeTotal>& Types() const { return types_; }
    std::int64_t TotalSize = 0;

    int RowCount() const override { return static_cast<int>(types_.size()); }
    // "Size" (memory size and share), "Files", "Type" (extension and document type title).
    data::Value Value(int row, int col) const override;
    gui::PropertyValue Image(int row) const override;

  private:
    std::vector<FileTypeTotal> types_;
    FileTypeRegistry& registry_;
};
// Counts every file directly in the folder (vanished ones too).
void AddDirFiles(FileTypeTotals& totals, const data::Dir& dir);
// Shows the types, largest first, titled as `types` has them; the extension picked, or the empty
// text. In the font of `settings`.
std::string DisplayFileTypeTotals(KestrelSettings& settings, FileTypeRegistry& types,
                                  const FileTypeTotals& totals, const std::string& title,
                                  const DialogStarted& started = {});

// One row of the disk usage: a folder (its size the subtree's once the walk ends) or a file.
struct PathTotal {
    std::int64_t size = 0;
    data::Dir* dir = nullptr;
    data::File* file = nullptr;
    std::string Path() const;
};

// The model of one disk-usage dialog. It outlives the dialog for as long as the walk that feeds
// it: what the walk hands over after the dialog has gone is dropped.
class PathTotalTableModel : public gui::TableModelBase,
                            public gui::CellStyler,
                            public gui::ImageProvider {
  public:
    // Its rows follow the filters of `usage` (the settings'), which outlives the model.
    PathTotalTableModel(data::Dir* dir, DiskFigures disk, const DiskUsageSettings& usage);

    int RowCount() const override;
    // "Size" (memory size and share), "Files", "Path".
    data::Value Value(int row, int col) const override;
    void StyleCell(gui::CellStyle& style) override;
    gui::PropertyValue Image(int row) const override;

    // The rows for the filters of the settings and the chosen type.
    void ResetRows();
    // The file types of the listed rows: their files, or when they list no file, the files
    // directly in their folders; the shares of the current base.
    FileTypeTotals ListedTypes() const;
    // The walk: the subtree total with a row per folder and per file gathered, then the folder
    // rows given their subtree sizes and every row sorted largest first.
    void Walk(std::int64_t msec);
    // Stops the walk from descending further.
    void Stop() { proceed_ = false; }
    bool Done() const { return done_; }
    // The rows were chosen after the walk ended: the table lists them.
    bool Listed() const { return listed_; }
    const PathTotal* Selected(int row) const;
    std::vector<PathTotal> Items() const;
    DirTotal Running() const;
    std::int64_t ProcentTotal() const { return procentTotal_; }
    std::string selectFileExt;

    // Called on the walk's task when the totals should be shown, and once when the walk ended.
    std::function<void()> showRunning, walkEnded;

  private:
    data::Dir* dir_;
    DiskFigures disk_;
    const DiskUsageSettings& usage_;
    mutable std::mutex lock_;
    std::vector<PathTotal> items_;
    DirTotal total_;
    std::vector<std::size_t> selected_;
    std::int64_t procentTotal_ = 0;
    std::atomic<bool> proceed_{true};
    std::atomic<bool> done_{false};
    bool listed_ = false;
    std::int64_t lastShown_ = 0;
};

// Goes to a file or folder (`isDir`) in the main window's panes.
using GotoPath = std::function<void(std::string_view path, bool isDir)>;

// The disk-usage dialog of the folder, with the settings and document types of `area`; returns
// when it closes. The walk refreshes folders older than `msec`. The current row is gone to with
// `gotoPath` while the dialog stays open; "Goto" closes the dialog and goes there, "Open" (and a
// double click) closes it and opens the row with the shell.
void DisplayGatheredTotal(const AreaContext& area, data::Dir* dir, std::int64_t msec,
                          const DialogStarted& started = {}, GotoPath gotoPath = {});

}  // namespace kestrel
