#pragma once
// The group boxes of the Settings tab, in the order they flow on its page. Each run of groups is
// described in a file of its own; the page (SettingsScreen) puts them one after the other.

#include <vector>

#include "gui/declarative/builder.h"

namespace kestrel {

struct SettingsPageServices;

// "Who am I", "Balance", "Periods", "Period level names", "Directory Favorites", "File Favorites".
std::vector<gui::decl::Widget> SettingsBooksGroups();
// "Email providers" … "Run Time Errors".
std::vector<gui::decl::Widget> SettingsProgramGroups(const SettingsPageServices& services);
// "Media Player", "Media Player Subtitles", "Media Player OSD", "Playlists Buttons".
std::vector<gui::decl::Widget> SettingsMediaPlayerGroups();
// "Run Programs", "Help".
std::vector<gui::decl::Widget> SettingsToolGroups();

}  // namespace kestrel
