/*
 * Builds and runs a modal window that edits a list of backup definitions in place. A BackupEditor
 * holds the data and the rules, and a table model shows its rows, while the dialog carries text
 * changes and row choices between the widgets and the editor. Description lays out the widgets,
 * whose pointers are filled when the window is built, so Built and the handlers may use them but
 * Description itself may not. Each change goes to the editor first and is then announced to the
 * model.
 */
#include "kestrel/tools/BackupDialog.h"

#include <string>
#include <utility>
#include <vector>

#include "data/Must.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// Used twice: as the least size in the description and as the starting size set in Built.
constexpr gui::Size kBackupDialogSize{600, 400};
constexpr decl::Size kBackupButtonSize{80, 30};

decl::Widget BackupCaption(std::string text, int row) {
    return decl::Label{.Place = {.Row = row}, .Text = std::move(text)};
}

decl::Widget IdleButton(std::string text) {
    return decl::PushButton{
        .Window = {.MinSize = kBackupButtonSize}, .OnClicked = [] {}, .Text = std::move(text)};
}

}  // namespace

// model_ is made from editor_, so editor_ must stay declared ahead of it in the class, because
// members are initialised in declaration order.
BackupDialog::BackupDialog(data::List<Backup>& backups, WindowServices services)
    : editor_(backups),
      asker_(services.asker),
      windows_(services),
      model_(std::make_shared<EditorTableModel<BackupEditor>>(editor_)) {}

// The handlers capture this, so the BackupDialog must outlive the window it describes; Run ensures
// that by blocking until the window closes.
decl::Dialog BackupDialog::Description() {
    // "Edit" is offered and does nothing: the fields below the list edit the current definition.
    const ListEdits edits{[this] { Add(); }, [] {}, [this] { Delete(); }};
    std::vector<decl::Widget> fields{
        BackupCaption("Title", 0),
        decl::LineEdit{.Place = {.Column = 1},
                       .AssignTo = &title_,
                       .OnTextChanged =
                           [this] {
                               // Show writes this field too. Without this test, choosing another
                               // row would send its own title back to the editor as if it had been
                               // typed.
                               if (showing_) return;
                               editor_.SetTitle(title_->Text());
                               // Comes after SetTitle so that a redraw of the row finds the new
                               // title.
                               model_->AnnounceRowChanged(editor_.Current());
                           }},
        BackupCaption("Files", 1),
        decl::LineEdit{
            .Window = {.Enabled = false}, .Place = {.Column = 1, .Row = 1}, .AssignTo = &files_},
        BackupCaption("Backup", 2),
        decl::LineEdit{.Place = {.Column = 1, .Row = 2},
                       .AssignTo = &destination_,
                       .OnTextChanged =
                           [this] {
                               if (showing_) return;
                               // Text goes to the editor as it is typed; OK merely closes the
                               // window and has nothing left to store.
                               editor_.SetDestination(destination_->Text());
                               model_->AnnounceRowChanged(editor_.Current());
                           }},
        BackupCaption("Status", 3),
        decl::LineEdit{.Window = {.Enabled = false},
                       .Place = {.Column = 1, .Row = 3},
                       .Text = BackupEditor::kStatus},
        BackupCaption("Actions", 4),
        decl::Composite{
            .Place = {.Column = 1, .Row = 4},
            .Layout = decl::HBox{},
            .Children = {HelpRow(windows_, {"manage Backups", "input"},
                                 {IdleButton("Start"), IdleButton("Stop"), IdleButton("Pause"),
                                  decl::PushButton{.Window = {.MinSize = kBackupButtonSize},
                                                   .OnClicked = [this] { dialog_->Accept(); },
                                                   .Text = "OK",
                                                   .AssignTo = &ok_}})}}};
    std::vector<decl::TableViewColumn> columns;
    // Narrow enough that every column shows in the dialog's least width: "Files" and "Progress"
    // hold one word, the times "2026-12-16 22:00:00"; the destination takes the rest.
    const std::pair<const char*, int> titles[] = {{"Title", 100},     {"Files", 60},
                                                  {"Progress", 70},   {"Last time", 115},
                                                  {"Next time", 115}, {"Backup", 0}};
    // The five fixed widths add up to 460, which leaves roughly 140 of the 600 for "Backup"; its
    // width of 0 is a placeholder, as the last column is stretched.
    for (const auto& [title, width] : titles)
        columns.push_back({.Name = title, .Title = title, .Width = width});
    // DefaultButton takes the address of ok_, not its value, because ok_ is still null while the
    // description is being put together.
    return decl::Dialog{
        .Window = {.Font = ProgramFont(windows_.settings),
                   .MinSize = {kBackupDialogSize.Width, kBackupDialogSize.Height},
                   .Name = "ManageBackup"},
        .Layout = decl::VBox{},
        .Children = {decl::TableView{.Window = {.ContextMenuItems = ListEditMenu(edits),
                                                .Name = "Backups",
                                                .OnKeyUp = ListEditKeys(edits)},
                                     .Place = {.StretchFactor = 10},
                                     .AssignTo = &table_,
                                     .Columns = std::move(columns),
                                     .LastColumnStretched = true,
                                     .Model = model_,
                                     .OnCurrentIndexChanged = [this] { Select(); }},
                     decl::Composite{.Layout = decl::Grid{}, .Children = std::move(fields)}},
        .Icon = ProgramIcon(),
        .Title = "Manage Backup",
        .AssignTo = &dialog_,
        .DefaultButton = &ok_};
}

