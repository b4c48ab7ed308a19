#include "kestrel/common/ShortcutDialog.h"

#include "data/Must.h"
#include "data/Path.h"
#include "gui/containers/boxlayout.h"
#include "gui/controls/combobox.h"
#include "gui/controls/lineedit.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "win/assert.h"

namespace kestrel {

data::Result<int> RunProgramDialog(Program& program, WindowServices services) {
    Asker& asker = services.asker;
    win::CheckMessageThread();
    auto made = NewProgramDialog("ProgramDialog", "Program", services.settings, {400, 200});
    if (!made) return std::unexpected(made.error());
    std::unique_ptr<gui::Dialog> dialog = std::move(*made);
    gui::Dialog* window = dialog.get();
    data::Must(dialog->SetLayout(gui::BoxLayout::NewVBoxLayout()));

    const FieldsBox box = AddFieldsBox(*dialog->ClientComposite(), "ProgramBox", "Program");
    box.AddCaption(0, "id");
    gui::LineEdit* id = data::Must(gui::LineEdit::New(*box.fields));
    data::Must(id->SetText(program.ID));
    data::Must(box.grid->SetRange(id, {1, 0, 1, 1}));
    box.AddCaption(1, "name");
    gui::ComboBox* path = data::Must(gui::ComboBox::New(*box.fields));
    data::Must(path->SetModel(ListPathRunningExe(program.Title)));
    data::Must(path->SetText(program.Title));
    data::Must(box.grid->SetRange(path, {1, 1, 1, 1}));

    gui::Composite* buttons =
        AddHelpRow(*dialog->ClientComposite(), services, {"settings Run Programs", "input"});
    const gui::Size least{60, 40}, most{100, 40};
    data::Must(AddPushButton(*buttons, "Find", least, most, [path, &asker] {
        const std::string file = asker.InputFile("Select executable program file",
                                                 "Executable (*.exe;*.lnk)|*.exe;*.lnk");
        if (!data::IsBlank(file)) (void)path->SetText(file);
    }));
    AddOkCancel(*dialog, *buttons, least, most, [&program, &asker, id, path, window] {
        const Program kept = program;
        program.ID = id->Text();
        program.Title = path->Text();
        if (Validate(program, asker)) {
            window->Accept();
            return;
        }
        program = kept;  // the fields stay as typed
    });
    return dialog->Run();
}

}  // namespace kestrel
