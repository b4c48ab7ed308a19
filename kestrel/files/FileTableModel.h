#pragma once
// The file table: the model over the files of the folder shown, and the table view that shows
// it. The model lists references into the folder mirror (the mirror owns the records), sorts them
// stably by a column, colours the cells and names each row's icon; it keeps the current file
// current across sorts and picks the file to show when a folder is shown.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/Dir.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/Display.h"
#include "kestrel/files/FileSelection.h"
#include "kestrel/files/core/FileTableCells.h"

namespace kestrel {

class DocumentActions;
class KestrelSettings;
struct AreaContext;

// The colours of the label in use with this ID (the part of a label text before "#"), if any.
using LabelStyleLookup = std::function<std::optional<CellStyle>(std::string_view labelID)>;
// The labels of the settings, as the books use them outside of books.
std::optional<CellStyle> SettingsLabelStyle(const KestrelSettings& settings,
                                            std::string_view labelID);

class FileTableModel : public gui::TableModelBase,
                       public gui::Sorter,
                       public gui::ImageProvider,
                       public gui::CellStyler {
  public:
    // Over the settings record (units, marks, deleted files, last file, labels) and the document
    // types of `area`, handing work to the GUI thread through its hand-over; `area` outlives the
    // model.
    FileTableModel(const AreaContext& area, FileSelection& selection);

    // The view that shows the model (its current row is read and set), or null.
    void SetView(gui::TableView* view) { view_ = view; }
    // Whether a file of the period shown is referenced by no booking (set by the books).
    std::function<bool(const data::File&)> unbooked;
    LabelStyleLookup labelStyle;
    // Whether a folder holds one mail message (set by mail).
    std::function<bool(const data::Dir&)> isMail;

    // Shows a folder: its listing refreshed when older than 10 ms, its files (the vanished ones
    // too when the settings show deleted files) sorted as before, the default file made current.
    void SetDir(data::Dir* dir);
    // Hands SetDir of the folder to the GUI thread without waiting (the folder monitor's way in).
    void DisplayItem(data::Dir* dir);
    // Whether the folder changed on disk since it was last shown.
    bool NeedsDisplay(data::Dir* dir);
    // Makes the file's row current and the file current; false when the file is not listed.
    bool SetFile(data::File* file);
    // In a mail message folder "email.html" (else "email.txt"), otherwise the last used file.
    void SelectDefaultFile();

    data::Dir* Dir() const { return dir_; }
    const std::vector<data::File*>& Files() const { return files_; }
    // The row of a file; -1 when it is not listed.
    int RowOf(const data::File* file) const;
    data::File* FileAt(int row) const;
    // The files of the view's selected rows in row order (none without a view).
    std::vector<data::File*> SelectedFiles() const;

    // The row's facts as the cells show them.
    FileRowFacts Facts(const data::File& file) const;
    FileSortKey SortKey(const data::File& file) const;

    int RowCount() const override { return static_cast<int>(files_.size()); }
    data::Value Value(int row, int col) const override;
    gui::PropertyValue Image(int row) const override;
    void StyleCell(gui::CellStyle& style) override;
    bool ColumnSortable(int col) const override { return col >= 0 && col < 6; }
    data::Status Sort(int col, data::SortOrder order) override;
    gui::Event& SortChanged() override { return sortChanged_.Event(); }
    data::SortOrder SortOrder() const override { return order_; }
    int SortedColumn() const override { return column_; }

  private:
    // The folder as the display bookkeeping keeps it.
    class ShownDir : public Displayable {
      public:
        explicit ShownDir(data::Dir* dir) : dir_(dir) {}
        // A folder time in whole seconds (as some file systems keep it) counts as the end of
        // its second, so a change in the second the folder was shown is not missed.
        data::Time LastModified() const override;

      private:
        data::Dir* dir_;
    };
    const ShownDir* Shown(data::Dir* dir);
    void MakeCurrent(int row);

    const AreaContext& area_;
    FileSelection& selection_;
    gui::TableView* view_ = nullptr;
    data::Dir* dir_ = nullptr;
    std::vector<data::File*> files_;
    int column_ = 0;
    data::SortOrder order_ = data::SortAscending;
    gui::EventPublisher sortChanged_;
    DisplayBase display_;
    std::mutex shownLock_;
    std::map<data::Dir*, std::unique_ptr<ShownDir>> shown_;
};

// The file table's view in `parent` over the model: six columns, several rows selectable, the
// columns reorderable; the name column fills what the whole columns in view leave, so they end at
// the edge beside the scroll bar, and the last one stretches. Selecting a row makes its file
// current. With `documents` the table has their context menu, keys, activation (open the file
// outside) and dropped files.
data::Result<gui::TableView*> NewFileTableView(gui::ContainerBase& parent,
                                               std::shared_ptr<FileTableModel> model,
                                               DocumentActions* documents = nullptr);

}  // namespace kestrel
