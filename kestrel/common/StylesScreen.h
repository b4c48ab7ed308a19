#pragma once
// The Styles > HTML tab: the HTML styles in force for the current folder (core/WebStyle.h) in a
// table above the text of the current style, where the user views, edits, adds and deletes them.
// The screen lists the folder the shell gives it; what it does to the folder tree and the current
// file goes through hooks the shell sets.

#include <functional>
#include <memory>

#include "data/Dir.h"
#include "gui/containers/splitter.h"
#include "gui/controls/textedit.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/WebStyle.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

class Asker;

// The rows of the table: column 0 "ID", 1 "Fields", 2 "Dir".
class WebStyleTableModel : public gui::TableModelBase {
  public:
    int RowCount() const override { return rows_.RowCount(); }
    data::Value Value(int row, int col) const override;
    WebStyleRows& Rows() { return rows_; }

  private:
    WebStyleRows rows_;
};

class WebStyleScreen {
  public:
    // Builds the screen, a splitter, into the parent, which keeps it. The screen asks through the
    // services' asker and shows its help with them; they outlive it.
    [[nodiscard]] static data::Result<WebStyleScreen*> BuildInto(gui::ContainerBase& parent,
                                                                 WindowServices services);
    explicit WebStyleScreen(WindowServices services);

    // Lists the styles for the current folder (the shell calls it when the Email or Styles tab
    // becomes current, and when the folder changes while the Email tab is current).
    void Show(data::Dir* current);
    // Rediscovers the styles of the listed chain; the current style's row stays current.
    void ResetRows();

    // Selects a folder in the folder tree (it becomes the current folder).
    std::function<void(data::Dir*)> SelectDir;
    // Makes a file the current file, which shows it in the viewer.
    std::function<void(data::File*)> SetDataFile;

    WebStyleTableModel& Model() { return *model_; }
    gui::TableView& Table() { return *table_; }
    gui::TextEdit& Editor() { return *editor_; }
    // The style of the current row, or a new style until the rows are reset; null for none.
    const WebStylePtr& CurrentStyle() const { return current_; }

    // The commands.
    void ViewStyle();
    void EditStyle();
    void InsertStyle();
    void DeleteStyle();
    void HelpStyles();

    // The parent is going: the screen lets go of the shell's hooks.
    void Dispose();

  private:
    data::Status BuildMenu();
    void OnCurrentRow();
    void OnEditingFinished();
    // Announces the reset rows and makes the row of that style file current again.
    void Reselect(const data::File* file);

    std::shared_ptr<WebStyleTableModel> model_;
    gui::Splitter* splitter_ = nullptr;
    gui::TableView* table_ = nullptr;
    gui::TextEdit* editor_ = nullptr;
    Asker* asker_ = nullptr;
    KestrelSettings* settings_ = nullptr;
    data::Dir* folder_ = nullptr;  // the current folder as last shown
    WebStylePtr current_;
};

}  // namespace kestrel
