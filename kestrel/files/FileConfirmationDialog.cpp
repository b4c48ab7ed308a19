#include "kestrel/files/FileConfirmationDialog.h"

#include <algorithm>
#include <utility>

#include "data/Dir.h"
#include "data/Format.h"
#include "data/Log.h"
#include "data/SingleThreaded.h"
#include "gui/containers/boxlayout.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/spacer.h"
#include "gui/core/container.h"
#include "gui/core/form.h"
#include "gui/core/menu.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {

namespace {

std::shared_ptr<FileConfirmationModel>& LastModel() {
    static std::shared_ptr<FileConfirmationModel> model;
    return model;
}

}  // namespace

std::vector<std::string> FileConfirmationModel::DirChain(const std::string& path) const {
    std::vector<std::string> chain;
    if (path.empty()) return chain;
    data::File* file = tree_.FindFile(path, false);
    if (!file) return chain;
    for (data::Dir* dir = file->Parent; dir; dir = dir->Parent)
        chain.push_back(dir->Title.Str());
    return chain;
}

std::shared_ptr<FileConfirmationModel> CurrentFileConfirmationModel() {
    return LastModel();
}

data::Value FileConfirmationModel::Value(int row, int col) const {
    if (row < 0 || row >= RowCount()) return {};
    const FileConfirmation& r = *files[row];
    switch (col) {
        case 0:
            return data::MemSizeString(r.Size);
        case 1:
            return ConfirmationSourceText(files, static_cast<std::size_t>(row));
        case 2:
            return r.To;
        default:
            return {};
    }
}

bool FileConfirmationModel::Checked(int row) const {
    return row >= 0 && row < RowCount() && files[row]->Confirmed;
}

data::Status FileConfirmationModel::SetChecked(int row, bool checked) {
    if (row >= 0 && row < RowCount()) files[row]->Confirmed = checked;
    return {};
}

void FileConfirmationModel::StyleCell(gui::CellStyle& style) {
    const int row = style.Row();
    if (row >= 0 && row < RowCount() && files[row]->Done) style.TextColor = gui::RGB(128, 128, 128);
}

FileConfirmation* FileConfirmationModel::Current() const {
    if (!view) return nullptr;
    const int row = view->CurrentIndex();
    return row >= 0 && row < RowCount() ? files[row].get() : nullptr;
}

std::vector<std::string> FileConfirmationModel::CurrentDirNames(bool overlapping) const {
    const FileConfirmation* row = Current();
    if (!row) return {};
    return kestrel::CurrentDirNames(DirChain(row->From), DirChain(row->To), overlapping);
}

void FileConfirmationModel::Changed(const std::vector<std::size_t>& rows) {
    for (std::size_t row : rows)
        PublishRowChanged(static_cast<int>(row));
}

void FileConfirmationModel::Open() {
    if (const FileConfirmation* row = Current()) (void)FileShellExecute(nullptr, "open", row->From);
}

void FileConfirmationModel::SelectThis() {
    if (!view) return;
    std::vector<std::size_t> rows;
    for (int row : view->SelectedIndexes()) {
        if (row < 0 || row >= RowCount()) continue;
        files[row]->Confirmed = true;
        rows.push_back(static_cast<std::size_t>(row));
    }
    Changed(rows);
}

void FileConfirmationModel::RememberSelection() {
    if (view) selectionAtKey_ = view->SelectedIndexes();
}

void FileConfirmationModel::ToggleThis() {
    std::vector<int> rows = std::exchange(selectionAtKey_, {});
    if (!view || view->CurrentIndex() < 0) return;
    if (rows.empty()) rows = view->SelectedIndexes();
    std::vector<std::size_t> selected;
    for (int row : rows)
        if (row >= 0 && row < RowCount()) selected.push_back(static_cast<std::size_t>(row));
    Changed(CopyTickToSelection(files, selected, static_cast<std::size_t>(view->CurrentIndex())));
}

void FileConfirmationModel::SelectAll() {
    TickAll(files);
    ResetRows();
}

void FileConfirmationModel::SelectNone() {
    TickNone(files);
    ResetRows();
}

void FileConfirmationModel::SelectInvert() {
    TickInvert(files);
    ResetRows();
}

std::optional<std::string> FileConfirmationModel::AskDirPrefix(std::string_view question) const {
    const std::vector<std::string> names = CurrentDirNames(true);
    if (names.empty()) return std::nullopt;
    const Selection answer = asker_.Select(question, names, names.front(), true);
    return ConfirmationDirPrefix(answer.answer);
}

void FileConfirmationModel::SelectDir() {
    if (auto prefix = AskDirPrefix("Which directory to select"))
        Changed(TickRowsUnder(files, *prefix));
}

void FileConfirmationModel::FilterDir() {
    if (auto prefix = AskDirPrefix("Which directory to show")) {
        FilterRowsUnder(files, *prefix, true);
        ResetRows();
    }
}

void FileConfirmationModel::FilterOtherDir() {
    if (auto prefix = AskDirPrefix("Which directory to hide")) {
        FilterRowsUnder(files, *prefix, false);
        ResetRows();
    }
}

void FileConfirmationModel::FilterExt() {
    if (const FileConfirmation* row = Current()) {
        FilterRowsByType(files, ConfirmationFileType(*row), true);
        ResetRows();
    }
}

void FileConfirmationModel::FilterOtherExt() {
    if (const FileConfirmation* row = Current()) {
        FilterRowsByType(files, ConfirmationFileType(*row), false);
        ResetRows();
    }
}

