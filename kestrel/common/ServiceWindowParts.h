#pragma once
// Pieces the program's service windows share: a modal dialog owned by the current window with the
// program's font and icon, push buttons held to a size range, greedy spacers, context-menu
// entries, and the icons of the resource folder.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Error.h"
#include "gui/containers/gridlayout.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/dialog.h"
#include "gui/core/form.h"
#include "gui/core/keyboard.h"
#include "gui/core/menu.h"
#include "gui/core/property.h"
#include "gui/graphics/font.h"
#include "gui/graphics/image.h"
#include "gui/itemviews/tableview.h"

namespace kestrel {

// The font the settings record names; null when it names none.
gui::Font* SettingsFont();
// Gives a window or dialog the program's icon (AppIcon) and the settings' font; what is missing
// stays as it is.
void DressWindow(gui::FormBase& window);

// A program dialog (NewProgramDialog) with the settings' font, at least `minSize` big (1/96 inch)
// and that size at first.
data::Result<std::unique_ptr<gui::Dialog>> NewServiceDialog(std::string_view name,
                                                            std::string_view title,
                                                            gui::Size minSize);

// A push button labelled `text`, between `minSize` and `maxSize` (1/96 inch), that calls
// `clicked`.
data::Result<gui::PushButton*> AddPushButton(gui::ContainerBase& parent, std::string_view text,
                                             gui::Size minSize, gui::Size maxSize,
                                             std::function<void()> clicked);
// A spacer that takes the free width of a row.
data::Status AddHSpacer(gui::ContainerBase& parent);

// The group box of a record's fields: titled, named for its saved state, between 300 x 100 and
// 1000 x 100, a grid of rows of a caption and a field whose field column takes the spare width.
struct FieldsBox {
    gui::ContainerBase* fields = nullptr;
    gui::GridLayout* grid = nullptr;
    // Puts a caption in the first column of the row; the caller puts the field in the second.
    void AddCaption(int row, std::string_view text) const;
};
FieldsBox AddFieldsBox(gui::ContainerBase& parent, std::string name, std::string_view title);

// The image of a resource icon (the file ResourceIconFile names), each name loaded once per run;
// null when it has no file that loads. Callable from any thread.
std::shared_ptr<gui::Image> ResourceIcon(std::string_view name);
// The same as an item view's image value; empty without an icon.
gui::PropertyValue ResourceIconValue(std::string_view name);

// OK and Cancel at the end of a row, between `minSize` and `maxSize`; Enter presses OK, Escape
// Cancel. OK calls `accept`, which closes the dialog when the input is good; Cancel cancels.
void AddOkCancel(gui::Dialog& dialog, gui::ContainerBase& row, gui::Size minSize, gui::Size maxSize,
                 std::function<void()> accept);

// Text for a multi-line edit, whose lines end in CR LF; and the edit's text with lines ending in
// LF again.
std::string ToEditText(std::string_view text);
std::string FromEditText(std::string_view text);

// One entry of a context menu: its text, icon and the shortcut shown beside it (the keys act
// through the view's own key handling); an entry without a command is a separator.
struct ContextMenuEntry {
    std::string text, icon;
    gui::Shortcut shortcut;
    std::function<void()> command;
};
data::Result<gui::MenuPtr> NewContextMenu(const std::vector<ContextMenuEntry>& entries);

// Columns of a table, titled with their names; a width of 0 keeps the default.
data::Status AddTableColumns(gui::TableView& table,
                             const std::vector<std::pair<std::string, int>>& columns);

}  // namespace kestrel
