#pragma once
// The View menu's switches: the change each makes to the settings record. The menu handler makes
// it under the record's lock, then lets the window agree with the record (CheckViewSettings) and
// shows the view sub-tab the toggle names. The Speak menu's switches are the speech's own
// (ToggleSpeechSetting).

#include <optional>

#include "kestrel/common/core/Settings.h"

namespace kestrel {

enum class ViewToggle { Settings, Selected, Explorer, Editor, ShowNav, ShowDeleted };

// How the current file is shown (Selected, Explorer, Editor) acts as one radio group: choosing
// the entry already chosen keeps it. The others flip their switch.
void ApplyViewToggle(SettingsFields& settings, ViewToggle toggle);

// The view sub-tab a toggle shows after the check (0 Explorer, 1 Editor); none for the others.
std::optional<int> ViewTabAfter(ViewToggle toggle);

}  // namespace kestrel
