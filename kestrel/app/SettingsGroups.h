#pragma once
// The Settings tab's last groups, which keep nothing of their own. The groups that do are
// described by the objects that keep it (SettingsBooksGroups, SettingsProgramGroups,
// SettingsMediaPlayerGroups); the page (SettingsScreen) puts them one after the other.

#include <vector>

#include "gui/declarative/builder.h"

namespace kestrel {

class Asker;

// "Run Programs", "Help"; the program shortcuts' table asks through `asker`, which outlives it.
std::vector<gui::decl::Widget> SettingsToolGroups(Asker& asker);

}  // namespace kestrel
