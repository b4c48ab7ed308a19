#pragma once
// The program's icons by name as bitmaps for menus, tabs and buttons, each name looked up on
// disk once per run (a name without a file keeps its empty answer too).

#include <string_view>

#include "gui/graphics/bitmap.h"

namespace kestrel {

// The icon of the "Resource\icon" folder, or null when it has no file that loads.
gui::BitmapPtr ResourceIcon(std::string_view name);
// The icon of a docked outside viewer's tab: always the "display" icon.
gui::BitmapPtr ProgramIcon(std::string_view name);

}  // namespace kestrel
