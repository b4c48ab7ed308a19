#pragma once
// A table over a list of records that the user keeps by hand in the Settings tab (program
// shortcuts, play-list buttons): Edit (Enter, a double click) and Insert run the record's dialog,
// Delete asks first (through the asker the table is made with), Move Up and Move Down (Alt+Up,
// Alt+Down) swap neighbours. The entries stand in the context menu; the Insert and Delete keys act
// on their release. The list itself is the settings' list: every command changes it at once.

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/Error.h"
#include "gui/declarative/builder.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogKit.h"

namespace kestrel {

class Asker;

// A button of a record's dialog (Find, OK, Cancel): between 60 x 40 and 100 x 40 (1/96 inch).
gui::decl::Widget RecordDialogButton(gui::PushButton** slot, std::string text,
                                     gui::decl::Handler clicked);

class RecordListTable;

// A table over a list as a window description: `make` makes it under the parent the build gives,
// then the description's window fields and place apply (by default between 400 x 200 and 800 x 600,
// as the table is made).
struct RecordListTableDescription {
    gui::decl::WindowFields Window{.MaxSize = {800, 600}, .MinSize = {400, 200}};
    gui::decl::WidgetFields Place;
    std::function<data::Result<RecordListTable*>(gui::ContainerBase& parent)> make;

    static constexpr auto Fields() {
        using T = RecordListTableDescription;
        return std::tuple{data::Embed(&T::Window), data::Embed(&T::Place)};
    }
    data::Status Create(gui::decl::Builder& b) const;
};

class RecordListTable : public gui::TableView {
  public:
    void EditRecord();
    void InsertRecord();
    void DeleteRecord();
    void MoveUpRecord();
    void MoveDownRecord();

  protected:
    // Makes the table under the parent, named `name`, over the model, with the columns (name and
    // width), the context menu and the key handling; between 400 x 200 and 800 x 600. Its
    // questions go through `asker`, which outlives it.
    data::Status CreateTable(gui::ContainerBase& parent, std::string name,
                             std::shared_ptr<gui::TableModelBase> model,
                             const std::vector<std::pair<std::string, int>>& columns, Asker& asker);
    data::Status CreateTable(gui::ContainerBase& parent, std::string name,
                             std::shared_ptr<gui::TableModelBase> model,
                             const std::vector<ColumnSpec>& columns, Asker& asker);

    // What the table and the dialogs of its records ask through.
    Asker& TableAsker() const { return *asker_; }

    // The context menu's entries: Edit, Insert and Delete with the keys beside them, then Move Up
    // and Move Down.
    virtual std::vector<ContextMenuEntry> MenuEntries();

    // The list as the commands see it.
    virtual int RecordCount() const = 0;
    // Runs the dialog on the record of the row.
    virtual void EditAt(int row) = 0;
    // Runs the dialog on a new record and appends it when the dialog ends with OK; whether it did.
    virtual bool AppendNew() = 0;
    // The question asked before the row's record is deleted.
    virtual std::string DeleteQuestion(int row) const = 0;
    virtual void EraseAt(int row) = 0;
    // The row current after the row's record was deleted: the one that moved into its place, or
    // none (-1) after the last.
    virtual int CurrentAfterDelete(int row) const { return row < RecordCount() ? row : -1; }
    virtual void SwapAt(int row, int other) = 0;

  private:
    void Swap(int row, int other);

    std::shared_ptr<gui::TableModelBase> model_;
    Asker* asker_ = nullptr;
};

}  // namespace kestrel
