/*
 * Answers the speech's questions from the settings record, the message thread and the program
 * state, and hands work for the GUI thread to the poster. The record's own lock guards the speech
 * switches and lock_ guards the callback and the monitor's lines; neither is held while the poster
 * is called.
 */
#include "kestrel/speech/ProgramSpeechHost.h"

#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/speech/core/SpeakMenu.h"
#include "win/assert.h"

namespace kestrel {

void ProgramSpeechHost::SetSettingsCheck(std::function<void()> check) {
    std::lock_guard lock(lock_);
    check_ = std::move(check);
}

void ProgramSpeechHost::SetSpokenLines(std::weak_ptr<SpokenLines> lines) {
    std::lock_guard lock(lock_);
    lines_ = std::move(lines);
}

SpeechSettings ProgramSpeechHost::Settings() {
    return settings_.Exclusive([this] { return settings_.Speech; });
}

void ProgramSpeechHost::Resume() {
    settings_.Exclusive([this] {
        settings_.Speech.Paused = false;
        settings_.Speech.Stopped = false;
    });
    std::function<void()> check;
    {
        std::lock_guard lock(lock_);
        // Copied here and posted after the lock is released: the poster may run it inline, and a
        // check that called SetSettingsCheck would then lock the mutex twice.
        check = check_;
    }
    if (check && post_) post_(std::move(check));
}

bool ProgramSpeechHost::OnGuiThread() {
    return win::IsMessageThread();
}

bool ProgramSpeechHost::Stopping() {
    return stopped_ || ProgramIsEnding();
}

bool ProgramSpeechHost::DebugMode() {
    return IsDebugMode();
}

void ProgramSpeechHost::ShowSpoken(std::string_view text) {
    std::weak_ptr<SpokenLines> lines;
    {
        std::lock_guard lock(lock_);
        lines = lines_;
    }
    if (lines.expired() || !post_) return;
    post_([lines = std::move(lines), text = std::string(text)] {
        if (auto add = lines.lock()) (*add)(text);
    });
}

void ProgramSpeechHost::ToggleSetting(bool SpeechSettings::*setting) {
    settings_.Exclusive([this, setting] { ToggleSpeechSetting(settings_.Speech, setting); });
}

}  // namespace kestrel
