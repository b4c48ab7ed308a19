#pragma once
// The one kit the program's windows are built with. Descriptions (gui::decl) for new screens: the
// program's font and icon, the question window, and the one way of a dialog's button row
// (HelpRow, DialogButtonRow, DialogButton). Parts for the windows still built step by step: dialogs
// owned by the current window with the program's icon and the settings' font, boxes and
// splitters, tab pages, table columns, menu and context-menu entries, the icons of the resource
// folder. A step that no caller expects to fail raises a fault (data::Must) with
// the toolkit's error; the window's run catches and records it. GUI thread, except ResourceIcon.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Error.h"
#include "data/Must.h"
#include "gui/containers/boxlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/containers/splitter.h"
#include "gui/containers/tabpage.h"
#include "gui/containers/tabwidget.h"
#include "gui/controls/label.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/textedit.h"
#include "gui/core/action.h"
#include "gui/core/container.h"
#include "gui/core/dialog.h"
#include "gui/core/form.h"
#include "gui/core/keyboard.h"
#include "gui/core/menu.h"
#include "gui/core/property.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/property.h"
#include "gui/graphics/font.h"
#include "gui/graphics/image.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/SettingsRecords.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

// ---- The program's looks ----

// A settings font as the toolkit's font; null when it names no family or size.
gui::Font* ToolkitFont(const Font& font);
// The font the settings record names; null when it names none.
gui::Font* SettingsFont(KestrelSettings& settings);
// The program's window icon; null where the executable carries none (the tests).
std::shared_ptr<gui::Image> AppIcon();
// Gives a window or dialog the program's icon and the settings' font; what is missing stays as it
// is.
void DressWindow(gui::FormBase& window, KestrelSettings& settings);

// The image of a resource icon (the file ResourceIconFile names), each name loaded once per run;
// null when it has no file that loads. Callable from any thread.
std::shared_ptr<gui::Image> ResourceIcon(std::string_view name);
// The same as an item view's image value; empty without an icon.
gui::PropertyValue ResourceIconValue(std::string_view name);

// ---- Descriptions ----

// The settings' font as a description; none (the toolkit's font) when it names no family or size.
gui::decl::Font ProgramFont(KestrelSettings& settings);
// The program's window icon; none where the executable carries none (the tests).
gui::decl::Property ProgramIcon();

// What a dialog's button row holds besides its buttons.
struct ButtonRowParts {
    // After the help button, before the gap: what acts on the dialog's content.
    std::vector<gui::decl::Widget> leading;
    // Where the row sits in its parent's grid.
    gui::decl::WidgetFields place;
    // Without margins, for a row in a box of its own.
    bool tight = false;
};
// The button row of a dialog, the one way a dialog lays out its buttons: a " help" button that
// shows the topics (none without topics), `parts.leading`, a gap that takes the free width, then
// `buttons` (DialogButton, OK before Cancel). The dialog names its default and cancel buttons.
// The help button shows its topics with the services, which outlive the row.
gui::decl::Widget HelpRow(WindowServices services, std::vector<std::string> topics,
                          std::vector<gui::decl::Widget> buttons, ButtonRowParts parts = {});
// The same row without a help button.
gui::decl::Widget DialogButtonRow(std::vector<gui::decl::Widget> buttons,
                                  ButtonRowParts parts = {});
// A button of a dialog's button row labelled `text`, calling `clicked`, fixed at `size` (1/96
// inch); kNaturalButtonSize leaves it the size its text asks for.
inline constexpr gui::decl::Size kDialogButtonSize{100, 40}, kNaturalButtonSize{};
gui::decl::Widget DialogButton(gui::PushButton** slot, std::string text, gui::decl::Handler clicked,
                               gui::decl::Size size = kDialogButtonSize);

// The window of a question, named `name` for its saved placement, in the settings' font, at least
// kQuestionWindowSize: a group box of 300 x 100 to 1000 x 100 whose grid holds the question across
// both columns and "Answer" below it in the first column, beside `answer` (which the caller places
// at column 1, row 1); then the button row. The caller names the dialog's slot, its default and
// cancel buttons.
inline constexpr gui::Size kQuestionWindowSize{400, 200};
gui::decl::Dialog QuestionForm(std::string name, std::string title, std::string question,
                               KestrelSettings& settings, gui::decl::Widget answer,
                               gui::decl::Widget buttons);

// Builds a described dialog owned by the current form, then `built` does what the description
// can't say. An error of the build or a fault raised in `built` comes back as the error, and then
// nothing was shown.
data::Result<std::unique_ptr<gui::Dialog>> BuildDialog(const gui::decl::Dialog& description,
                                                       const std::function<void()>& built);

// The context menu of a view without commands: one entry, "No actions" with the icon "no", which
// tells the note kNoMenuActionsNote through `asker` (which outlives the menu).
std::vector<gui::decl::MenuItem> NoMenuItems(Asker& asker);
inline constexpr const char* kNoMenuActionsNote = "There are no menu actions for this item.";
// What the entry does: the note.
void TellNoMenuActions(Asker& asker);

// ---- Dialogs ----

