/*
 * Shows a batch of file operations as a modal check list and reports whether the user accepted it.
 * RunFileConfirmation brings the call to the GUI thread if needed; RunDialog then creates the
 * model, builds table, menu and buttons around it and runs the dialog. The menu and the buttons
 * call the model's methods, which change ticks or narrow the list and then tell the table what to
 * redraw. The model has its own list, but its rows are shared with the caller, so ticks reach the
 * caller directly. The last model outlives its dialog, and its `view` is set only while there is a
 * table to ask.
 */
#include "kestrel/files/FileConfirmationDialog.h"

#include <algorithm>
#include <utility>

#include "data/Dir.h"
#include "data/Format.h"
#include "data/Log.h"
#include "data/Must.h"
#include "data/SingleThreaded.h"
#include "gui/controls/pushbutton.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// Owns the model of the latest dialog until the next one replaces it, so the caller's menu actions
// can reach it through CurrentFileConfirmationModel.
std::shared_ptr<FileConfirmationModel>& LastModel() {
    static std::shared_ptr<FileConfirmationModel> model;
    return model;
}

}  // namespace

// Starts at the file's own folder and follows Parent until there is none: a file in folder b,
// inside a on a drive, gives b, a and the drive, in that order. An empty path, as of a row without
// a target, gives an empty chain.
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

// A row or column outside the table gives an empty value. The source text needs the whole list and
// the index, not just the row, because it depends on the row above.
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

// Writes the tick into the shared row, so the caller's list has it at once, even before OK. A row
// out of range is ignored and still reported as success.
data::Status FileConfirmationModel::SetChecked(int row, bool checked) {
    if (row >= 0 && row < RowCount()) files[row]->Confirmed = checked;
    return {};
}

void FileConfirmationModel::StyleCell(gui::CellStyle& style) {
    const int row = style.Row();
    if (row >= 0 && row < RowCount() && files[row]->Done) style.TextColor = gui::RGB(128, 128, 128);
}

// Null while no table is attached, and when the table's current index is not a shown row, such as
// -1. The actions on the current row rely on this test.
FileConfirmation* FileConfirmationModel::Current() const {
    if (!view) return nullptr;
    const int row = view->CurrentIndex();
    return row >= 0 && row < RowCount() ? files[row].get() : nullptr;
}

std::vector<std::string> FileConfirmationModel::CurrentDirNames(bool overlapping) const {
    const FileConfirmation* row = Current();
    if (!row) return {};
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    return kestrel::CurrentDirNames(DirChain(row->From), DirChain(row->To), overlapping);
}

// Redraws single rows and so fits changes that leave the list's length and order alone. Filters
// change the list itself and must use ResetRows.
void FileConfirmationModel::Changed(const std::vector<std::size_t>& rows) {
    for (std::size_t row : rows)
        PublishRowChanged(static_cast<int>(row));
}

void FileConfirmationModel::Open() {
    if (const FileConfirmation* row = Current()) (void)FileShellExecute(nullptr, "open", row->From);
}

// Ticks every selected row and unticks none; a row that is ticked already stays so.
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

// Called on key down. The selection has to be saved here, as it may be down to one row by the time
// ToggleThis runs on key up.
void FileConfirmationModel::RememberSelection() {
    if (view) selectionAtKey_ = view->SelectedIndexes();
}

// Gives the selected rows the current row's tick instead of flipping each one. With rows 2, 3 and
// 4 selected and row 3 current, a space that ticks row 3 ends with all three ticked, whatever 2
// and 4 were before.
void FileConfirmationModel::ToggleThis() {
    // The remembered rows are taken out before any return, so that they can't be applied to a
    // later key press.
    std::vector<int> rows = std::exchange(selectionAtKey_, {});
    if (!view || view->CurrentIndex() < 0) return;
    // Without a remembered selection, the selection as it is now is used.
    if (rows.empty()) rows = view->SelectedIndexes();
    std::vector<std::size_t> selected;
    // Drops indexes that no longer fit, since the list may have been narrowed since they were
    // taken.
    for (int row : rows)
        if (row >= 0 && row < RowCount()) selected.push_back(static_cast<std::size_t>(row));
    Changed(CopyTickToSelection(files, selected, static_cast<std::size_t>(view->CurrentIndex())));
}