namespace {

data::Result<int> RunDialog(const ConfirmationServices& services, const FileConfirmations& rows,
                            const std::string& title, const std::string& col1,
                            const std::string& col2,
                            const std::vector<ConfirmationMenuItem>& extra) {
    auto model = std::make_shared<FileConfirmationModel>(rows, services.tree, services.asker);
    LastModel() = model;
    auto made = NewProgramDialog("FileConfirmation", title, {500, 300});
    if (!made) return data::Fail(made.error());
    gui::Dialog& dlg = **made;
    if (auto s = dlg.SetLayout(gui::BoxLayout::NewVBoxLayout()); !s) return data::Fail(s.error());
    gui::ContainerBase& client = *dlg.ClientComposite();

    auto table = gui::TableView::New(client);
    if (!table) return data::Fail(table.error());
    gui::TableView& view = **table;
    view.SetName("FileConfirmationTable");
    view.SetPersistent(false);
    // Within the dialog's first width, so that the last column's heading shows; the last column
    // takes what is left.
    const ColumnSpec columns[] = {{"Size", "Size", 80, true, true},
                                  {"From", col1, col2.empty() ? 400 : 250, false, true},
                                  {"To", col2, 120, false, !col2.empty()}};
    for (const auto& column : columns) {
        if (auto s = AddTableColumn(view, column); !s) return data::Fail(s.error());
    }
    view.SetCheckBoxes(true);
    if (auto s = view.SetMultiSelection(true); !s) return data::Fail(s.error());
    StretchLastColumn(dlg, view);
    view.SetColumnsOrderable(true);
    if (auto s = view.SetModel(model); !s) return data::Fail(s.error());
    model->view = &view;
    FileConfirmationModel* m = model.get();
    view.ItemActivated().Attach([m] { m->Open(); });
    // The list has flipped the focused row's box on the space bar already: the selection follows.
    view.KeyDown().Attach([m](std::uint16_t key) {
        if (key == VK_RETURN || key == VK_SPACE) m->RememberSelection();
    });
    view.KeyUp().Attach([m](std::uint16_t key) {
        if (key == VK_RETURN || key == VK_SPACE) m->ToggleThis();
    });

    auto menu = gui::NewMenu();
    if (!menu) return data::Fail(menu.error());
    for (const auto& item : extra) {
        gui::ActionPtr entry = AddMenuItem(**menu, item.text, item.run, item.icon);
        if (entry && !item.enabled) (void)entry->SetEnabled(false);
    }
    AddMenuItem(**menu, "&Select", [m] { m->SelectThis(); });
    AddMenuItem(**menu, "Select &Directory", [m] { m->SelectDir(); });
    AddMenuItem(**menu, "Select &All", [m] { m->SelectAll(); });
    AddMenuItem(**menu, "Select &None", [m] { m->SelectNone(); });
    AddMenuItem(**menu, "Select &Invert", [m] { m->SelectInvert(); });
    AddMenuItem(**menu, "", {});
    AddMenuItem(**menu, "filter this Directory", [m] { m->FilterDir(); });
    AddMenuItem(**menu, "filter this File type", [m] { m->FilterExt(); });
    AddMenuItem(**menu, "filter other Directory", [m] { m->FilterOtherDir(); });
    AddMenuItem(**menu, "filter other File types", [m] { m->FilterOtherExt(); });
    AddMenuItem(**menu, "", {});
    AddMenuItem(**menu, "&View", [m] { m->Open(); });
    view.SetContextMenu(*menu);

    auto row = gui::Composite::New(client);
    if (!row) return data::Fail(row.error());
    if (auto s = (*row)->SetLayout(gui::BoxLayout::NewHBoxLayout()); !s)
        return data::Fail(s.error());
    struct Pick {
        const char* text;
        void (FileConfirmationModel::*action)();
    };
    const Pick picks[] = {{"dir", &FileConfirmationModel::SelectDir},
                          {"all", &FileConfirmationModel::SelectAll},
                          {"none", &FileConfirmationModel::SelectNone},
                          {"invert", &FileConfirmationModel::SelectInvert}};
    for (const auto& pick : picks) {
        auto action = pick.action;
        if (auto b = AddPushButton(**row, pick.text, {50, 40}, {}, [m, action] { (m->*action)(); });
            !b)
            return data::Fail(b.error());
    }
    if (auto s = gui::Spacer::New(**row, gui::ShrinkableHorz | gui::GrowableHorz | gui::GreedyHorz,
                                  {}, false);
        !s)
        return data::Fail(s.error());
    AddOkCancel(dlg, **row, {100, 40}, {}, [&dlg] { dlg.Accept(); });
    const int result = dlg.Run();
    model->view = nullptr;
    return result;
}

}  // namespace

bool RunFileConfirmation(const ConfirmationServices& services, const FileConfirmations& files,
                         const std::string& title, const std::string& col1, const std::string& col2,
                         const std::vector<ConfirmationMenuItem>& menu) {
    if (files.empty()) return false;
    if (!data::IsGuiThread()) {
        // The task waits for the dialog's answer; a post the GUI thread never runs (no form, or
        // the program shutting down) answers false at once instead of leaving the task waiting.
        auto answer = services.gui.Run([services, files, title, col1, col2, menu] {
            return RunFileConfirmation(services, files, title, col1, col2, menu);
        });
        return answer.value_or(false);
    }
    auto result = RunDialog(services, files, title, col1, col2, menu);
    if (!result) {
        data::Log("RunFileConfirmation", result.error().Message());
        return false;
    }
    return *result == gui::DlgCmdOK;
}

}  // namespace kestrel
