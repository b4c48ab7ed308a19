#include "kestrel/common/ToolDialog.h"

#include "data/Path.h"
#include "gui/containers/boxlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/ServiceWindowParts.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "win/assert.h"

namespace kestrel {

namespace {

gui::LineEdit* AddField(gui::ContainerBase& parent, gui::GridLayout& grid, int row,
                        std::string_view label, const std::string& value) {
    gui::Label* caption = MustBuild(gui::Label::New(parent));
    MustBuild(caption->SetText(label));
    MustBuild(grid.SetRange(caption, {0, row, 1, 1}));
    gui::LineEdit* edit = MustBuild(gui::LineEdit::New(parent));
    MustBuild(edit->SetText(value));
    MustBuild(grid.SetRange(edit, {1, row, 1, 1}));
    return edit;
}

}  // namespace

data::Result<int> RunHelpDialog(Tool& node) {
    win::CheckMessageThread();
    auto made = NewServiceDialog("ToolDialog", "Tools", {400, 150});
    if (!made) return std::unexpected(made.error());
    std::unique_ptr<gui::Dialog> dialog = std::move(*made);
    gui::Dialog* window = dialog.get();
    MustBuild(dialog->SetLayout(gui::BoxLayout::NewVBoxLayout()));

    gui::Composite* fields = MustBuild(gui::Composite::New(*dialog->ClientComposite()));
    auto gridLayout = gui::GridLayout::NewGridLayout();
    gui::GridLayout* grid = gridLayout.get();
    MustBuild(fields->SetLayout(std::move(gridLayout)));
    MustBuild(grid->SetColumnStretchFactor(1, 1));
    gui::LineEdit* title = AddField(*fields, *grid, 0, "Title", node.Title);
    gui::LineEdit* link = AddField(*fields, *grid, 1, "Link", node.Link);

    gui::Composite* buttons = AddHelpRow(*dialog->ClientComposite(), {"Tools", "input"});
    MustBuild(AddPushButton(*buttons, "Active", {}, {}, [link] {
        const Selection chosen = AskSelect("Select active program",
                                           ListPathRunningExe(link->Text()), link->Text(), true);
        if (!data::IsBlank(chosen.answer)) (void)link->SetText(chosen.answer);
    }));
    MustBuild(AddPushButton(*buttons, "Find", {}, {}, [link] {
        const std::string file =
            AskInputFile("Select executable program file", "Executable (*.exe;*.lnk)|*.exe;*.lnk");
        if (!data::IsBlank(file)) (void)link->SetText(file);
    }));
    AddOkCancel(*dialog, *buttons, {}, {}, [&node, title, link, window] {
        node.Title = title->Text();
        node.Link = link->Text();
        window->Accept();
    });
    return dialog->Run();
}

}  // namespace kestrel
