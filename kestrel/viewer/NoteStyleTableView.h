#pragma once
// The "Notes" page of the Styles tab: the program's note styles in a table whose header sorts the
// settings' list itself (the stored order is the last sort), each row in its style's fonts and
// colours. Edit (a double click, Enter) and Insert run the style dialog, Delete asks first; Insert
// and Delete also act on their keys' release. GUI thread.

#include <memory>
#include <string>
#include <vector>

#include "data/Error.h"
#include "gui/declarative/builder.h"
#include "gui/itemviews/tablemodels.h"
#include "kestrel/common/RecordListTable.h"
#include "kestrel/common/core/SettingsRecords.h"
#include "kestrel/viewer/core/NoteStyleTable.h"

namespace kestrel {

// The rows are the styles of the list, the columns "Name.ID", "Name.Title", "Title", "Text",
// "Border" and "Corner".
class NoteStyleTableModel : public gui::TableModelBase,
                            public gui::Sorter,
                            public gui::CellStyler,
                            public std::enable_shared_from_this<NoteStyleTableModel> {
  public:
    explicit NoteStyleTableModel(EditStyleList& styles) : styles_(styles) {}

    // Remembered as the count last reported; a list that has grown or shrunk since (the note
    // dialog keeps styles too) resets the rows on the next paint.
    int RowCount() const override;
    data::Value Value(int row, int col) const override;
    void StyleCell(gui::CellStyle& style) override;

    bool ColumnSortable(int col) const override { return col >= 0 && col < kNoteStyleColumns; }
    // Sorts the list; the style of the view's current row stays current.
    data::Status Sort(int col, data::SortOrder order) override;
    gui::Event& SortChanged() override { return sortChanged_.Event(); }
    data::SortOrder SortOrder() const override { return order_; }
    int SortedColumn() const override { return column_; }
    // Sorts again by the last column and order and resets the rows.
    void ResetRows();

    EditStyleList& Styles() { return styles_; }
    void SetView(gui::TableView* view) { view_ = view; }

  private:
    void ResetWhenCountChanged() const;

    EditStyleList& styles_;
    gui::TableView* view_ = nullptr;
    mutable int reportedCount_ = 0;
    mutable bool resetPending_ = false;
    int column_ = 0;
    data::SortOrder order_ = data::SortAscending;
    gui::EventPublisher sortChanged_;
};

class NoteStyleTableView : public RecordListTable {
  public:
    // The table over the list, named "EditStyleTableView"; it asks through the services' asker,
    // and its dialogs take their settings' font; they outlive it.
    static data::Result<NoteStyleTableView*> New(gui::ContainerBase& parent, EditStyleList& styles,
                                                 WindowServices services);
    data::Status Create(gui::ContainerBase& parent, EditStyleList& styles, WindowServices services);

    NoteStyleTableModel& Styles() { return *model_; }

    void EditEditStyle() { EditRecord(); }
    void AddEditStyle() { InsertRecord(); }
    void DeleteEditStyle() { DeleteRecord(); }

  protected:
    std::vector<ContextMenuEntry> MenuEntries() override;
    int RecordCount() const override { return static_cast<int>(model_->Styles().size()); }
    void EditAt(int row) override;
    bool AppendNew() override;
    std::string DeleteQuestion(int row) const override;
    void EraseAt(int row) override;
    void SwapAt(int, int) override {}

  private:
    std::shared_ptr<NoteStyleTableModel> model_;
    KestrelSettings* settings_ = nullptr;
};

// The table over the list as a window description, as the Styles tab's "Notes" page holds it: at
// least 400 x 200, growing ten times as fast as its neighbours.
gui::decl::Widget DescribedNoteStyleTable(EditStyleList& styles, WindowServices services);

}  // namespace kestrel
