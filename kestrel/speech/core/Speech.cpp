/*
 * Carries a text from the caller to the voice and a sound name to the player. SpeakAssist speaks
 * in place or hands a cue to Queue, whose task, RunQueue, works through the cues; SpeakText feeds
 * sentences one by one. Both end in SpeakLogged, which passes a text to SpeakOne or counts it as a
 * repeat and has RunAnnouncer say the count later. The record of the last text and its repeats is
 * changed only with gate_ held, while breakSpeaking_ is an atomic flag that the next text or
 * sentence uses up.
 */
#include "kestrel/speech/core/Speech.h"

#include <algorithm>
#include <thread>

#include "data/Log.h"
#include "data/Strings.h"
#include "data/Utf.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/speech/core/Language.h"
#include "kestrel/speech/core/Punctuation.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;

// A text that comes again within this window is counted, not spoken.
constexpr SpeechClock::Duration kRepeatWindow = 10s;
// The announcer says the count once the repeats have stopped for this long.
constexpr SpeechClock::Duration kAnnouncerWait = 4s;
constexpr SpeechClock::Duration kSentencePause = 1s;
constexpr SpeechClock::Duration kPausedPoll = 500ms;

// Repeats of a text with more words than this are announced by their count alone.
constexpr std::size_t kAnnouncedWords = 5;

// The text up to its first NUL character, which would end it for the speech library anyway.
std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

}  // namespace

