#include "kestrel/common/StylesScreen.h"

#include "data/FileOps.h"
#include "gui/core/menu.h"
#include "gui/graphics/brush.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

namespace {

constexpr gui::Color kLightCyan = gui::RGB(200, 255, 255);
constexpr std::string_view kNoStyle = "(no style selected)";

}  // namespace

data::Value WebStyleTableModel::Value(int row, int col) const {
    if (row < 0 || row >= rows_.RowCount()) return {};
    return rows_.Value(row, col);
}

data::Result<WebStyleScreen*> WebStyleScreen::New(gui::ContainerBase& parent,
                                                  WindowServices services) {
    return gui::New<WebStyleScreen>(parent, services);
}

data::Status WebStyleScreen::Create(gui::ContainerBase& parent, WindowServices services) {
    asker_ = &services.asker;
    settings_ = &services.settings;
    if (auto s = Splitter::Create(parent, gui::Orientation::Vertical); !s) return s;
    SetName("Splitter");
    auto brush = gui::NewSolidColorBrush(kLightCyan);
    if (!brush) return std::unexpected(brush.error());
    SetBackground(std::shared_ptr<gui::Brush>(std::move(*brush)));

    auto table = gui::TableView::New(*this);
    if (!table) return std::unexpected(table.error());
    table_ = *table;
    table_->SetName("WebStyleTableView");
    if (auto s = AddTableColumns(*table_, {{"ID", 120}, {"Fields", 200}, {"Dir", 0}}); !s) return s;
    model_ = std::make_shared<WebStyleTableModel>();
    if (auto s = table_->SetModel(model_); !s) return s;
    if (auto s = table_->SetLastColumnStretched(true); !s) return s;
    table_->SetColumnsOrderable(true);

    auto editor = gui::TextEdit::New(*this, WS_VSCROLL);
    if (!editor) return std::unexpected(editor.error());
    editor_ = *editor;
    editor_->SetEnabled(false);
    if (auto s = editor_->SetText(kNoStyle); !s) return s;
    if (auto s = Layout()->SetStretchFactor(*table_, 3); !s) return s;
    if (auto s = Layout()->SetStretchFactor(*editor_, 1); !s) return s;
    // The panes are sized anew by the stretch factors.
    if (auto s = Layout()->Update(true); !s) return s;

    table_->CurrentIndexChanged().Attach([this] { OnCurrentRow(); });
    table_->ItemActivated().Attach([this] { EditStyle(); });
    table_->KeyUp().Attach([this](std::uint16_t key) {
        if (key == VK_INSERT) InsertStyle();
        if (key == VK_DELETE) DeleteStyle();
    });
    editor_->EditingFinished().Attach([this] { OnEditingFinished(); });
    return BuildMenu();
}

data::Status WebStyleScreen::BuildMenu() {
    auto command = [this](void (WebStyleScreen::*run)()) {
        return [this, run] { (this->*run)(); };
    };
    auto menu = NewContextMenu({
        {"View", "eye", {}, command(&WebStyleScreen::ViewStyle)},
        {"-", "", {}, {}},
        {"Edit", "modify", {}, command(&WebStyleScreen::EditStyle)},
        {"Insert", "create", {}, command(&WebStyleScreen::InsertStyle)},
        {"Delete", "delete", {}, command(&WebStyleScreen::DeleteStyle)},
        {"-", "", {}, {}},
        {"Help", "about", {}, command(&WebStyleScreen::HelpStyles)},
    });
    table_->SetContextMenu(menu);
    return {};
}

void WebStyleScreen::Show(data::Dir* current) {
    folder_ = current;
    const data::File* file = current_ ? current_->file : nullptr;
    if (model_->Rows().Show(current)) Reselect(file);
}

void WebStyleScreen::ResetRows() {
    const data::File* file = current_ ? current_->file : nullptr;
    if (model_->Rows().ResetRows()) Reselect(file);
}

void WebStyleScreen::Reselect(const data::File* file) {
    // The reset may move the table's current row: the style's file is taken before it.
    model_->PublishRowsReset();
    const int row = file ? model_->Rows().RowOf(file) : -1;
    if (row >= 0) (void)table_->SetCurrentIndex(row);
}

void WebStyleScreen::OnCurrentRow() {
    current_ = model_->Rows().At(table_->CurrentIndex());
    if (!current_) {
        (void)editor_->SetText(kNoStyle);
        return;
    }
    current_->Load();
    (void)editor_->SetText(ToEditText(current_->style));
}

void WebStyleScreen::OnEditingFinished() {
    if (!editor_->Enabled()) return;
    if (current_) {
        // The edit shows lines ending in CR LF; a style left as it was is not written.
        const std::string text = editor_->Text();
        if (text != ToEditText(current_->style)) {
            current_->style = text;
            current_->changed = true;
            current_->Save();
        }
    }
    (void)table_->SetFocus();
    editor_->SetEnabled(false);
}

void WebStyleScreen::EditStyle() {
    editor_->SetEnabled(true);
    (void)editor_->SetFocus();
}

void WebStyleScreen::ViewStyle() {
    if (!current_ || !current_->file || !data::FileExists(current_->file->Title.Str())) return;
    if (SelectDir) SelectDir(current_->file->Parent);
    if (SetDataFile) SetDataFile(current_->file);
}

void WebStyleScreen::InsertStyle() {
    WebStylePtr style = kestrel::InsertStyle(folder_, model_->Rows().Styles(), SelectDir, *asker_);
    if (!style) return;
    current_ = style;
    ResetRows();
}

void WebStyleScreen::DeleteStyle() {
    if (!current_ || !current_->file || !data::FileExists(current_->file->Title.Str())) return;
    if (!asker_->Confirm("Delete style " + current_->file->ID.Str())) return;
    (void)current_->file->Delete();  // a failure is logged by the folder tree
    ResetRows();
}

void WebStyleScreen::HelpStyles() {
    ShowHelp({*settings_, *asker_}, {"styles HTML", "styles", "input"});
}

}  // namespace kestrel
