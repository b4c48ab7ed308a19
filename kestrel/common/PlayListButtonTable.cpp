/*
 * Shows the playlist buttons of the settings as a table and edits one of them in a dialog. The
 * model holds a reference to the caller's list, not a copy, so the table's commands change that
 * list directly and then call Changed, which runs the owner's callback. Editing and adding share
 * RunPlayListButtonDialog and count only its result 1 as a change. PlayListButtonTableView ties
 * the table to the settings and passes each change on through TellChanged.
 */
#include "kestrel/common/PlayListButtonTable.h"

#include <utility>

#include "data/Must.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "gui/containers/gridlayout.h"
#include "gui/containers/groupbox.h"
#include "gui/controls/lineedit.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/PlayListButton.h"
#include "kestrel/common/core/Settings.h"
#include "win/assert.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The button dialog's least size, its first size too (1/96 inch).
constexpr gui::Size kButtonDialogSize{400, 200};

}  // namespace

// A row outside the list, an empty slot or an unknown column gives an empty value. The range tests
// must stand before the slot test, which indexes the list.
data::Value PlayListButtonTableModel::Value(int row, int col) const {
    if (row < 0 || row >= RowCount() || !buttons_[row]) return {};
    if (col == 0) return buttons_[row]->Name;
    if (col == 1) return buttons_[row]->URL;
    return {};
}

// The icon is worked out from the address at each call, so an edited address shows its new icon
// the next time the row is asked for.
gui::PropertyValue PlayListButtonTableModel::Image(int row) const {
    if (row < 0 || row >= RowCount() || !buttons_[row]) return {};
    return ResourceIconValue(PlayListButtonIcon(buttons_[row]->URL));
}

data::Result<PlayListButtonTable*> PlayListButtonTable::New(gui::ContainerBase& parent,
                                                            PlayListButtons& buttons,
                                                            WindowServices services,
                                                            std::function<void()> changed) {
    return gui::New<PlayListButtonTable>(parent, buttons, services, std::move(changed));
}

data::Status PlayListButtonTable::Create(gui::ContainerBase& parent, PlayListButtons& buttons,
                                         WindowServices services, std::function<void()> changed) {
    // Only the address is kept; the edit dialogs opened later read the settings through it.
    settings_ = &services.settings;
    changed_ = std::move(changed);
    // The rows are filled sorted; the moves change the order until they are filled again.
    SortPlayListButtons(buttons);
    // The model must exist before the table is made over it, and RecordCount reads through it too.
    model_ = std::make_shared<PlayListButtonTableModel>(buttons);
    return CreateTable(parent, "PlayListButtonTableView", model_, {{"ID", 120}, {"Path", 400}},
                       services.asker);
}

// The row must be a valid index, as nothing checks it here; the same holds for EraseAt and SwapAt.
void PlayListButtonTable::EditAt(int row) {
    auto& button = model_->Buttons()[row];
    // `button` refers to the slot in the list, so a record made for an empty slot is stored there
    // and the dialog then edits it in place.
    if (!button) button = std::make_shared<MediaPlayListButton>();
    const data::Result<int> ended = RunPlayListButtonDialog(*button, {*settings_, TableAsker()});
    // Cancel (2), the close box (0) and a dialog that couldn't be made don't count as a change.
    if (ended && *ended == 1) Changed();
}

// The new record joins the list only after OK, so a cancelled dialog leaves the list as it was and
// returns false.
bool PlayListButtonTable::AppendNew() {
    auto button = std::make_shared<MediaPlayListButton>();
    auto result = RunPlayListButtonDialog(*button, {*settings_, TableAsker()});
    if (!result || *result != 1) return false;
    model_->Buttons().push_back(std::move(button));
    Changed();
    return true;
}

std::string PlayListButtonTable::DeleteQuestion(int row) const {
    const auto& button = model_->Buttons()[row];
    // An empty slot can be deleted too; the question then ends without a name.
    return "Delete this playlist button: " + (button ? button->Name : std::string());
}

void PlayListButtonTable::EraseAt(int row) {
    auto& buttons = model_->Buttons();
    // Later rows move up by one: after erasing row 1 of three, the old row 2 is row 1.
    buttons.erase(buttons.begin() + row);
    Changed();
}

void PlayListButtonTable::SwapAt(int row, int other) {
    auto& buttons = model_->Buttons();
    // Swaps the pointers, not the records, so a record keeps its address when its row moves.
    std::swap(buttons[row], buttons[other]);
    Changed();
}

