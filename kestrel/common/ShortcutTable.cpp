/*
 * Shows the settings' shortcut list as a table and turns the same records into menu actions. The
 * model holds a reference to the list, not a copy, so the view's overrides edit the settings
 * directly while the base class drives the commands that call them. Adding and editing go through
 * RunProgramDialog, and starting goes through StartInViewTab.
 */
#include "kestrel/common/ShortcutTable.h"

#include <utility>

#include "gui/core/menu.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ShortcutDialog.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {

ProgramTableModel::ProgramTableModel(data::List<Program>& programs) : programs_(programs) {}

int ProgramTableModel::RowCount() const {
    return static_cast<int>(programs_.size());
}

data::Value ProgramTableModel::Value(int row, int col) const {
    // Rows outside the list give a null value, as does a column other than 0 and 1. With 3
    // shortcuts, row 3 is already outside.
    if (row < 0 || row >= RowCount()) return {};
    const Program& program = programs_[row];
    if (col == 0) return program.ID;
    if (col == 1) return program.Title;
    return {};
}

gui::PropertyValue ProgramTableModel::Image(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return programs_[row].Title;
}

// The sort comes before the announcement, so that views reading the rows on the reset find the new
// order.
void ProgramTableModel::ResetRows() {
    SortPrograms(programs_.Items());
    PublishRowsReset();
}

data::Result<ProgramTableView*> ProgramTableView::New(gui::ContainerBase& parent,
                                                      data::List<Program>& programs,
                                                      WindowServices services) {
    return gui::New<ProgramTableView>(parent, programs, services);
}

data::Status ProgramTableView::Create(gui::ContainerBase& parent, data::List<Program>& programs,
                                      WindowServices services) {
    // The settings are kept by address for the dialogs opened later, so they must outlive the
    // view.
    settings_ = &services.settings;
    model_ = std::make_shared<ProgramTableModel>(programs);
    // Sorted before the table is attached, so it starts with the final order.
    model_->ResetRows();
    return CreateTable(parent, "ProgramTableView", model_, {{"ID", 120}, {"Path", 400}},
                       services.asker);
}

void ProgramTableView::EditAt(int row) {
    (void)RunProgramDialog(model_->Programs()[row], {*settings_, TableAsker()});
}

bool ProgramTableView::AppendNew() {
    Program program;
    auto result = RunProgramDialog(program, {*settings_, TableAsker()});
    // Only code 1, an accepted OK, adds a row. An error, Cancel (2) and the close box (0) drop the
    // local record, and the list is never touched.
    if (!result || *result != 1) return false;
    model_->Programs().push_back(std::move(program));
    return true;
}

std::string ProgramTableView::DeleteQuestion(int row) const {
    return "Delete this program: " + model_->Programs()[row].ID;
}

void ProgramTableView::EraseAt(int row) {
    auto& programs = model_->Programs();
    // The row must be valid here: erase has no check of its own.
    programs.erase(programs.begin() + row);
}

void ProgramTableView::SwapAt(int row, int other) {
    auto& programs = model_->Programs();
    std::swap(programs[row], programs[other]);
}

std::vector<gui::ActionPtr> ProgramMenuItems(const std::vector<Program>& programs) {
    std::vector<gui::ActionPtr> actions;
    for (const Program& program : programs) {
        gui::ActionPtr action = gui::NewAction();
        (void)action->SetText(program.ID);
        if (auto icon = ResourceIcon("display")) (void)action->SetImage(icon);
        // The record is captured by value, since the action can be triggered long after the list
        // passed in has changed or gone. Later edits to a shortcut therefore don't reach an action
        // already made.
        action->Triggered().Attach(
            [program] { StartInViewTab(ProgramCommand(program), program.ID, program.Title); });
        actions.push_back(std::move(action));
    }
    return actions;
}

void RunConfigInternational() {
    // The folder is read once, so the command and the file given for the tab refer to the same
    // place.
    const std::string system = SystemDirectory();
    StartInViewTab(RegionalSettingsCommand(system), "Config", RegionalSettingsFile(system));
}

}  // namespace kestrel
