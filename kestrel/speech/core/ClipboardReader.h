#pragma once
// The clipboard reader: while clipboard reading is on, every new text the user copies is read
// aloud, sentence by sentence. What was on the clipboard when reading began is not read, a text
// among the ten most recent is not read again, and a long text that does not look English is
// kept but not read.

#include <atomic>
#include <optional>
#include <string>

#include "kestrel/speech/core/Speech.h"
#include "kestrel/speech/core/SpeechEnv.h"

namespace kestrel {

class ClipboardSource {
  public:
    virtual ~ClipboardSource() = default;
    // The clipboard's text; none when there is none, the clipboard can't be read, or its source
    // asked that it not be monitored (copied passwords).
    virtual std::optional<std::string> Text() = 0;
};

class ClipboardReader {
  public:
    // How many recent clipboard texts are kept.
    static constexpr std::size_t kRecentTexts = 10;
    // Shorter texts are read whatever their language.
    static constexpr std::size_t kShortText = 100;

    // All references outlive the reader.
    ClipboardReader(Speech& speech, SpeechHost& host, SpeechClock& clock, ClipboardSource& source)
        : speech_(speech), host_(host), clock_(clock), source_(source) {}

    // Runs the reader on a task of its own; nothing when one runs already.
    void Start();
    // The reader's loop, on the calling thread: returns once clipboard reading is off or the
    // program is stopping, at once when a reader runs already.
    void SpeakClipBoard();
    // Waits for a started reader to end.
    void Wait() { tasks_.Wait(); }

  private:
    Speech& speech_;
    SpeechHost& host_;
    SpeechClock& clock_;
    ClipboardSource& source_;
    std::atomic<bool> busySpeakingClipboard_{false};
    SpeechTasks tasks_;  // last: its task ends before the members it uses
};

}  // namespace kestrel
