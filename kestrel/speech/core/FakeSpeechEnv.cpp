#include "kestrel/speech/core/FakeSpeechEnv.h"

#include "data/Utf.h"

namespace kestrel {

void RecordingVoice::OnSpeak(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(lock_);
    hook_ = std::move(hook);
}

std::vector<std::string> RecordingVoice::Spoken() const {
    std::lock_guard lock(lock_);
    return spoken_;
}

int RecordingVoice::Inits() const {
    std::lock_guard lock(lock_);
    return inits_;
}

void RecordingVoice::Init() {
    std::lock_guard lock(lock_);
    ++inits_;
}

void RecordingVoice::SpeakText(const std::u16string& text) {
    std::string spoken = data::Utf8(text);
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(lock_);
        spoken_.push_back(spoken);
        hook = hook_;
    }
    // Recorded first, so the hook already finds this text in Spoken(). Calling it with the lock
    // held would lock the same mutex twice if it did.
    if (hook) hook(spoken);
}

std::vector<RecordingSoundPlayer::Played> RecordingSoundPlayer::PlayedSounds() const {
    std::lock_guard lock(lock_);
    return played_;
}

void RecordingSoundPlayer::Play(const std::string& path, std::uint32_t flags) {
    std::lock_guard lock(lock_);
    played_.push_back({path, flags, std::this_thread::get_id()});
}

void ManualSpeechClock::Advance(Duration duration) {
    std::lock_guard lock(lock_);
    now_ += duration;
    changed_.notify_all();
}

int ManualSpeechClock::SleepsBegun() const {
    std::lock_guard lock(lock_);
    return static_cast<int>(sleeps_.size());
}

void ManualSpeechClock::WaitForSleeps(int count) const {
    std::unique_lock lock(lock_);
    // Counts sleeps ever begun, not those still running, so a test that waits for the next one
    // must pass a higher number each time.
    changed_.wait(lock, [&] { return static_cast<int>(sleeps_.size()) >= count; });
}

std::vector<SpeechClock::Duration> ManualSpeechClock::Sleeps() const {
    std::lock_guard lock(lock_);
    return sleeps_;
}

void ManualSpeechClock::OnSleep(std::function<void(Duration)> hook) {
    std::lock_guard lock(lock_);
    hook_ = std::move(hook);
}

SpeechClock::TimePoint ManualSpeechClock::Now() {
    std::lock_guard lock(lock_);
    return now_;
}

void ManualSpeechClock::SleepFor(Duration duration) {
    std::function<void(Duration)> hook;
    {
        std::lock_guard lock(lock_);
        hook = hook_;
    }
    // The hook runs before the sleep is recorded and before its end is set: in the first sleep
    // SleepsBegun() still gives 0, and time the hook adds does not shorten this sleep.
    if (hook) hook(duration);
    std::unique_lock lock(lock_);
    // The end is set and the sleep recorded under one lock. Once WaitForSleeps has seen the sleep,
    // an Advance by its full duration is therefore sure to end it.
    const TimePoint end = now_ + duration;
    sleeps_.push_back(duration);
    if (autoAdvance_) now_ = end;
    changed_.notify_all();
    // With auto-advance the time equals the end already, so the wait returns at once.
    changed_.wait(lock, [&] { return now_ >= end; });
}

void FakeSpeechHost::SetSettings(const SpeechSettings& settings) {
    std::lock_guard lock(lock_);
    settings_ = settings;
}

void FakeSpeechHost::SetStopping(bool stopping) {
    std::lock_guard lock(lock_);
    stopping_ = stopping;
}

void FakeSpeechHost::SetDebugMode(bool debug) {
    std::lock_guard lock(lock_);
    debug_ = debug;
}

int FakeSpeechHost::Resumed() const {
    std::lock_guard lock(lock_);
    return resumed_;
}

std::vector<std::string> FakeSpeechHost::Shown() const {
    std::lock_guard lock(lock_);
    return shown_;
}

SpeechSettings FakeSpeechHost::Settings() {
    std::lock_guard lock(lock_);
    return settings_;
}

void FakeSpeechHost::Resume() {
    std::lock_guard lock(lock_);
    settings_.Paused = false;
    settings_.Stopped = false;
    ++resumed_;
}

bool FakeSpeechHost::OnGuiThread() {
    // Needs no lock: the id is const and set when the host is made.
    return std::this_thread::get_id() == guiThread_;
}

bool FakeSpeechHost::Stopping() {
    std::lock_guard lock(lock_);
    return stopping_;
}

bool FakeSpeechHost::DebugMode() {
    std::lock_guard lock(lock_);
    return debug_;
}

void FakeSpeechHost::ShowSpoken(std::string_view text) {
    std::lock_guard lock(lock_);
    shown_.emplace_back(text);
}

}  // namespace kestrel