gui::decl::Widget PlayListButtonTableView(KestrelSettings& settings, Asker& asker) {
    // `make` runs when the description is built, not here, and the table's callback runs later
    // still; both keep references, so the settings and the asker must outlive the table.
    return RecordListTableDescription{
        .make = [&settings, &asker](gui::ContainerBase& parent) -> data::Result<RecordListTable*> {
            auto made = PlayListButtonTable::New(
                parent, settings.Play.ListButtons, {settings, asker},
                [&settings] { settings.TellChanged(SettingsPart::PlayListButtons); });
            // The two results hold different pointer types, so the error is passed on by hand and
            // the table returned as its base type.
            if (!made) return data::Fail(made.error());
            return *made;
        }};
}

data::Result<int> RunPlayListButtonDialog(MediaPlayListButton& button, WindowServices services) {
    Asker& asker = services.asker;
    win::CheckMessageThread();
    gui::Dialog* dialog = nullptr;
    gui::GroupBox* box = nullptr;
    gui::LineEdit *name = nullptr, *path = nullptr;
    gui::PushButton *ok = nullptr, *cancel = nullptr;
    // The handlers take the window pointers by reference: they are null now and are filled when
    // the dialog is built.
    const auto find = [&path, &asker] {
        const std::string file =
            asker.InputFile("Select playlist file", "Executable (*.kst;*.url)|*.kst;*.url");
        // A blank answer leaves the path as typed. A chosen file only fills the field; the record
        // changes on OK.
        if (!data::IsBlank(file)) (void)path->SetText(file);
    };
    const auto accept = [&] {
        // Validate checks the record, not the fields, so the typed texts must go into the record
        // first; this copy brings back the old values if they are refused.
        const MediaPlayListButton kept = button;
        button.Name = name->Text();
        button.URL = path->Text();
        if (Validate(button, asker)) {
            dialog->Accept();
            return;
        }
        button = kept;  // the fields stay as typed
    };
    // The fields start with the record's texts and are written back only by `accept`, so Cancel
    // has nothing to undo.
    const decl::Dialog description{
        .Window = {.Font = ProgramFont(services.settings),
                   .MinSize = {kButtonDialogSize.Width, kButtonDialogSize.Height},
                   .Name = "PlayListButtonDialog"},
        .Layout = decl::VBox{},
        .Children = {decl::GroupBox{.Window = {.MaxSize = {1000, 100},
                                               .MinSize = {300, 100},
                                               .Name = "PlayListButtonBox"},
                                    .Layout = decl::Grid{},
                                    .Children = {decl::Label{.Text = "id"},
                                                 decl::LineEdit{.Place = {.Column = 1},
                                                                .AssignTo = &name,
                                                                .Text = button.Name},
                                                 decl::Label{.Place = {.Row = 1}, .Text = "Path"},
                                                 decl::LineEdit{.Place = {.Column = 1, .Row = 1},
                                                                .AssignTo = &path,
                                                                .Text = button.URL}},
                                    .AssignTo = &box,
                                    .Title = "PlayListButton"},
                     HelpRow(
                         services, {"settings PlayListButtons", "input"},
                         {RecordDialogButton(nullptr, "Find", find),
                          RecordDialogButton(&ok, "OK", accept),
                          RecordDialogButton(&cancel, "Cancel", [&dialog] { dialog->Cancel(); })})},
        .Icon = ProgramIcon(),
        .Title = "PlayListButton",
        .AssignTo = &dialog,
        .CancelButton = &cancel,
        .DefaultButton = &ok};
    // What the description can't say: the field column taking the spare width, the dialog at its
    // least size at first.
    auto made = BuildDialog(description, [&] {
        // Columns count from 0: the labels stand in column 0, the fields in column 1, the only one
        // given a stretch factor here.
        if (auto* grid = dynamic_cast<gui::GridLayout*>(box->Layout()))
            data::Must(grid->SetColumnStretchFactor(1, 1));
        data::Must(dialog->SetWidth(kButtonDialogSize.Width));
        data::Must(dialog->SetHeight(kButtonDialogSize.Height));
    });
    // A dialog that can't be built is handed to the caller as an error, and the record is still
    // untouched.
    if (!made) return std::unexpected(made.error());
    return (*made)->Run();
}

}  // namespace kestrel
