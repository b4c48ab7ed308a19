#pragma once
// Stand-ins for the surroundings of speech, for tests: a voice and a sound player that write down
// what they were given, a clock whose time moves only when told, and a program whose settings a
// test sets.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/speech/core/SpeechEnv.h"

namespace kestrel {

class RecordingVoice : public Voice {
  public:
    // Runs while a text is being spoken, on the speaking thread, with the gate held.
    void OnSpeak(std::function<void(const std::string&)> hook);
    std::vector<std::string> Spoken() const;
    int Inits() const;

    void Init() override;
    void SpeakText(const std::u16string& text) override;

  private:
    mutable std::mutex lock_;
    std::vector<std::string> spoken_;
    int inits_ = 0;
    std::function<void(const std::string&)> hook_;
};

class RecordingSoundPlayer : public SoundPlayer {
  public:
    struct Played {
        std::string path;
        std::uint32_t flags;
        std::thread::id thread;
    };
    std::vector<Played> PlayedSounds() const;
    void Play(const std::string& path, std::uint32_t flags) override;

  private:
    mutable std::mutex lock_;
    std::vector<Played> played_;
};

// Time stands still until Advance. A sleep waits until the time has moved past its end, or, with
// auto-advance, moves the time itself and returns at once.
class ManualSpeechClock : public SpeechClock {
  public:
    explicit ManualSpeechClock(bool autoAdvance = false) : autoAdvance_(autoAdvance) {}

    void Advance(Duration duration);
    // Sleeps begun so far; WaitForSleeps blocks until that many have begun.
    int SleepsBegun() const;
    void WaitForSleeps(int count) const;
    std::vector<Duration> Sleeps() const;
    // Runs at the start of each sleep, on the sleeping thread.
    void OnSleep(std::function<void(Duration)> hook);

    TimePoint Now() override;
    void SleepFor(Duration duration) override;

  private:
    const bool autoAdvance_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    TimePoint now_{std::chrono::hours(1000)};
    std::vector<Duration> sleeps_;
    std::function<void(Duration)> hook_;
};

class FakeSpeechHost : public SpeechHost {
  public:
    // The thread that counts as the GUI thread: the one that makes the host.
    FakeSpeechHost() : guiThread_(std::this_thread::get_id()) {}

    void SetSettings(const SpeechSettings& settings);
    void SetStopping(bool stopping);
    void SetDebugMode(bool debug);
    int Resumed() const;
    std::vector<std::string> Shown() const;

    SpeechSettings Settings() override;
    void Resume() override;
    bool OnGuiThread() override;
    bool Stopping() override;
    bool DebugMode() override;
    void ShowSpoken(std::string_view text) override;

  private:
    const std::thread::id guiThread_;
    mutable std::mutex lock_;
    // Those of a new settings file.
    SpeechSettings settings_{.Assist = true, .ClipBoard = true, .PauseBetweenSentences = true};
    bool stopping_ = false;
    bool debug_ = false;
    int resumed_ = 0;
    std::vector<std::string> shown_;
};

}  // namespace kestrel
