#pragma once
// A menu of values built into a toolkit menu: the entries of a MenuActions appended hidden to a
// menu, which follow the state's titles, visibility and check marks. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "gui/core/menu.h"
#include "kestrel/shell/core/MenuActions.h"

namespace kestrel {

// A menu of values: `values.size()` hidden entries appended to `menu`, given titles and values
// later through the returned MenuActions.
std::shared_ptr<MenuActions> DeclareMenuActions(gui::Menu& menu,
                                                const std::vector<std::string>& values,
                                                bool checked, bool multiple, MenuFunction callback);

}  // namespace kestrel
