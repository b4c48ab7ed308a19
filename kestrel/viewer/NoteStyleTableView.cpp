/*
 * Shows the settings' note styles as table rows and lets the user edit, insert, delete and sort
 * them. The model holds a reference to the list, not a copy, so sorting reorders the settings
 * themselves and the list must outlive the table. Because other code may change the list too, the
 * model compares its size with the count it last reported whenever a cell value is asked for, and
 * queues a reset if they differ. The view supplies the record operations, running the style dialog
 * for edits and new styles.
 */
#include "kestrel/viewer/NoteStyleTableView.h"

#include <algorithm>

#include "gui/core/form.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/viewer/NoteStyleDialog.h"
#include "kestrel/viewer/core/NoteLooks.h"

namespace kestrel {

namespace {

// The cast checks nothing: callers first test the column with ColumnSortable or, as Sort does,
// replace a bad one with 0.
NoteStyleColumn StyleColumnAt(int col) {
    return static_cast<NoteStyleColumn>(col);
}

}  // namespace

int NoteStyleTableModel::RowCount() const {
    reportedCount_ = static_cast<int>(styles_.size());
    return reportedCount_;
}

// If 5 rows were reported and the list now has 6, the first cell asked for queues one reset and
// later cells return at resetPending_. The weak pointer lets the model be destroyed before the
// queued call runs. The flag is cleared before publishing, so a further change can queue another
// reset.
void NoteStyleTableModel::ResetWhenCountChanged() const {
    if (static_cast<int>(styles_.size()) == reportedCount_ || resetPending_) return;
    // Not within the view's paint: after it, once.
    resetPending_ = true;
    gui::Synchronize([weak = weak_from_this()] {
        if (auto model = std::const_pointer_cast<NoteStyleTableModel>(weak.lock())) {
            model->resetPending_ = false;
            model->PublishRowsReset();
        }
    });
}

// The view may still ask for rows of a list that has shrunk, so the row is checked against the
// present size. A bad row or column, or an empty slot, gives an empty value.
data::Value NoteStyleTableModel::Value(int row, int col) const {
    ResetWhenCountChanged();
    if (row < 0 || row >= static_cast<int>(styles_.size()) || !ColumnSortable(col)) return {};
    const auto& style = styles_[row];
    if (!style) return {};
    return data::Value(NoteStyleCell(*style, StyleColumnAt(col)));
}

// Returning early leaves the cell's look as the view set it.
void NoteStyleTableModel::StyleCell(gui::CellStyle& cell) {
    const int row = cell.Row();
    if (row < 0 || row >= static_cast<int>(styles_.size()) || !ColumnSortable(cell.Col())) return;
    const auto& style = styles_[row];
    if (!style) return;
    const std::optional<NoteLook> look = NoteStyleCellLook(*style, StyleColumnAt(cell.Col()));
    if (!look) return;
    cell.TextColor = gui::Color{look->text};
    cell.BackgroundColor = gui::Color{look->fill};
    if (look->font) cell.Font = ToolkitFont(*look->font);
}

// The current style is remembered by pointer, since its row number changes with the sort: if it
// moves from row 2 to row 0, row 0 becomes current. The index is set after the reset, when the
// view has been told of the new order. A column out of range sorts by the first.
data::Status NoteStyleTableModel::Sort(int col, data::SortOrder order) {
    if (!ColumnSortable(col)) col = 0;
    const int current = view_ ? view_->CurrentIndex() : -1;
    std::shared_ptr<EditStyle> remembered;
    if (current >= 0 && current < static_cast<int>(styles_.size())) remembered = styles_[current];
    SortNoteStyles(styles_, StyleColumnAt(col), order != data::SortAscending);
    column_ = col;
    order_ = order;
    PublishRowsReset();
    if (view_ && remembered) {
        const auto found = std::ranges::find(styles_.Items(), remembered);
        (void)view_->SetCurrentIndex(static_cast<int>(found - styles_.Items().begin()));
    }
    sortChanged_.Publish();
    return {};
}

// Unlike Sort, this neither restores the current row nor publishes a sort change.
void NoteStyleTableModel::ResetRows() {
    SortNoteStyles(styles_, StyleColumnAt(column_), order_ != data::SortAscending);
    PublishRowsReset();
}

data::Result<NoteStyleTableView*> NoteStyleTableView::New(gui::ContainerBase& parent,
                                                          EditStyleList& styles,
                                                          WindowServices services) {
    return gui::New<NoteStyleTableView>(parent, styles, services);
}

data::Status NoteStyleTableView::Create(gui::ContainerBase& parent, EditStyleList& styles,
                                        WindowServices services) {
    settings_ = &services.settings;
    model_ = std::make_shared<NoteStyleTableModel>(styles);
    // The columns come after the model: the header shows no sort mark until a click sorts.
    if (auto s = CreateTable(parent, "EditStyleTableView", model_, std::vector<ColumnSpec>{},
                             services.asker);
        !s)
        return s;
    // Sort needs the view to read and restore the current row; until this call it sorts without
    // doing so.
    model_->SetView(this);
    for (const ColumnSpec& column :
         {ColumnSpec{"Name.ID", "ID", 40}, ColumnSpec{"Name.Title", "Usage", 100},
          ColumnSpec{"Title", "Title", 100}, ColumnSpec{"Text", "Text", 100},
          ColumnSpec{"Border", "Border", 40, true}, ColumnSpec{"Corner", "Corner", 40, true}}) {
        if (auto s = AddTableColumn(*this, column); !s) return s;
    }
    SetColumnsOrderable(true);
    return {};
}

gui::decl::Widget DescribedNoteStyleTable(EditStyleList& styles, WindowServices services) {
    // The list is captured by reference and the table is made only when the description is built,
    // so the list must still exist then.
    return RecordListTableDescription{
        .Window = {.MinSize = {400, 200}},
        .Place = {.StretchFactor = 10},
        .make = [&styles, services](gui::ContainerBase& parent) -> data::Result<RecordListTable*> {
            auto made = NoteStyleTableView::New(parent, styles, services);
            if (!made) return data::Fail(made.error());
            return *made;
        }};
}

std::vector<ContextMenuEntry> NoteStyleTableView::MenuEntries() {
    return {
        {"Edit", "modify", {}, [this] { EditRecord(); }},
        {"Insert", "create", {}, [this] { InsertRecord(); }},
        {"Delete", "delete", {}, [this] { DeleteRecord(); }},
        {"-", "", {}, {}},
        {"Help",
         "about",
         {},
         [this] {
             ShowHelp({*settings_, TableAsker()}, {"styles Notes", "styles", "input"});
         }},
    };
}

// The dialog edits the list's own style in place. The row must be valid, as it isn't checked here;
// an empty slot is skipped.
void NoteStyleTableView::EditAt(int row) {
    // OK keeps the changes and Cancel has undone them: the result says nothing more.
    if (const auto& style = model_->Styles()[row])
        (void)RunEditStyleDialog(*style, {*settings_, TableAsker()});
}

// The new style stays outside the list while it is edited. Cancel and a dialog that can't be built
// both pass false to InsertNoteStyle, whose result decides what is returned.
bool NoteStyleTableView::AppendNew() {
    auto style = std::make_shared<EditStyle>(DefaultEditStyle(""));
    const auto result = RunEditStyleDialog(*style, {*settings_, TableAsker()});
    return InsertNoteStyle(model_->Styles(), style, result && *result == gui::DlgCmdOK).has_value();
}

std::string NoteStyleTableView::DeleteQuestion(int row) const {
    const auto& style = model_->Styles()[row];
    return style ? DeleteNoteStyleQuestion(*style) : std::string();
}

void NoteStyleTableView::EraseAt(int row) {
    (void)DeleteNoteStyle(model_->Styles(), static_cast<std::size_t>(row));
}

}  // namespace kestrel
