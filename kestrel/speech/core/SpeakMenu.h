#pragma once
// What the Speak menu and the speech monitor show, apart from the windows that show it: the
// menu's entries in order, and the captions and icons of the monitor's Pause and Stop buttons.

#include <string_view>
#include <vector>

#include "kestrel/speech/core/SpeechEnv.h"

namespace kestrel {

// What an entry does when chosen.
enum class SpeakCommand {
    Separator,
    ToggleAssist,
    ToggleClipboard,
    TogglePauseBetweenSentences,
    TogglePunctuation,
    Again,
    TogglePaused,
    ToggleStopped,
    Break,
    Monitor,
};

struct SpeakMenuEntry {
    SpeakCommand command;
    std::string_view text;  // with the '&' of its access key
    std::string_view icon;  // a resource icon name; empty for none
    // The setting that the entry's check mark shows; null for an entry without one.
    bool SpeechSettings::*checked;
};

// The entries of the Speak menu, in order, separators included.
const std::vector<SpeakMenuEntry>& SpeakMenuEntries();

// Flips one switch of the speech settings, as its menu entry or monitor button does. Paused and
// Stopped exclude each other: switching either always switches the other off.
void ToggleSpeechSetting(SpeechSettings& settings, bool SpeechSettings::*setting);

// The caption and icon of a monitor button.
struct ButtonFace {
    std::string_view caption;
    std::string_view icon;
    bool operator==(const ButtonFace&) const = default;
};
ButtonFace PauseButtonFace(const SpeechSettings& settings);
ButtonFace StopButtonFace(const SpeechSettings& settings);

}  // namespace kestrel
