#pragma once
// What the main window and the Settings tab ask of the program's speech: the Speak menu and its
// check marks, the sound folder's choice and the sound IDs for the choosers. The program's speech
// implements it; tests hand in one of their own.

#include "data/Error.h"
#include "data/Lists.h"
#include "gui/core/menu.h"

namespace kestrel {

class SpeechServices {
  public:
    virtual ~SpeechServices() = default;
    // The Speak menu, to go under "&Speak" in the menu bar. GUI thread.
    virtual data::Result<gui::MenuPtr> MakeSpeakMenu() = 0;
    // The Speak menu's check marks follow the settings, and the clipboard reader starts or stops
    // with them. GUI thread.
    virtual void CheckSpeechSettings() = 0;
    // The sound group's "Select" button: the user chooses the sound folder. GUI thread.
    virtual void SelectSoundDirectory() = 0;
    // The sound choosers' entries, the empty ID first, as the last loading of the sounds found.
    virtual data::Strings SoundFileIDs() const = 0;
};

}  // namespace kestrel
