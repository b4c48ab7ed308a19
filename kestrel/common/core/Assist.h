#pragma once
// Spoken feedback and sound cues for the program's events. Every feature speaks and plays through
// these functions, from any thread; the program installs the speech engine behind them at
// start-up, tests install a recording stand-in. With nothing installed nothing is spoken or
// played.

#include <memory>
#include <string_view>

#include "kestrel/common/core/Installed.h"

namespace kestrel {

class Assist {
  public:
    virtual ~Assist() = default;
    // The spoken cue of an event. With speech assistance on, a text that begins with "_" or "..."
    // is spoken without that mark before the call returns, any other text on a task of its own.
    // With assistance off a "_" text is shown as a note instead and any other text is dropped.
    virtual void SpeakAssist(std::string_view text) = 0;
    // Speaks the text whatever the assistance setting and returns when it has been spoken (at
    // once when speech is stopped).
    virtual void Speak(std::string_view text) = 0;
    // Plays the sound registered under the ID (a value of the sound settings); nothing for an
    // unknown or empty ID. It never holds up the GUI thread; elsewhere it returns when played.
    virtual void SoundAssist(std::string_view soundID) = 0;
    // True while speech or a sound is in progress or waiting.
    virtual bool SpeechBusy() const = 0;
};

// Installs the program's speech and sound (null removes them) and returns what it replaces.
std::shared_ptr<Assist> SetAssist(std::shared_ptr<Assist> assist);
std::shared_ptr<Assist> CurrentAssist();

void SpeakAssist(std::string_view text);
void Speak(std::string_view text);
void SoundAssist(std::string_view soundID);
bool SpeechBusy();

using ScopedAssist = ScopedService<Assist, SetAssist>;

}  // namespace kestrel
