#include "kestrel/common/PlayListButtonTable.h"

#include <utility>

#include "data/Must.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "gui/containers/boxlayout.h"
#include "gui/controls/lineedit.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/PlayListButton.h"
#include "kestrel/common/core/Settings.h"
#include "win/assert.h"

namespace kestrel {

namespace {

// The description of the table over the settings' list.
struct PlayListButtonTableDescription {
    KestrelSettings* settings = nullptr;  // the record whose list is shown and told changed
    Asker* asker = nullptr;               // what the table and its dialog ask through
    gui::decl::WindowFields Window{.MaxSize = {800, 600}, .MinSize = {400, 200}};
    gui::decl::WidgetFields Place;

    static constexpr auto Fields() {
        using T = PlayListButtonTableDescription;
        return std::tuple{data::Embed(&T::Window), data::Embed(&T::Place)};
    }
    data::Status Create(gui::decl::Builder& b) const {
        KestrelSettings& record = *settings;
        auto made = PlayListButtonTable::New(
            *b.Parent(), record.Play.ListButtons, {record, *asker},
            [&record] { record.TellChanged(SettingsPart::PlayListButtons); });
        if (!made) return data::Fail(made.error());
        return b.InitWidget(*this, **made);
    }
};

}  // namespace

data::Value PlayListButtonTableModel::Value(int row, int col) const {
    if (row < 0 || row >= RowCount() || !buttons_[row]) return {};
    if (col == 0) return buttons_[row]->Name;
    if (col == 1) return buttons_[row]->URL;
    return {};
}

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
    settings_ = &services.settings;
    changed_ = std::move(changed);
    // The rows are filled sorted; the moves change the order until they are filled again.
    SortPlayListButtons(buttons);
    model_ = std::make_shared<PlayListButtonTableModel>(buttons);
    return CreateTable(parent, "PlayListButtonTableView", model_, {{"ID", 120}, {"Path", 400}},
                       services.asker);
}

void PlayListButtonTable::EditAt(int row) {
    auto& button = model_->Buttons()[row];
    if (!button) button = std::make_shared<MediaPlayListButton>();
    const data::Result<int> ended = RunPlayListButtonDialog(*button, {*settings_, TableAsker()});
    if (ended && *ended == 1) Changed();
}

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
    return "Delete this playlist button: " + (button ? button->Name : std::string());
}

void PlayListButtonTable::EraseAt(int row) {
    auto& buttons = model_->Buttons();
    buttons.erase(buttons.begin() + row);
    Changed();
}

void PlayListButtonTable::SwapAt(int row, int other) {
    auto& buttons = model_->Buttons();
    std::swap(buttons[row], buttons[other]);
    Changed();
}

gui::decl::Widget PlayListButtonTableView(KestrelSettings& settings, Asker& asker) {
    return PlayListButtonTableDescription{.settings = &settings, .asker = &asker};
}

data::Result<int> RunPlayListButtonDialog(MediaPlayListButton& button, WindowServices services) {
    Asker& asker = services.asker;
    win::CheckMessageThread();
    auto made =
        NewProgramDialog("PlayListButtonDialog", "PlayListButton", services.settings, {400, 200});
    if (!made) return std::unexpected(made.error());
    std::unique_ptr<gui::Dialog> dialog = std::move(*made);
    gui::Dialog* window = dialog.get();
    data::Must(dialog->SetLayout(gui::BoxLayout::NewVBoxLayout()));

    const FieldsBox box =
        AddFieldsBox(*dialog->ClientComposite(), "PlayListButtonBox", "PlayListButton");
    auto addField = [&box](int row, std::string_view caption, const std::string& text) {
        box.AddCaption(row, caption);
        gui::LineEdit* edit = data::Must(gui::LineEdit::New(*box.fields));
        data::Must(edit->SetText(text));
        data::Must(box.grid->SetRange(edit, {1, row, 1, 1}));
        return edit;
    };
    gui::LineEdit* name = addField(0, "id", button.Name);
    gui::LineEdit* path = addField(1, "Path", button.URL);

    gui::Composite* buttons =
        AddHelpRow(*dialog->ClientComposite(), services, {"settings PlayListButtons", "input"});
    const gui::Size least{60, 40}, most{100, 40};
    data::Must(AddPushButton(*buttons, "Find", least, most, [path, &asker] {
        const std::string file =
            asker.InputFile("Select playlist file", "Executable (*.kst;*.url)|*.kst;*.url");
        if (!data::IsBlank(file)) (void)path->SetText(file);
    }));
    AddOkCancel(*dialog, *buttons, least, most, [&button, &asker, name, path, window] {
        const MediaPlayListButton kept = button;
        button.Name = name->Text();
        button.URL = path->Text();
        if (Validate(button, asker)) {
            window->Accept();
            return;
        }
        button = kept;  // the fields stay as typed
    });
    return dialog->Run();
}

}  // namespace kestrel
