/*
 * Holds the Speak menu as a fixed table and the small rules behind its switches. Entries with a
 * check mark carry a member pointer to their setting, and the same kind of pointer tells the
 * toggle function which switch to flip.
 */
#include "kestrel/speech/core/SpeakMenu.h"

namespace kestrel {

const std::vector<SpeakMenuEntry>& SpeakMenuEntries() {
    using enum SpeakCommand;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<SpeakMenuEntry> entries = {
        {ToggleAssist, "&Assist", "about", &SpeechSettings::Assist},
        {ToggleClipboard, "From &Clipboard", "clipboard", &SpeechSettings::ClipBoard},
        {TogglePauseBetweenSentences, "Paus&e between sentences", "",
         &SpeechSettings::PauseBetweenSentences},
        {TogglePunctuation, "P&unctuation", "", &SpeechSettings::Punctuation},
        {Separator, "", "", nullptr},
        {Again, "&Again", "refresh", nullptr},
        {TogglePaused, "&Paused", "pause", &SpeechSettings::Paused},
        {ToggleStopped, "&Stopped", "abort", &SpeechSettings::Stopped},
        {Break, "&Break", "exit", nullptr},
        {Separator, "", "", nullptr},
        {Monitor, "&Monitor", "display", nullptr},
    };
    return entries;
}

void ToggleSpeechSetting(SpeechSettings& settings, bool SpeechSettings::*setting) {
    settings.*setting = !(settings.*setting);
    // Runs after the flip and in both directions, so Paused and Stopped can't both be on after
    // either is toggled.
    if (setting == &SpeechSettings::Paused) settings.Stopped = false;
    if (setting == &SpeechSettings::Stopped) settings.Paused = false;
}

// While paused, the caption names the state and the icon shows the way back to playing.
ButtonFace PauseButtonFace(const SpeechSettings& settings) {
    return settings.Paused ? ButtonFace{" Paused", "play"} : ButtonFace{" Pause", "pause"};
}

ButtonFace StopButtonFace(const SpeechSettings& settings) {
    return settings.Stopped ? ButtonFace{" Stopped", "play"} : ButtonFace{" Stop", "abort"};
}

}  // namespace kestrel
