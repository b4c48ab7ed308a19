#pragma once
// The pieces the file views build their windows of: a modal dialog owned by the current form,
// push buttons, table columns and context-menu items.

#include <functional>
#include <memory>
#include <string>

#include "data/Error.h"
#include "gui/core/action.h"
#include "gui/core/dialog.h"
#include "gui/core/menu.h"

namespace gui {
class ContainerBase;
class FormBase;
class PushButton;
class TableView;
}  // namespace gui

namespace kestrel {

// A resizable modal dialog owned by the current form, with its window name, title and minimum
// size (1/96 inch), the program's icon and the settings' font.
data::Result<std::unique_ptr<gui::Dialog>> NewViewDialog(std::string name, std::string_view title,
                                                         gui::Size minSize);

data::Result<gui::PushButton*> AddButton(gui::ContainerBase& parent, std::string_view text,
                                         gui::Size minSize, std::function<void()> click);

struct ColumnSpec {
    std::string name;
    std::string title;  // empty: the name
    int width = 100;
    bool right = false;
    bool visible = true;
};
data::Status AddTableColumn(gui::TableView& table, const ColumnSpec& spec);

// Stretches the table's last column to its edge; a table that has no size yet is stretched once
// its form starts.
void StretchLastColumn(gui::FormBase& form, gui::TableView& table);

// Asks for the name of a file or folder. A name that would leave the folder, or that Windows
// can't hold, never reaches a path: it is refused with a warning naming the reason and asked for
// again with the typed text kept for correction. The answer as AskQuestion gives it (the default
// when cancelled), or empty once a refused text comes back unchanged (cancelled or insisted on).
std::string AskEntryName(std::string_view question, std::string_view defaultAnswer);

// An item of a context menu running `run`, with the program's icon of that name when it has one;
// an empty text adds a separator.
gui::ActionPtr AddMenuItem(gui::Menu& menu, const std::string& text, std::function<void()> run,
                           std::string_view icon = {});
// A sub-menu of a context menu, with the program's icon of that name when it has one.
data::Result<gui::MenuPtr> AddSubMenu(gui::Menu& menu, const std::string& text,
                                      std::string_view icon = {});

}  // namespace kestrel
