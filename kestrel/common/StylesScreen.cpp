/*
 * Lists the styles of a folder in a table and edits the current one's text in the pane below. A
 * change of row sets the current style and fills the editor, which stays disabled until an edit
 * starts and is disabled again when it finishes, saving if the text differs. Whatever relists the
 * rows goes through Reselect, which finds the current style again by its file, because row numbers
 * don't survive a reset. BuildInto must come before other calls, since it makes the model and the
 * controls.
 */
#include "kestrel/common/StylesScreen.h"

#include "data/FileOps.h"
#include "gui/core/menu.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

namespace {

namespace decl = gui::decl;

constexpr gui::Color kLightCyan = gui::RGB(200, 255, 255);
constexpr std::string_view kNoStyle = "(no style selected)";

}  // namespace

data::Value WebStyleTableModel::Value(int row, int col) const {
    // Checked here so that the row list is asked only for rows it has; others show as null.
    if (row < 0 || row >= rows_.RowCount()) return {};
    return rows_.Value(row, col);
}

WebStyleScreen::WebStyleScreen(WindowServices services)
    : asker_(&services.asker), settings_(&services.settings) {}

data::Result<WebStyleScreen*> WebStyleScreen::BuildInto(gui::ContainerBase& parent,
                                                        WindowServices services) {
    // The parent shares ownership from here on, so the screen stays alive after this function
    // returns. The handlers below capture it by plain reference and rely on that.
    auto screen = std::make_shared<WebStyleScreen>(services);
    WebStyleScreen& s = *screen;
    parent.AddDisposable(screen);
    s.model_ = std::make_shared<WebStyleTableModel>();
    const std::vector<decl::Widget> description{decl::VSplitter{
        .Window = {.Background = decl::SolidColorBrush{.Color = kLightCyan}, .Name = "Splitter"},
        .Children = {decl::TableView{
                         .Window = {.Name = "WebStyleTableView",
                                    .OnKeyUp =
                                        [&s](std::uint16_t key) {
                                            if (key == VK_INSERT) s.InsertStyle();
                                            // Both keys act on release, and only while the table
                                            // has the focus, so Delete in the text editor removes
                                            // characters and not the style.
                                            if (key == VK_DELETE) s.DeleteStyle();
                                        }},
                         .Place = {.StretchFactor = 3},
                         .AssignTo = &s.table_,
                         .Columns = {{.Name = "ID", .Title = "ID", .Width = 120},
                                     {.Name = "Fields", .Title = "Fields", .Width = 200},
                                     {.Name = "Dir", .Title = "Dir"}},
                         .ColumnsOrderable = true,
                         .LastColumnStretched = true,
                         .Model = s.model_,
                         .OnCurrentIndexChanged = [&s] { s.OnCurrentRow(); },
                         .OnItemActivated = [&s] { s.EditStyle(); },
                         .SelectionHiddenWithoutFocus = true},
                     decl::TextEdit{.Window = {.Enabled = false},
                                    .Place = {.StretchFactor = 1},
                                    .AssignTo = &s.editor_,
                                    .OnEditingFinished = [&s] { s.OnEditingFinished(); },
                                    .Text = std::string(kNoStyle),
                                    .VScroll = true}},
        .AssignTo = &s.splitter_}};
    if (auto built = decl::BuildInto(parent, description); !built)
        return std::unexpected(built.error());
    // The panes are sized anew by the stretch factors.
    if (auto reset = s.splitter_->Layout()->Update(true); !reset)
        return std::unexpected(reset.error());
    // The menu hangs on the table, so it can be made only after the build has set table_.
    if (auto menu = s.BuildMenu(); !menu) return std::unexpected(menu.error());
    return screen.get();
}

data::Status WebStyleScreen::BuildMenu() {
    // Wraps a member function into a handler without arguments, so each menu line needs to name
    // just its method. It captures this, which holds as long as the screen outlives its menu.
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

// The current style's file is noted before the rows change, because the reset can make another row
// current and so replace current_. When the list reports no change, no reset is announced and the
// selection and the editor are left as they are.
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
    // With no file, or one that is no longer listed, the row is -1 and the selection is left to
    // the table.
    const int row = file ? model_->Rows().RowOf(file) : -1;
    if (row >= 0) (void)table_->SetCurrentIndex(row);
}

void WebStyleScreen::OnCurrentRow() {
    // No current row gives a null style; the editor then shows the placeholder instead of the last
    // style's text.
    current_ = model_->Rows().At(table_->CurrentIndex());
    if (!current_) {
        (void)editor_->SetText(kNoStyle);
        return;
    }
    // Loaded before its text is read for the editor.
    current_->Load();
    (void)editor_->SetText(ToEditText(current_->style));
}

void WebStyleScreen::OnEditingFinished() {
    // The event can also come while no edit is under way; a disabled editor marks that case, and
    // nothing is saved.
    if (!editor_->Enabled()) return;
    if (current_) {
        // The edit shows lines ending in CR LF; a style left as it was is not written.
        const std::string text = editor_->Text();
        // Both sides are compared in the editor's form. A stored "a", LF, "b" reads back as "a",
        // CR LF, "b"; compared raw, it would count as changed although nobody touched it.
        if (text != ToEditText(current_->style)) {
            current_->style = text;
            // Marked as changed before Save, along with the new text, so the style's state is
            // complete when it is written.
            current_->changed = true;
            current_->Save();
        }
    }
    (void)table_->SetFocus();
    // The focus goes to the table first, since Windows doesn't move it away from a window that is
    // being disabled and key presses would be lost.
    editor_->SetEnabled(false);
}

void WebStyleScreen::EditStyle() {
    // Enabled first, because a disabled window can't take the keyboard focus.
    editor_->SetEnabled(true);
    (void)editor_->SetFocus();
}

void WebStyleScreen::ViewStyle() {
    // Does nothing without a current style, for a style that has no file, or when the file is gone
    // from the disk.
    if (!current_ || !current_->file || !data::FileExists(current_->file->Title.Str())) return;
    // The folder is selected before the file is made current. Either hook may be unset, as both
    // are after Dispose, so each is tested.
    if (SelectDir) SelectDir(current_->file->Parent);
    if (SetDataFile) SetDataFile(current_->file);
}

void WebStyleScreen::InsertStyle() {
    // The qualified name is needed: inside the class, InsertStyle alone would mean this method. A
    // null result means that no style was made, and the screen stays as it was.
    WebStylePtr style = kestrel::InsertStyle(folder_, model_->Rows().Styles(), SelectDir, *asker_);
    if (!style) return;
    // Set before the reset, so that ResetRows takes the new style's file as the one to make
    // current.
    current_ = style;
    ResetRows();
}

void WebStyleScreen::DeleteStyle() {
    // The file is checked before the question, so the user isn't asked about a style that can't be
    // deleted.
    if (!current_ || !current_->file || !data::FileExists(current_->file->Title.Str())) return;
    if (!asker_->Confirm("Delete style " + current_->file->ID.Str())) return;
    (void)current_->file->Delete();  // a failure is logged by the folder tree
    // The rows are rebuilt even if the deletion failed, so the table follows what is found and not
    // what was asked for.
    ResetRows();
}

void WebStyleScreen::HelpStyles() {
    ShowHelp({*settings_, *asker_}, {"styles HTML", "styles", "input"});
}

// Clearing the hooks releases whatever they captured. A command that still arrives afterwards
// finds them empty and skips them.
void WebStyleScreen::Dispose() {
    SelectDir = nullptr;
    SetDataFile = nullptr;
}

}  // namespace kestrel
