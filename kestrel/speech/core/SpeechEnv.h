#pragma once
// What spoken feedback needs from its surroundings, each behind a small interface so that the
// speaking logic stays portable and tests run it against fakes: the voice of the speech library,
// the sound player, the clock it waits on, and the program around it (settings, GUI thread,
// program state, the speech monitor).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "kestrel/common/core/Settings.h"

namespace kestrel {

// The speech library. Both calls block until done and report nothing: speech fails quietly.
class Voice {
  public:
    virtual ~Voice() = default;
    // Made once, before the first text.
    virtual void Init() = 0;
    // Speaks a text that holds no NUL character.
    virtual void SpeakText(const std::u16string& text) = 0;
};

// Flag of PlaySound: the name is a file path.
inline constexpr std::uint32_t kSoundFileName = 0x20000;

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Plays the file and returns when it has played; the result is ignored.
    virtual void Play(const std::string& path, std::uint32_t flags) = 0;
};

// The clock of the repeat window, the announcer and the pauses between sentences.
class SpeechClock {
  public:
    using Duration = std::chrono::milliseconds;
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;
    virtual ~SpeechClock() = default;
    virtual TimePoint Now() = 0;
    virtual void SleepFor(Duration duration) = 0;
};

// The steady clock of the system, with real sleeps that end early once sleeps are ended: a loop
// that polls on it notices a stop at once rather than after its interval.
class SystemSpeechClock : public SpeechClock {
  public:
    TimePoint Now() override;
    void SleepFor(Duration duration) override;
    // The sleep under way and every later one return at once; any thread.
    void EndSleeps();

  private:
    std::mutex lock_;
    std::condition_variable woken_;
    bool ended_ = false;
};

// The program around the speech.
class SpeechHost {
  public:
    virtual ~SpeechHost() = default;
    // The current speech settings of the settings record (Paused and Stopped are never both on);
    // read often, from any thread.
    virtual SpeechSettings Settings() = 0;
    // Switches Paused and Stopped off and refreshes the Speak menu (which also starts the
    // clipboard reader).
    virtual void Resume() = 0;
    virtual bool OnGuiThread() = 0;
    // The program state has reached stopping.
    virtual bool Stopping() = 0;
    virtual bool DebugMode() = 0;
    // A spoken text, for the speech monitor while it is open.
    virtual void ShowSpoken(std::string_view text) = 0;
};

}  // namespace kestrel
