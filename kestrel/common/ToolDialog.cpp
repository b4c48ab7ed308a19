/*
 * Shows a modal dialog for a tool's title and link and returns how it was closed. The window is
 * described as data, built by BuildDialog and then run; the handlers reach its controls through
 * local pointers that the build fills in. The node is written in the OK handler alone, so every
 * other way out leaves it as it was.
 */
#include "kestrel/common/ToolDialog.h"

#include <string>
#include <utility>

#include "data/Must.h"
#include "data/Path.h"
#include "gui/containers/gridlayout.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The dialog's first size and its least (1/96 inch).
constexpr gui::Size kToolDialogSize{400, 150};

// A caption in the first column and its edit in the second, on one row of the fields' grid.
void AddField(std::vector<decl::Widget>& fields, int row, std::string caption, std::string value,
              gui::LineEdit** slot) {
    fields.push_back(decl::Label{.Place = {.Row = row}, .Text = std::move(caption)});
    // The slot is filled when the dialog is built, not here; until then the pointer it names stays
    // null.
    fields.push_back(decl::LineEdit{
        .Place = {.Column = 1, .Row = row}, .AssignTo = slot, .Text = std::move(value)});
}

}  // namespace

data::Result<int> RunHelpDialog(Tool& node, WindowServices services) {
    Asker& asker = services.asker;
    // The handlers below capture these by reference, since a copy taken now would stay null. They
    // have to live as long as the dialog runs, which holds because Run is called within this
    // function.
    gui::Dialog* dialog = nullptr;
    gui::Composite* fields = nullptr;
    gui::LineEdit *title = nullptr, *link = nullptr;
    gui::PushButton *ok = nullptr, *cancel = nullptr;
    std::vector<decl::Widget> rows;
    AddField(rows, 0, "Title", node.Title, &title);
    AddField(rows, 1, "Link", node.Link, &link);
    const auto active = [&link, &asker] {
        const Selection chosen = asker.Select("Select active program",
                                              ListPathRunningExe(link->Text()), link->Text(), true);
        // A blank answer keeps the link that is there; any other replaces the whole text,
        // including arguments typed after the program.
        if (!data::IsBlank(chosen.answer)) (void)link->SetText(chosen.answer);
    };
    const auto find = [&link, &asker] {
        const std::string file = asker.InputFile("Select executable program file",
                                                 "Executable (*.exe;*.lnk)|*.exe;*.lnk");
        if (!data::IsBlank(file)) (void)link->SetText(file);
    };
    // The node is filled before Accept ends the dialog, so the caller finds the new values as soon
    // as Run returns 1.
    const auto accept = [&] {
        node.Title = title->Text();
        node.Link = link->Text();
        dialog->Accept();
    };
    const decl::Dialog description{
        .Window = {.Font = ProgramFont(services.settings),
                   .MinSize = {kToolDialogSize.Width, kToolDialogSize.Height},
                   .Name = "ToolDialog"},
        .Layout = decl::VBox{},
        .Children = {decl::Composite{
                         .Layout = decl::Grid{}, .Children = std::move(rows), .AssignTo = &fields},
                     // Active and Find sit by OK and Cancel, after the gap.
                     HelpRow(services, {"Tools", "input"},
                             {DialogButton(nullptr, "Active", active, kNaturalButtonSize),
                              DialogButton(nullptr, "Find", find, kNaturalButtonSize),
                              DialogButton(&ok, "OK", accept, kNaturalButtonSize),
                              DialogButton(
                                  &cancel, "Cancel", [&dialog] { dialog->Cancel(); },
                                  kNaturalButtonSize)})},
        .Icon = ProgramIcon(),
        .Title = "Tools",
        .AssignTo = &dialog,
        .CancelButton = &cancel,
        .DefaultButton = &ok};
    // What the description can't say: the edits take the spare width, and the dialog starts at
    // its least size until its layout sizes it.
    auto made = BuildDialog(description, [&] {
        // The cast fits the decl::Grid given to this composite above; change that layout and this
        // line has to follow. Column 1 holds the edits, column 0 the captions.
        auto* grid = dynamic_cast<gui::GridLayout*>(fields->Layout());
        data::Must(grid->SetColumnStretchFactor(1, 1));
        data::Must(dialog->SetWidth(kToolDialogSize.Width));
        data::Must(dialog->SetHeight(kToolDialogSize.Height));
    });
    // A dialog that could not be built is reported as an error, apart from the 0 and 2 of a dialog
    // closed without OK.
    if (!made) return std::unexpected(made.error());
    return (*made)->Run();
}

}  // namespace kestrel
