#pragma once
// The help entries of the main window's About menu: the help viewer over its topics, the Settings
// tab's help and the markdown note. GUI thread.

#include "gui/core/menu.h"

namespace kestrel {

struct AreaContext;

// Appends "Getting started", "this menu", "Help me", "Know How", "Settings" and "MarkDown" to
// `about`; the area outlives the menu.
void AddHelpEntries(gui::Menu& about, const AreaContext& area);

}  // namespace kestrel
