#pragma once
// The media player's groups of the Settings tab (SettingsMediaPlayerGroups in SettingsGroups.h):
// the binders of the two appearance groups, which the page fills when it is built, and their
// "use defaults" buttons.

#include <memory>

#include "gui/core/databinder.h"

namespace kestrel {

// The binders of "Media Player Subtitles" (MediaPlayer.Subtitle) and "Media Player OSD"
// (MediaPlayer.OSD); null until the page is built.
extern std::shared_ptr<gui::DataBinder> subtitleFontBinder, osdFontBinder;

// After a confirmation the group's look becomes the defaults and its controls show them. Nothing
// is pushed to the players: they keep the old look until the next change in the group.
void RestoreSubtitleSettings();
void RestoreOSDSettings();

}  // namespace kestrel
