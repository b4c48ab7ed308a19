/*
 * Keeps the installed speech and sound service and forwards each cue to it. Each call holds a
 * shared pointer while it runs, so replacing the service meanwhile doesn't destroy it under the
 * caller. Without a service, cues are dropped and speech is never busy.
 */
#include "kestrel/common/core/Assist.h"

#include "kestrel/common/core/Installed.h"

namespace kestrel {
namespace {

Installed<Assist>& InstalledAssist() {
    static Installed<Assist> service;
    return service;
}

}  // namespace

std::shared_ptr<Assist> SetAssist(std::shared_ptr<Assist> assist) {
    return InstalledAssist().Set(std::move(assist));
}

std::shared_ptr<Assist> CurrentAssist() {
    return InstalledAssist().Current();
}

void SpeakAssist(std::string_view text) {
    if (auto assist = CurrentAssist()) assist->SpeakAssist(text);
}

void Speak(std::string_view text) {
    if (auto assist = CurrentAssist()) assist->Speak(text);
}

void SoundAssist(std::string_view soundID) {
    if (auto assist = CurrentAssist()) assist->SoundAssist(soundID);
}

bool SpeechBusy() {
    auto assist = CurrentAssist();
    return assist && assist->SpeechBusy();
}

}  // namespace kestrel
