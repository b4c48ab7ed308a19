#pragma once
// Spoken feedback and sound cues: the program-wide speaker behind SpeakAssist, Speak and
// SoundAssist. Speech and sounds pass one gate, so two of them never sound at once and the speech
// library is never entered twice at once. A text that comes again within 10 seconds is counted
// instead of spoken, and the count is announced ("3 times Done.") when the repeats stop or
// another text comes. Longer texts are read sentence by sentence, honouring pause, stop and break.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data/Gate.h"
#include "data/Lists.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/speech/core/Sound.h"
#include "kestrel/speech/core/SpeechEnv.h"

namespace kestrel {

// Tasks started and forgotten by the caller, but owned here: each is joined when it has ended
// or, at the latest, when the owner goes.
class SpeechTasks {
  public:
    SpeechTasks() = default;
    ~SpeechTasks() { Wait(); }
    SpeechTasks(const SpeechTasks&) = delete;
    SpeechTasks& operator=(const SpeechTasks&) = delete;

    template <class Action>
    void Start(Action action);
    // Waits until every task has ended, those that tasks start included.
    void Wait();

  private:
    struct Task {
        std::thread thread;
        bool done = false;
    };
    void Reap();  // joins ended tasks; lock_ held

    std::mutex lock_;
    std::condition_variable ended_;
    std::vector<std::unique_ptr<Task>> tasks_;
};

class Speech : public Assist {
  public:
    // All references outlive the speech. With assistance off, a "_" text is the asker's note.
    Speech(Voice& voice, SoundPlayer& player, SpeechClock& clock, SpeechHost& host, Asker& asker);
    ~Speech() override;

    void SpeakAssist(std::string_view text) override;
    void Speak(std::string_view text) override;
    void SoundAssist(std::string_view soundID) override;
    bool SpeechBusy() const override { return gate_.Waiting() != 0; }

    // The sound files of the cues, known once the settings are loaded; none before.
    void SetSoundFiles(SoundMap sounds);

    // Reads a longer text sentence by sentence; blocks until done.
    void SpeakText(std::string_view text);
    // Reads the most recent clipboard text again, on a task; nothing while speech is busy.
    void SpeakAgain();
    // Stops the reading in progress after its current sentence; nothing while speech is idle.
    void SpeakBreak();

    // Recent clipboard texts, oldest first: the clipboard reader adds them, the monitor shows them.
    data::Strings RecentSpokenText() const;
    // Adds a clipboard text; with `keep` above 0 only the `keep` newest stay.
    void AddRecentSpokenText(std::string text, std::size_t keep);
    bool RecentlySpoken(std::string_view text) const;

    // Waits for every task this speech started (tests, shutdown).
    void WaitForTasks() { tasks_.Wait(); }

  private:
    // A cue the caller does not wait for, spoken or played after those given before it: one task
    // works through them in turn, so that a cue given later ("Stopping") is never heard before an
    // earlier one ("Started") whose own task had not yet had its turn on a busy machine.
    void Queue(std::function<void()> cue);
    void RunQueue();
    // Speak, logging the text itself or, for texts of the user's clipboard, its length only.
    void SpeakLogged(std::string_view text, bool logText);
    // The speaking step and the announcement step; the gate is held.
    void SpeakOne(std::string_view text, bool logText);
    void Announce(bool last);
    void RunAnnouncer();

    Voice& voice_;
    SoundPlayer& player_;
    SpeechClock& clock_;
    SpeechHost& host_;
    Asker& asker_;
    mutable std::mutex soundsLock_;
    SoundMap sounds_;

    mutable data::Busy gate_;  // speech and sound take turns
    std::atomic<bool> breakSpeaking_{false};

    // Guarded by the gate.
    bool initialised_ = false;
    std::string lastSpokenText_;
    bool lastSpokenLogged_ = true;  // false for a text of the user's clipboard
    std::optional<SpeechClock::TimePoint> lastSpokenAt_;
    std::atomic<int> sameSpokenCount_{0};  // written under the gate, compared without it
    int sameSpokenAnnounced_ = 0;

    std::mutex queueLock_;
    std::deque<std::function<void()>> queue_;  // guarded by queueLock_
    bool queueRunning_ = false;                // guarded by queueLock_

    mutable std::mutex recentLock_;
    data::Strings recentSpokenText_;

    SpeechTasks tasks_;  // last: its tasks end before the members they use
};

template <class Action>
void SpeechTasks::Start(Action action) {
    std::lock_guard lock(lock_);
    Reap();
    auto task = std::make_unique<Task>();
    Task* raw = task.get();
    task->thread = std::thread([this, raw, action = std::move(action)]() mutable {
        try {
            action();
        } catch (...) {
            // A task's failure stays in the task: speech fails quietly.
        }
        std::lock_guard done(lock_);
        raw->done = true;
        ended_.notify_all();
    });
    tasks_.push_back(std::move(task));
}

}  // namespace kestrel
