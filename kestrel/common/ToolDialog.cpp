#include "kestrel/common/ToolDialog.h"

#include "data/Must.h"
#include "data/Path.h"
#include "gui/containers/boxlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "win/assert.h"

namespace kestrel {

namespace {

gui::LineEdit* AddField(gui::ContainerBase& parent, gui::GridLayout& grid, int row,
                        std::string_view label, const std::string& value) {
    gui::Label* caption = data::Must(gui::Label::New(parent));
    data::Must(caption->SetText(label));
    data::Must(grid.SetRange(caption, {0, row, 1, 1}));
    gui::LineEdit* edit = data::Must(gui::LineEdit::New(parent));
    data::Must(edit->SetText(value));
    data::Must(grid.SetRange(edit, {1, row, 1, 1}));
    return edit;
}

}  // namespace

data::Result<int> RunHelpDialog(Tool& node, WindowServices services) {
    Asker& asker = services.asker;
    win::CheckMessageThread();
    auto made = NewProgramDialog("ToolDialog", "Tools", services.settings, {400, 150});
    if (!made) return std::unexpected(made.error());
    std::unique_ptr<gui::Dialog> dialog = std::move(*made);
    gui::Dialog* window = dialog.get();
    data::Must(dialog->SetLayout(gui::BoxLayout::NewVBoxLayout()));

    gui::Composite* fields = data::Must(gui::Composite::New(*dialog->ClientComposite()));
    auto gridLayout = gui::GridLayout::NewGridLayout();
    gui::GridLayout* grid = gridLayout.get();
    data::Must(fields->SetLayout(std::move(gridLayout)));
    data::Must(grid->SetColumnStretchFactor(1, 1));
    gui::LineEdit* title = AddField(*fields, *grid, 0, "Title", node.Title);
    gui::LineEdit* link = AddField(*fields, *grid, 1, "Link", node.Link);

    gui::Composite* buttons = AddHelpRow(*dialog->ClientComposite(), services, {"Tools", "input"});
    data::Must(AddPushButton(*buttons, "Active", {}, {}, [link, &asker] {
        const Selection chosen = asker.Select("Select active program",
                                              ListPathRunningExe(link->Text()), link->Text(), true);
        if (!data::IsBlank(chosen.answer)) (void)link->SetText(chosen.answer);
    }));
    data::Must(AddPushButton(*buttons, "Find", {}, {}, [link, &asker] {
        const std::string file = asker.InputFile("Select executable program file",
                                                 "Executable (*.exe;*.lnk)|*.exe;*.lnk");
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