// What the description can't say: the dialog starts at its least size showing the first
// definition, with no row current.
void BackupDialog::Built(const ToolDialogStarted& started) {
    StretchLastColumn(*dialog_, *table_);
    data::Must(dialog_->SetWidth(kBackupDialogSize.Width));
    data::Must(dialog_->SetHeight(kBackupDialogSize.Height));
    // No row is current yet, so no selection has filled the fields; this call does it.
    Show();
    // The handler runs after this function has returned, so it keeps its own copy of started.
    if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
}

// The editor decides whether the index makes another definition current; if it declines, the
// fields keep what they show.
void BackupDialog::Select() {
    if (editor_.Select(table_->CurrentIndex())) Show();
}

// The flag has to cover the writes to title and destination, since their change handlers run while
// the text is being set.
void BackupDialog::Show() {
    showing_ = true;
    (void)title_->SetText(editor_.Title());
    if (auto files = editor_.Files()) (void)files_->SetText(*files);
    (void)destination_->SetText(editor_.Destination());
    showing_ = false;
}

void BackupDialog::Add() {
    // A dismissed folder question isn't tested here: the editor judges the answer, and the table
    // is refreshed only if it took it.
    if (editor_.Add(asker_.Dir("Directory to backup", ""))) model_->ResetRows();
}

void BackupDialog::Delete() {
    // A definition that may not be deleted is refused with a note before the user is asked to
    // confirm anything.
    if (auto refusal = editor_.DeleteRefusal()) {
        asker_.Note(*refusal);
        return;
    }
    if (!asker_.Confirm(editor_.DeleteQuestion())) return;
    // Read before the delete, because afterwards Current() names the definition that takes over
    // and the model must be told which row went.
    const int row = editor_.Current();
    if (!editor_.DeleteCurrent()) return;
    model_->AnnounceRowRemoved(row);
    (void)table_->SetCurrentIndex(editor_.Current());
    // Called directly, so the fields match the new current definition even if moving the index
    // raises no change.
    Show();
}

data::Status BackupDialog::Run(const ToolDialogStarted& started) {
    // Capturing started by reference is fine here, as it outlives both the build and the run
    // below.
    auto made = BuildDialog(Description(), [this, &started] { Built(started); });
    if (!made) return data::Fail(made.error());
    (void)(*made)->Run();
    return {};
}

data::Status ManageBackups(const AreaContext& context, const ToolDialogStarted& started) {
    if (!IsDebugMode()) {
        NotImplementedYet(context.asker);
        return {};
    }
    // The dialog works on the settings' own list, so edits don't need copying back afterwards.
    BackupDialog dialog(context.settings.Manage.Backups, context);
    return dialog.Run(started);
}

}  // namespace kestrel