void FileConfirmationModel::SelectAll() {
    // Any row may have changed, so the table is reset as a whole; SelectNone and SelectInvert do
    // the same.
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

// Offers the folders of both source and target, including those they share. Without a current row,
// or with neither file known to the tree, there is nothing to offer: no question is asked, and the
// callers leave the rows as they are.
std::optional<std::string> FileConfirmationModel::AskDirPrefix(std::string_view question) const {
    const std::vector<std::string> names = CurrentDirNames(true);
    if (names.empty()) return std::nullopt;
    const Selection answer = asker_.Select(question, names, names.front(), true);
    return ConfirmationDirPrefix(answer.answer);
}

// Adds ticks under the chosen folder and redraws just the rows that TickRowsUnder reports.
void FileConfirmationModel::SelectDir() {
    if (auto prefix = AskDirPrefix("Which directory to select"))
        Changed(TickRowsUnder(files, *prefix));
}

void FileConfirmationModel::FilterDir() {
    if (auto prefix = AskDirPrefix("Which directory to show")) {
        // True keeps the rows under the folder, while FilterOtherDir passes false to keep the
        // rest. Only the model's own list gets shorter.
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

// Takes the type from the current row before the list is filtered, as that row's place in the list
// may change. FilterOtherExt works alike but removes the current row's type.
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

// The dialog's first size and its least; its buttons' least (1/96 inch).
constexpr gui::Size kConfirmationSize{500, 300};
constexpr decl::Size kPickButtonSize{50, 40}, kOkCancelSize{100, 40};

// The caller's entries, then selecting and filtering the rows, then viewing one.
std::vector<decl::MenuItem> ConfirmationMenu(FileConfirmationModel* m,
                                             const std::vector<ConfirmationMenuItem>& extra) {
    std::vector<decl::MenuItem> items;
    for (const auto& item : extra) {
        if (item.text.empty()) {
            items.push_back(decl::Separator{});
            continue;
        }
        decl::Action entry{.Text = item.text, .OnTriggered = item.run};
        if (!item.icon.empty()) entry.Image = ResourceIconValue(item.icon);
        // Written only for a disabled item; an enabled one keeps the action's default.
        if (!item.enabled) entry.Enabled = false;
        items.push_back(std::move(entry));
    }
    // Pairs each label with the model method it calls; a null method stands for a separator, so a
    // new entry needs no more than a line here.
    const std::pair<const char*, void (FileConfirmationModel::*)()> entries[] = {
        {"&Select", &FileConfirmationModel::SelectThis},
        {"Select &Directory", &FileConfirmationModel::SelectDir},
        {"Select &All", &FileConfirmationModel::SelectAll},
        {"Select &None", &FileConfirmationModel::SelectNone},
        {"Select &Invert", &FileConfirmationModel::SelectInvert},
        {"", nullptr},
        {"filter this Directory", &FileConfirmationModel::FilterDir},
        {"filter this File type", &FileConfirmationModel::FilterExt},
        {"filter other Directory", &FileConfirmationModel::FilterOtherDir},
        {"filter other File types", &FileConfirmationModel::FilterOtherExt},
        {"", nullptr},
        {"&View", &FileConfirmationModel::Open}};
    // The model is captured as a plain pointer, which is enough because RunDialog holds the model
    // for as long as the dialog runs.
    for (const auto& [text, action] : entries) {
        if (!action)
            items.push_back(decl::Separator{});
        else
            items.push_back(
                decl::Action{.Text = text, .OnTriggered = [m, action] { (m->*action)(); }});
    }
    return items;
}

// The buttons under the table: ticking by folder, all, none and the inverse, then OK and Cancel.
decl::Widget ConfirmationButtons(FileConfirmationModel* m, gui::Dialog*& dialog,
                                 gui::PushButton*& ok, gui::PushButton*& cancel) {
    const std::pair<const char*, void (FileConfirmationModel::*)()> picks[] = {
        {"dir", &FileConfirmationModel::SelectDir},
        {"all", &FileConfirmationModel::SelectAll},
        {"none", &FileConfirmationModel::SelectNone},
        {"invert", &FileConfirmationModel::SelectInvert}};
    std::vector<decl::Widget> row;
    for (const auto& [text, action] : picks)
        row.push_back(decl::PushButton{.Window = {.MinSize = kPickButtonSize},
                                       .OnClicked = [m, action] { (m->*action)(); },
                                       .Text = text});
    // The spacer takes the free width and so pushes OK and Cancel to the right edge.
    row.push_back(decl::HSpacer{});
    // `dialog` is still null when this is built and is filled in later by the dialog's AssignTo.
    // The handlers must therefore capture RunDialog's variable by reference; a copy would stay
    // null.
    row.push_back(decl::PushButton{.Window = {.MinSize = kOkCancelSize},
                                   .OnClicked = [&dialog] { dialog->Accept(); },
                                   .Text = "OK",
                                   .AssignTo = &ok});
    row.push_back(decl::PushButton{.Window = {.MinSize = kOkCancelSize},
                                   .OnClicked = [&dialog] { dialog->Cancel(); },
                                   .Text = "Cancel",
                                   .AssignTo = &cancel});
    return decl::Composite{.Layout = decl::HBox{}, .Children = std::move(row)};
}

// Builds and runs the dialog on the current thread, which has to be the GUI thread. The result is
// the dialog's closing command, or an error if it could not be built.
data::Result<int> RunDialog(const ConfirmationServices& services, const FileConfirmations& rows,
                            const std::string& title, const std::string& col1,
                            const std::string& col2,
                            const std::vector<ConfirmationMenuItem>& extra) {
    auto model = std::make_shared<FileConfirmationModel>(rows, services.tree, services.asker);
    // Set before the dialog is built, so that the caller's menu actions find this model from the
    // start.
    LastModel() = model;
    FileConfirmationModel* m = model.get();
    gui::Dialog* dialog = nullptr;
    gui::TableView* table = nullptr;
    gui::PushButton *ok = nullptr, *cancel = nullptr;
    // The widths fit the first width of 500: with one text column 80 + 400 = 480, with two 80 +
    // 250 + 120 = 450. An empty `col2` hides the third column and gives its room to the second.
    const decl::Dialog description{
        .Window = {.Font = ProgramFont(services.settings),
                   .MinSize = {kConfirmationSize.Width, kConfirmationSize.Height},
                   .Name = "FileConfirmation"},
        .Layout = decl::VBox{},
        .Children =
            {decl::TableView{
                 .Window = {.ContextMenuItems = ConfirmationMenu(m, extra),
                            .Name = "FileConfirmationTable",
                            // The list has flipped the focused row's box on the space bar
                            // already: the selection follows.
                            .OnKeyDown =
                                [m](std::uint16_t key) {
                                    // Keep the keys here and in OnKeyUp the same: a key remembered
                                    // but not handled on release would leave its selection behind
                                    // for the next toggle.
                                    if (key == VK_RETURN || key == VK_SPACE) m->RememberSelection();
                                },
                            .OnKeyUp =
                                [m](std::uint16_t key) {
                                    if (key == VK_RETURN || key == VK_SPACE) m->ToggleThis();
                                }},
                 .AssignTo = &table,
                 .CheckBoxes = true,
                 // Within the dialog's first width, so that the last column's heading shows;
                 // the last column takes what is left.
                 .Columns =
                     {{.Name = "Size", .Title = "Size", .Alignment = gui::AlignFar, .Width = 80},
                      {.Name = "From", .Title = col1, .Width = col2.empty() ? 400 : 250},
                      {.Name = "To", .Title = col2, .Width = 120, .Hidden = col2.empty()}},
                 .ColumnsOrderable = true,
                 .Model = model,
                 .MultiSelection = true,
                 .OnItemActivated = [m] { m->Open(); },
                 .SelectionHiddenWithoutFocus = true},
             ConfirmationButtons(m, dialog, ok, cancel)},
        .Icon = ProgramIcon(),
        .Title = title,
        .AssignTo = &dialog,
        .CancelButton = &cancel,
        .DefaultButton = &ok};
    // What the description can't say: the table keeps no column widths of its own (each
    // confirmation sets its columns), the last column reaches the table's edge, the model knows
    // its table while the dialog runs, and the dialog starts at its least size.
    auto made = BuildDialog(description, [&] {
        table->SetPersistent(false);
        StretchLastColumn(*dialog, *table);
        model->view = table;
        data::Must(dialog->SetWidth(kConfirmationSize.Width));
        data::Must(dialog->SetHeight(kConfirmationSize.Height));
    });
    if (!made) return data::Fail(made.error());
    const int result = (*made)->Run();
    // The model lives on in LastModel while the table goes away with the dialog. With `view` null,
    // Current, SelectThis, RememberSelection and ToggleThis do nothing instead of using a dead
    // table.
    model->view = nullptr;
    return result;
}

}  // namespace

bool RunFileConfirmation(const ConfirmationServices& services, const FileConfirmations& files,
                         const std::string& title, const std::string& col1, const std::string& col2,
                         const std::vector<ConfirmationMenuItem>& menu) {
    // Tested before the thread is, so an empty batch does not trouble the GUI thread.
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
    // A dialog that could not be built counts as a refusal, so the batch is not carried out
    // unseen.
    if (!result) {
        data::Log("RunFileConfirmation", result.error().Message());
        return false;
    }
    // Any other way of closing gives false, but ticks changed until then stay changed in the
    // caller's rows.
    return *result == gui::DlgCmdOK;
}

}  // namespace kestrel
