#pragma once
// The text of a menu item with a shortcut, shared by the menus and by entries that only show a
// key another entry takes.

#include <string>
#include <string_view>

#include "gui/core/keyboard.h"

namespace gui {

// The caption, a tab and the shortcut's name in the shortcut column.
std::string menuTextWithShortcut(std::string_view caption, const Shortcut& shortcut);

}  // namespace gui
