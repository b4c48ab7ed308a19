#include "kestrel/common/ShortcutTable.h"

#include <utility>

#include "gui/core/menu.h"
#include "kestrel/common/ServiceWindowParts.h"
#include "kestrel/common/ShortcutDialog.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {

ProgramTableModel::ProgramTableModel(data::List<Program>& programs) : programs_(programs) {}

int ProgramTableModel::RowCount() const {
    return static_cast<int>(programs_.size());
}

data::Value ProgramTableModel::Value(int row, int col) const {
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

void ProgramTableModel::ResetRows() {
    SortPrograms(programs_.Items());
    PublishRowsReset();
}

data::Result<ProgramTableView*> ProgramTableView::New(gui::ContainerBase& parent,
                                                      data::List<Program>& programs) {
    return gui::New<ProgramTableView>(parent, programs);
}

data::Status ProgramTableView::Create(gui::ContainerBase& parent, data::List<Program>& programs) {
    if (auto s = TableView::Create(parent, {}); !s) return s;
    SetName("ProgramTableView");
    model_ = std::make_shared<ProgramTableModel>(programs);
    model_->ResetRows();
    if (auto s = BuildColumnsAndMenu(); !s) return s;
    if (auto s = SetModel(model_); !s) return s;
    if (auto s = SetMinMaxSize({400, 200}, {800, 600}); !s) return s;
    ItemActivated().Attach([this] { EditProgram(); });
    KeyUp().Attach([this](std::uint16_t key) {
        if (key == VK_INSERT) InsertProgram();
        if (key == VK_DELETE) DeleteProgram();
    });
    return {};
}

data::Status ProgramTableView::BuildColumnsAndMenu() {
    if (auto s = AddTableColumns(*this, {{"ID", 120}, {"Path", 400}}); !s) return s;
    SetColumnsOrderable(false);
    if (auto s = SetLastColumnStretched(true); !s) return s;
    auto command = [this](void (ProgramTableView::*run)()) {
        return [this, run] { (this->*run)(); };
    };
    auto menu = NewContextMenu({
        {"Edit", "modify", {{}, VK_RETURN}, command(&ProgramTableView::EditProgram)},
        {"Insert", "create", {{}, VK_INSERT}, command(&ProgramTableView::InsertProgram)},
        {"Delete", "delete", {{}, VK_DELETE}, command(&ProgramTableView::DeleteProgram)},
        {"-", "", {}, {}},
        {"Move Up", "up", {gui::ModAlt, VK_UP}, command(&ProgramTableView::MoveUpProgram)},
        {"Move Down", "down", {gui::ModAlt, VK_DOWN}, command(&ProgramTableView::MoveDownProgram)},
    });
    if (!menu) return std::unexpected(menu.error());
    SetContextMenu(*menu);
    return {};
}

void ProgramTableView::EditProgram() {
    const int row = CurrentIndex();
    if (row < 0 || row >= model_->RowCount()) return;
    (void)RunProgramDialog(model_->Programs()[row]);
    model_->PublishRowChanged(row);
}

void ProgramTableView::InsertProgram() {
    Program program;
    auto result = RunProgramDialog(program);
    if (!result || *result != 1) return;
    model_->Programs().push_back(std::move(program));
    const int row = model_->RowCount() - 1;
    model_->PublishRowsInserted(row, row);
    (void)SetCurrentIndex(row);
}

void ProgramTableView::DeleteProgram() {
    const int row = CurrentIndex();
    if (row < 0 || row >= model_->RowCount()) return;
    auto& programs = model_->Programs();
    if (!AskConfirm("Delete this program: " + programs[row].ID)) return;
    programs.erase(programs.begin() + row);
    model_->PublishRowsRemoved(row, row);
    (void)SetCurrentIndex(row < model_->RowCount() ? row : -1);
}

void ProgramTableView::Swap(int row, int other) {
    auto& programs = model_->Programs();
    std::swap(programs[row], programs[other]);
    // No model change is announced: making the new row current repaints both rows.
    (void)SetCurrentIndex(other);
    (void)UpdateItem(row);
    (void)UpdateItem(other);
}

void ProgramTableView::MoveUpProgram() {
    const int row = CurrentIndex();
    if (row > 0 && row < model_->RowCount()) Swap(row, row - 1);
}

void ProgramTableView::MoveDownProgram() {
    const int row = CurrentIndex();
    if (row >= 0 && row + 1 < model_->RowCount()) Swap(row, row + 1);
}

std::vector<gui::ActionPtr> ProgramMenuItems(const std::vector<Program>& programs) {
    std::vector<gui::ActionPtr> actions;
    for (const Program& program : programs) {
        gui::ActionPtr action = gui::NewAction();
        (void)action->SetText(program.ID);
        if (auto icon = ResourceIcon("display")) (void)action->SetImage(icon);
        action->Triggered().Attach(
            [program] { StartInViewTab(ProgramCommand(program), program.ID, program.Title); });
        actions.push_back(std::move(action));
    }
    return actions;
}

void RunConfigInternational() {
    const std::string system = SystemDirectory();
    StartInViewTab(RegionalSettingsCommand(system), "Config", RegionalSettingsFile(system));
}

}  // namespace kestrel
