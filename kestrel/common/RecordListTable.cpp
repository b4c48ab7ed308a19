/*
 * Puts a hand-kept list of records into a table and runs the commands that change it. Menu
 * entries, keys and double clicks lead to the same few methods, which take the current row, check
 * it against the list and leave the change itself to the virtual methods of the derived table. The
 * list is changed first and the model's listeners are told afterwards, so that they find the new
 * state when they read it. CreateTable must have succeeded before a command runs, as it sets the
 * model and the asker.
 */
#include "kestrel/common/RecordListTable.h"

#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

gui::decl::Widget RecordDialogButton(gui::PushButton** slot, std::string text,
                                     gui::decl::Handler clicked) {
    return gui::decl::PushButton{.Window = {.MaxSize = {100, 40}, .MinSize = {60, 40}},
                                 .OnClicked = std::move(clicked),
                                 .Text = std::move(text),
                                 .AssignTo = slot};
}

// The description's fields are applied after `make`, so its sizes replace those that CreateTable
// set.
data::Status RecordListTableDescription::Create(gui::decl::Builder& b) const {
    auto made = make(*b.Parent());
    if (!made) return data::Fail(made.error());
    return b.InitWidget(*this, **made);
}

data::Status RecordListTable::CreateTable(gui::ContainerBase& parent, std::string name,
                                          std::shared_ptr<gui::TableModelBase> model,
                                          const std::vector<std::pair<std::string, int>>& columns,
                                          Asker& asker) {
    // Fields of the column other than name and width keep their defaults.
    std::vector<ColumnSpec> specs;
    for (const auto& [title, width] : columns)
        specs.push_back({.name = title, .width = width});
    return CreateTable(parent, std::move(name), std::move(model), specs, asker);
}

data::Status RecordListTable::CreateTable(gui::ContainerBase& parent, std::string name,
                                          std::shared_ptr<gui::TableModelBase> model,
                                          const std::vector<ColumnSpec>& columns, Asker& asker) {
    asker_ = &asker;
    if (auto s = TableView::Create(parent, {}); !s) return s;
    SetName(std::move(name));
    model_ = std::move(model);
    for (const ColumnSpec& column : columns)
        if (auto s = AddTableColumn(*this, column); !s) return s;
    SetColumnsOrderable(false);
    // MenuEntries is virtual; called here and not in a constructor, it reaches the override of a
    // derived table.
    SetContextMenu(NewContextMenu(MenuEntries()));
    if (auto s = SetModel(model_); !s) return s;
    if (!SetLastColumnStretched(true)) {
        // A table in a window that is not shown yet is stretched once it has a size to fill.
        SizeChanged().Attach([this] {
            if (!LastColumnStretched()) (void)SetLastColumnStretched(true);
        });
    }
    if (auto s = SetMinMaxSize({400, 200}, {800, 600}); !s) return s;
    ItemActivated().Attach([this] { EditRecord(); });
    // Enter is left out because it arrives through ItemActivated; handling it here too would open
    // the dialog twice.
    KeyUp().Attach([this](std::uint16_t key) {
        if (key == VK_INSERT) InsertRecord();
        if (key == VK_DELETE) DeleteRecord();
    });
    return {};
}

std::vector<ContextMenuEntry> RecordListTable::MenuEntries() {
    // The returned handler holds copies of the table's pointer and the method's, so it still works
    // after this function has returned.
    auto command = [this](void (RecordListTable::*run)()) {
        return [this, run] { (this->*run)(); };
    };
    return {
        {"Edit", "modify", {{}, VK_RETURN}, command(&RecordListTable::EditRecord)},
        {"Insert", "create", {{}, VK_INSERT}, command(&RecordListTable::InsertRecord)},
        {"Delete", "delete", {{}, VK_DELETE}, command(&RecordListTable::DeleteRecord)},
        {"-", "", {}, {}},
        {"Move Up", "up", {gui::ModAlt, VK_UP}, command(&RecordListTable::MoveUpRecord)},
        {"Move Down", "down", {gui::ModAlt, VK_DOWN}, command(&RecordListTable::MoveDownRecord)},
    };
}

void RecordListTable::EditRecord() {
    const int row = CurrentIndex();
    // With no current row the index is negative, and nothing happens.
    if (row < 0 || row >= RecordCount()) return;
    EditAt(row);
    model_->PublishRowChanged(row);
}

void RecordListTable::InsertRecord() {
    if (!AppendNew()) return;
    // Counted after the append: with 3 records before, the count is now 4 and the new row is 3.
    const int row = RecordCount() - 1;
    model_->PublishRowsInserted(row, row);
    (void)SetCurrentIndex(row);
}

// The question is built while the record still exists. CurrentAfterDelete sees the shortened list:
// of 5 records, deleting row 2 keeps row 2 current, while deleting row 4 gives -1.
void RecordListTable::DeleteRecord() {
    const int row = CurrentIndex();
    if (row < 0 || row >= RecordCount()) return;
    if (!asker_->Confirm(DeleteQuestion(row))) return;
    EraseAt(row);
    model_->PublishRowsRemoved(row, row);
    (void)SetCurrentIndex(CurrentAfterDelete(row));
}

// Both rows must be in range; the two callers check that.
void RecordListTable::Swap(int row, int other) {
    SwapAt(row, other);
    // No model change is announced: making the new row current repaints both rows.
    (void)SetCurrentIndex(other);
    (void)UpdateItem(row);
    (void)UpdateItem(other);
}

void RecordListTable::MoveUpRecord() {
    const int row = CurrentIndex();
    if (row > 0 && row < RecordCount()) Swap(row, row - 1);
}

void RecordListTable::MoveDownRecord() {
    const int row = CurrentIndex();
    // Without the first test a row of -1 would pass the second one, as 0 is below the count of a
    // filled list.
    if (row >= 0 && row + 1 < RecordCount()) Swap(row, row + 1);
}

}  // namespace kestrel
