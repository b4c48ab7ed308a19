#include "kestrel/common/core/Assist.h"

#include <mutex>

namespace kestrel {
namespace {

std::mutex assistLock;
std::shared_ptr<Assist>& InstalledAssist() {
    static std::shared_ptr<Assist> assist;
    return assist;
}

}  // namespace

std::shared_ptr<Assist> SetAssist(std::shared_ptr<Assist> assist) {
    std::lock_guard lock(assistLock);
    InstalledAssist().swap(assist);
    return assist;
}

std::shared_ptr<Assist> CurrentAssist() {
    std::lock_guard lock(assistLock);
    return InstalledAssist();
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
