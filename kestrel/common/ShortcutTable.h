#pragma once
// The user's program shortcuts on screen: the table of the "Run Programs" group of the Settings
// tab with its commands, the entries of the Run menu, and the button that opens the system's
// regional settings. The table shows the settings' list itself; the commands change it at once.

#include <vector>

#include "data/List.h"
#include "gui/core/action.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/RecordListTable.h"
#include "kestrel/common/core/Program.h"

namespace kestrel {

// The rows: the shortcuts of the list, column 0 the ID and 1 the path; the path is the row's
// image (the table shows that file's shell icon).
class ProgramTableModel : public gui::TableModelBase, public gui::ImageProvider {
  public:
    explicit ProgramTableModel(data::List<Program>& programs);

    int RowCount() const override;
    data::Value Value(int row, int col) const override;
    gui::PropertyValue Image(int row) const override;
    // Sorts the list as every start does (by ID, then path) and announces a reset.
    void ResetRows();
    data::List<Program>& Programs() { return programs_; }

  private:
    data::List<Program>& programs_;
};

class ProgramTableView : public RecordListTable {
  public:
    // The table over the list, named "ProgramTableView", sorted once when made. It and its dialog
    // ask through the services' asker, and the dialog takes their settings' font; they outlive it.
    static data::Result<ProgramTableView*> New(gui::ContainerBase& parent,
                                               data::List<Program>& programs,
                                               WindowServices services);
    data::Status Create(gui::ContainerBase& parent, data::List<Program>& programs,
                        WindowServices services);

    ProgramTableModel& Programs() { return *model_; }

    void EditProgram() { EditRecord(); }
    void InsertProgram() { InsertRecord(); }
    void DeleteProgram() { DeleteRecord(); }
    void MoveUpProgram() { MoveUpRecord(); }
    void MoveDownProgram() { MoveDownRecord(); }

  protected:
    int RecordCount() const override { return model_->RowCount(); }
    void EditAt(int row) override;
    bool AppendNew() override;
    std::string DeleteQuestion(int row) const override;
    void EraseAt(int row) override;
    void SwapAt(int row, int other) override;

  private:
    std::shared_ptr<ProgramTableModel> model_;
    KestrelSettings* settings_ = nullptr;
};

// One action per shortcut for the Run menu, in list order: a program path (ending with ".exe")
// starts that program, anything else is opened by the shell; both in a view tab titled with the ID.
std::vector<gui::ActionPtr> ProgramMenuItems(const std::vector<Program>& programs);

// Opens the system's regional settings (date and currency formats) in a view tab "Config".
void RunConfigInternational();

}  // namespace kestrel
