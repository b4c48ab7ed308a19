/*
 * Edits one program record in a modal dialog. The description ties the controls to local pointers,
 * which are filled while the dialog is built and which the handlers capture by reference; this
 * works because Run returns only after the dialog has closed, so the locals outlive each use. OK
 * copies the fields into the caller's record and lets Validate decide between closing and putting
 * the old values back.
 */
#include "kestrel/common/ShortcutDialog.h"

#include "data/Must.h"
#include "data/Path.h"
#include "gui/containers/gridlayout.h"
#include "gui/containers/groupbox.h"
#include "gui/controls/combobox.h"
#include "gui/controls/lineedit.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/RecordListTable.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "win/assert.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The dialog's least size, its first size too (1/96 inch).
constexpr gui::Size kProgramDialogSize{400, 200};

decl::Widget ProgramCaption(std::string text, int row) {
    return decl::Label{.Place = {.Row = row}, .Text = std::move(text)};
}

}  // namespace

data::Result<int> RunProgramDialog(Program& program, WindowServices services) {
    Asker& asker = services.asker;
    win::CheckMessageThread();
    gui::Dialog* dialog = nullptr;
    gui::GroupBox* box = nullptr;
    gui::LineEdit* id = nullptr;
    gui::ComboBox* path = nullptr;
    gui::PushButton *ok = nullptr, *cancel = nullptr;
    // The pointer is captured by reference because it is still null here; building the dialog sets
    // it. A blank answer, such as from a cancelled file choice, keeps the path already typed.
    const auto find = [&path, &asker] {
        const std::string file = asker.InputFile("Select executable program file",
                                                 "Executable (*.exe;*.lnk)|*.exe;*.lnk");
        if (!data::IsBlank(file)) (void)path->SetText(file);
    };
    // Validate works on the record itself and may rewrite it, so the fields are stored first and a
    // full copy is kept for the refusal. After a refusal the caller's record holds its former
    // values, so a later Cancel leaves no trace of the failed try.
    const auto accept = [&] {
        const Program kept = program;
        program.ID = id->Text();
        program.Title = path->Text();
        if (Validate(program, asker)) {
            dialog->Accept();
            return;
        }
        program = kept;  // the fields stay as typed
    };
    // Here the controls' pointers are still null, so the description takes their addresses. The
    // same variables serve as the dialog's default and cancel buttons, which lets Enter and Escape
    // reach them once they are assigned. The id field names no row and so lands in row 0, beside
    // its caption; the path is placed in row 1.
    const decl::Dialog description{
        .Window = {.Font = ProgramFont(services.settings),
                   .MinSize = {kProgramDialogSize.Width, kProgramDialogSize.Height},
                   .Name = "ProgramDialog"},
        .Layout = decl::VBox{},
        .Children =
            {decl::GroupBox{
                 .Window = {.MaxSize = {1000, 100}, .MinSize = {300, 100}, .Name = "ProgramBox"},
                 .Layout = decl::Grid{},
                 .Children = {ProgramCaption("id", 0),
                              decl::LineEdit{
                                  .Place = {.Column = 1}, .AssignTo = &id, .Text = program.ID},
                              ProgramCaption("name", 1),
                              decl::ComboBox{.Place = {.Column = 1, .Row = 1},
                                             .AssignTo = &path,
                                             .Editable = true,
                                             .Model = ListPathRunningExe(program.Title)}},
                 .AssignTo = &box,
                 .Title = "Program"},
             HelpRow(
                 services, {"settings Run Programs", "input"},
                 {RecordDialogButton(nullptr, "Find", find), RecordDialogButton(&ok, "OK", accept),
                  RecordDialogButton(&cancel, "Cancel", [&dialog] { dialog->Cancel(); })})},
        .Icon = ProgramIcon(),
        .Title = "Program",
        .AssignTo = &dialog,
        .CancelButton = &cancel,
        .DefaultButton = &ok};
    // What the description can't say: the path as typed (also when no running program has it),
    // the field column taking the spare width, the dialog at its least size at first.
    auto made = BuildDialog(description, [&] {
        data::Must(path->SetText(program.Title));
        // The layout comes back as its base type, so the cast is tested. Column 0 with the
        // captions gets no factor, column 1 gets 1.
        if (auto* grid = dynamic_cast<gui::GridLayout*>(box->Layout()))
            data::Must(grid->SetColumnStretchFactor(1, 1));
        data::Must(dialog->SetWidth(kProgramDialogSize.Width));
        data::Must(dialog->SetHeight(kProgramDialogSize.Height));
    });
    // A dialog that could not be built is reported as an error, distinct from the close codes, and
    // the record is untouched.
    if (!made) return std::unexpected(made.error());
    return (*made)->Run();
}

}  // namespace kestrel