SpeechClock::TimePoint SystemSpeechClock::Now() {
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

void SystemSpeechClock::SleepFor(Duration duration) {
    std::unique_lock lock(lock_);
    woken_.wait_for(lock, duration, [this] { return ended_; });
}

void SystemSpeechClock::EndSleeps() {
    {
        // Setting the flag under the lock keeps a sleeper that has just tested it from missing the
        // wake-up.
        std::lock_guard lock(lock_);
        ended_ = true;
    }
    woken_.notify_all();
}

// The wait gives up lock_, so running tasks can start others and mark themselves done. A task must
// not call this: its own flag would never be set.
void SpeechTasks::Wait() {
    std::unique_lock lock(lock_);
    ended_.wait(lock, [&] {
        return std::all_of(tasks_.begin(), tasks_.end(), [](const auto& t) { return t->done; });
    });
    Reap();
}

// The flag is set under lock_, so a task seen as done has let go of it and the join here cannot
// deadlock.
void SpeechTasks::Reap() {
    std::erase_if(tasks_, [](const std::unique_ptr<Task>& task) {
        if (!task->done) return false;
        task->thread.join();  // it has set its flag: all that is left is to return
        return true;
    });
}

Speech::Speech(Voice& voice, SoundPlayer& player, SpeechClock& clock, SpeechHost& host,
               Asker& asker)
    : voice_(voice), player_(player), clock_(clock), host_(host), asker_(asker) {}

void Speech::SetSoundFiles(SoundMap sounds) {
    std::lock_guard lock(soundsLock_);
    sounds_ = std::move(sounds);
}

Speech::~Speech() {
    tasks_.Wait();
}

void Speech::SpeakAssist(std::string_view text) {
    const bool assist = host_.Settings().Assist;
    // A lone "_" or "..." has nothing after the prefix and is taken as an ordinary text.
    if (text.size() > 1 && text.starts_with('_')) {
        if (assist) {
            SpeakLogged(text.substr(1), true);
        } else {
            asker_.Note(text.substr(1));
        }
        return;
    }
    if (!assist) return;
    if (text.size() > 3 && text.starts_with("...")) {
        SpeakLogged(text.substr(3), true);
        return;
    }
    // The cue may run after this call has returned, so it needs its own copy of the text.
    Queue([this, text = std::string(text)] { SpeakLogged(text, true); });
}

void Speech::Queue(std::function<void()> cue) {
    std::lock_guard lock(queueLock_);
    queue_.push_back(std::move(cue));
    if (queueRunning_) return;
    queueRunning_ = true;
    tasks_.Start([this] { RunQueue(); });
}

void Speech::RunQueue() {
    for (;;) {
        std::function<void()> cue;
        {
            std::lock_guard lock(queueLock_);
            if (queue_.empty()) {
                // Cleared under the same lock as the emptiness test, so a cue pushed by Queue is
                // either seen here or starts a new task.
                queueRunning_ = false;
                return;
            }
            cue = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            cue();
        } catch (...) {
            // A cue's failure stays with that cue: those after it still sound.
        }
    }
}

void Speech::Speak(std::string_view text) {
    SpeakLogged(text, true);
}

void Speech::SpeakLogged(std::string_view text, bool logText) {
    // A pending break drops this one text and is then used up; a stop drops the text and the break
    // with it.
    if (host_.Settings().Stopped || breakSpeaking_.load()) {
        breakSpeaking_ = false;
        return;
    }
    data::BusyHold hold(gate_);
    if (!initialised_) {
        initialised_ = true;
        voice_.Init();
    }
    // The window slides, as every repeat renews lastSpokenAt_: a text given at 0 s, 9 s and 18 s
    // is counted both later times.
    const bool repeat =
        lastSpokenAt_ && text == lastSpokenText_ && clock_.Now() < *lastSpokenAt_ + kRepeatWindow;
    if (repeat) {
        if (sameSpokenCount_++ == 0) tasks_.Start([this] { RunAnnouncer(); });
    } else {
        // The old count has to be said before lastSpokenText_ is overwritten below, since Announce
        // names that text.
        if (sameSpokenCount_ > 0) Announce(true);
        SpeakOne(text, logText);
    }
    lastSpokenAt_ = clock_.Now();
    lastSpokenText_ = text;
    lastSpokenLogged_ = logText;
}

void Speech::SpeakOne(std::string_view text, bool logText) {
    text = UpToNul(text);
    if (host_.DebugMode()) {
        if (logText) {
            data::Log("Speak:", text);
        } else {
            data::Log("Speak:", text.size(), "bytes");
        }
    }
    host_.ShowSpoken(text);
    voice_.SpeakText(data::Utf16(text));
}

void Speech::Announce(bool last) {
    const int count = sameSpokenCount_;
    if (count <= 0) return;
    // The count leaves out the first speaking, hence the + 1: three calls give a count of 2 and "3
    // times". A count already said is not said again.
    if (count != sameSpokenAnnounced_) {
        sameSpokenAnnounced_ = count;
        if (data::SplitWords(lastSpokenText_).size() > kAnnouncedWords) {
            SpeakOne(std::to_string(count + 1) + " times.", lastSpokenLogged_);
        } else {
            SpeakOne(std::to_string(count + 1) + " times " + lastSpokenText_ + ".",
                     lastSpokenLogged_);
        }
    }
    if (last) {
        sameSpokenCount_ = 0;
        sameSpokenAnnounced_ = 0;
    }
}

void Speech::RunAnnouncer() {
    for (;;) {
        const int seen = sameSpokenCount_;
        // The gate is free during the sleep, so other texts can sound. A count unchanged after it
        // means the repeats have stopped.
        clock_.SleepFor(kAnnouncerWait);
        if (sameSpokenCount_ == seen || host_.Stopping()) break;
        data::BusyHold hold(gate_);
        Announce(false);
    }
    data::BusyHold hold(gate_);
    Announce(true);
}

void Speech::SpeakText(std::string_view text) {
    bool spokenOne = false;
    for (const auto& sentence : SplitSentences(text)) {
        if (data::StringIsEmpty(sentence)) continue;
        if (spokenOne && host_.Settings().PauseBetweenSentences) clock_.SleepFor(kSentencePause);
        // A reading paused or in progress when the program ends goes no further, so its task
        // ends with the program.
        for (;;) {
            SpeechSettings settings = host_.Settings();
            if (!settings.Paused || settings.Stopped || breakSpeaking_ || host_.Stopping()) break;
            clock_.SleepFor(kPausedPoll);
        }
        // Taking and clearing the flag in one step ends this reading without cutting off a later
        // one.
        if (breakSpeaking_.exchange(false)) return;
        SpeechSettings settings = host_.Settings();
        if (settings.Stopped || host_.Stopping()) return;
        SpeakLogged(settings.Punctuation
                        ? PronounsePunctuation(sentence, settings.PauseBetweenSentences)
                        : sentence,
                    false);
        spokenOne = true;
    }
}

void Speech::SpeakAgain() {
    std::string text;
    {
        std::lock_guard lock(recentLock_);
        if (recentSpokenText_.empty() || gate_.Waiting() != 0) return;
        text = recentSpokenText_.back();
        recentSpokenText_ = {text};
    }
    host_.Resume();
    tasks_.Start([this, text = std::move(text)] {
        {
            data::BusyHold hold(gate_);
            // Forgetting the last text makes the first sentence be spoken rather than counted as a
            // repeat.
            lastSpokenText_.clear();
            sameSpokenCount_ = 0;
            sameSpokenAnnounced_ = 0;
        }
        SpeakText(text);
    });
}

void Speech::SpeakBreak() {
    // Set while idle, the flag would swallow the next text instead.
    if (gate_.Waiting() > 0) breakSpeaking_ = true;
}

void Speech::SoundAssist(std::string_view soundID) {
    std::string path;
    {
        std::lock_guard lock(soundsLock_);
        if (auto found = sounds_.find(std::string(soundID)); found != sounds_.end()) {
            path = found->second;
        }
    }
    // An unknown name has left the path empty, so it ends here like a blank one.
    if (data::StringIsEmpty(path)) return;
    auto play = [this, path] {
        data::BusyHold hold(gate_);
        player_.Play(path, kSoundFileName);
    };
    // The GUI thread must not wait for the gate or the playing, so its sounds take the queue.
    if (host_.OnGuiThread()) {
        Queue(play);
    } else {
        play();
    }
}

data::Strings Speech::RecentSpokenText() const {
    std::lock_guard lock(recentLock_);
    return recentSpokenText_;
}

void Speech::AddRecentSpokenText(std::string text, std::size_t keep) {
    std::lock_guard lock(recentLock_);
    recentSpokenText_.push_back(std::move(text));
    if (keep > 0 && recentSpokenText_.size() > keep) {
        recentSpokenText_.erase(recentSpokenText_.begin(),
                                recentSpokenText_.end() - static_cast<std::ptrdiff_t>(keep));
    }
}

bool Speech::RecentlySpoken(std::string_view text) const {
    std::lock_guard lock(recentLock_);
    return recentSpokenText_.Contains(text);
}

}  // namespace kestrel
