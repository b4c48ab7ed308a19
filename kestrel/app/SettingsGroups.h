#pragma once
// The Settings tab's last groups, which keep nothing of their own. The groups that do are
// described by the objects that keep it (SettingsBooksGroups, SettingsProgramGroups,
// SettingsMediaPlayerGroups); the page (SettingsScreen) puts them one after the other.

#include <vector>

#include "gui/declarative/builder.h"

namespace kestrel {

// "Run Programs", "Help".
std::vector<gui::decl::Widget> SettingsToolGroups();

}  // namespace kestrel
