#pragma once
// The Settings tab's page: one scroll view in which the group boxes of the settings flow from left
// to right and wrap to the width of the window, followed by a horizontal spacer.

#include <vector>

#include "gui/declarative/builder.h"

namespace kestrel {

struct SettingsPageServices;

// The page's description over what it takes of the running program; the main window builds it
// into the Settings tab once.
std::vector<gui::decl::Widget> SettingsScreen(const SettingsPageServices& services);

}  // namespace kestrel
