#pragma once
// What the file tools' dialogs share around their lists: the table model over an editor's cells,
// and the list's context menu (Add, Edit, Delete) with the Insert and Delete keys. GUI thread
// only.

#include <functional>
#include <string>
#include <vector>

#include "gui/declarative/actions.h"
#include "gui/declarative/builder.h"
#include "gui/itemviews/tablemodels.h"

namespace kestrel {

// A list as a dialog's table shows it: the editor's RowCount and Cell(row, column).
template <class Editor>
class EditorTableModel : public gui::TableModelBase {
  public:
    explicit EditorTableModel(const Editor& editor) : editor_(editor) {}
    int RowCount() const override { return editor_.RowCount(); }
    data::Value Value(int row, int col) const override {
        if (row < 0 || row >= editor_.RowCount() || col < 0) return {};
        return data::Value(editor_.Cell(row, col));
    }
    void ResetRows() { PublishRowsReset(); }
    void AnnounceRowChanged(int row) { PublishRowChanged(row); }
    void AnnounceRowRemoved(int row) { PublishRowsRemoved(row, row); }

  private:
    const Editor& editor_;
};

// The edits of a list; a list without `edit` has no "Edit" entry.
struct ListEdits {
    std::function<void()> add, edit, remove;
};
// "Add" (icon "create"), "Edit" ("modify"), "Delete" ("delete").
std::vector<gui::decl::MenuItem> ListEditMenu(const ListEdits& edits);
// Insert adds, Delete removes.
gui::decl::KeyHandler ListEditKeys(const ListEdits& edits);

}  // namespace kestrel