// A resizable dialog owned by the current form, with the program's icon and the font (the one
// `settings` names when no font is given), named for its saved placement, between `minSize` and
// `maxSize` (1/96 inch; 0 on an axis: no maximum) and at its least size at first, with a vertical
// layout.
data::Result<std::unique_ptr<gui::Dialog>> NewProgramDialog(std::string name,
                                                            std::string_view title,
                                                            KestrelSettings& settings,
                                                            gui::Size minSize,
                                                            gui::Size maxSize = {});
data::Result<std::unique_ptr<gui::Dialog>> NewProgramDialog(std::string name,
                                                            std::string_view title,
                                                            const Font& font, gui::Size minSize,
                                                            gui::Size maxSize = {});

// Text for a multi-line edit, whose lines end in CR LF; and the edit's text with lines ending in
// LF again.
std::string ToEditText(std::string_view text);
std::string FromEditText(std::string_view text);

// ---- Tables ----

struct ColumnSpec {
    std::string name;
    std::string title;  // empty: the name
    int width = 100;    // 0: the table's default
    bool right = false;
    bool visible = true;
};
data::Status AddTableColumn(gui::TableView& table, const ColumnSpec& spec);
// Columns titled with their names; a width of 0 keeps the default.
data::Status AddTableColumns(gui::TableView& table,
                             const std::vector<std::pair<std::string, int>>& columns);
// Stretches the table's last column to its edge; a table that has no size yet is stretched once
// its form starts.
void StretchLastColumn(gui::FormBase& form, gui::TableView& table);

// ---- Boxes, splitters and tab pages ----

// The toolkit's default box: margins 9 and spacing 6; a tight box has neither.
enum class Box { Default, Tight, NoMargins };
gui::BoxLayout& SetBoxLayout(gui::ContainerBase& container, gui::Orientation orientation,
                             Box box = Box::Default);
gui::BoxLayout& SetVBox(gui::ContainerBase& container, Box box = Box::Default);

// A named composite with a box layout.
gui::Composite* NewComposite(gui::ContainerBase& parent, std::string name,
                             gui::Orientation orientation, Box box = Box::Default);
// A named splitter; the first `firstFixed` and the last `lastFixed` items (panes and handles
// counted alike) keep their size when the splitter is resized.
gui::Splitter* NewSplitter(gui::ContainerBase& parent, std::string name,
                           gui::Orientation orientation);
void FixSplitterItems(gui::Splitter& splitter, int firstFixed, int lastFixed);

// An empty place that takes the room a view will fill: named, growing both ways.
gui::Composite* NewEmptyView(gui::ContainerBase& parent, std::string name);

// A centred title label.
gui::Label* NewTitleLabel(gui::ContainerBase& parent, std::string_view text);
// A multi-line comment box with a vertical scroll bar.
gui::TextEdit* NewCommentBox(gui::ContainerBase& parent, std::string name, gui::Size minSize);

// A solid background of a palette colour (0x00BBGGRR).
void SetBackground(gui::WindowBase& window, std::uint32_t color);

// Sizes in the toolkit's layout units; 0 leaves a dimension free.
void SetMinMax(gui::WindowBase& window, gui::Size min, gui::Size max = {});
// The stretch factor within the parent's box layout.
void SetStretch(gui::WidgetBase& widget, int factor);

// No background colour of its own.
inline constexpr std::uint32_t kNoBackground = 0xFFFFFFFFu;

// A named tab page with its title, icon, layout and background.
gui::TabPage* AddTabPage(gui::TabWidget& tabs, std::string title, std::string name,
                         std::string_view icon, Box box, std::uint32_t background);
gui::TabPage* AddTabPage(gui::TabWidget& tabs, std::string title, std::string_view icon, Box box,
                         std::uint32_t background);

// ---- Menus ----

// A menu entry: text, icon from the icon cache, shortcut.
gui::ActionPtr NewEntry(std::string text, std::string_view icon = {}, gui::Shortcut shortcut = {});
// Appends an entry or a separator to a menu.
void AddEntry(gui::Menu& menu, const gui::ActionPtr& entry);
void AddSeparator(gui::Menu& menu);
// An entry running `run`, with the program's icon of that name when it has one and the shortcut
// shown beside it; an empty text adds a separator.
gui::ActionPtr AddMenuItem(gui::Menu& menu, const std::string& text, std::function<void()> run,
                           std::string_view icon = {}, gui::Shortcut shortcut = {});
// A sub-menu titled `text`, with the program's icon of that name when it has one.
gui::MenuPtr AddSubMenu(gui::Menu& menu, std::string text, std::string_view icon = {});
// Places a menu built elsewhere as a sub-menu titled `text`.
void AddMenu(gui::Menu& menu, gui::MenuPtr sub, std::string text);

// One entry of a context menu: its text, icon and the shortcut shown beside it (the keys act
// through the view's own key handling); an entry without a command is a separator.
struct ContextMenuEntry {
    std::string text, icon;
    gui::Shortcut shortcut;
    std::function<void()> command;
};
gui::MenuPtr NewContextMenu(const std::vector<ContextMenuEntry>& entries);
// The entry of NoMenuItems, for a context menu built without a description.
ContextMenuEntry NoMenuActionsEntry(Asker& asker);

}  // namespace kestrel
