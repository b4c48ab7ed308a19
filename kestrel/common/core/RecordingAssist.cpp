/*
 * Turns each speech or sound call into a line of one list through Record. A single mutex guards
 * the list and the busy flag, so calls may come from several threads.
 */
#include "kestrel/common/core/RecordingAssist.h"

namespace kestrel {

std::vector<std::string> RecordingAssist::Recorded() const {
    // Returns a copy made under the lock, so a test can examine it while further calls are
    // recorded.
    std::lock_guard lock(lock_);
    return recorded_;
}

// Drops the lines but leaves the busy answer as it was set.
void RecordingAssist::Clear() {
    std::lock_guard lock(lock_);
    recorded_.clear();
}

void RecordingAssist::SetBusy(bool busy) {
    std::lock_guard lock(lock_);
    busy_ = busy;
}

void RecordingAssist::SpeakAssist(std::string_view text) {
    Record("SpeakAssist", text);
}

void RecordingAssist::Speak(std::string_view text) {
    Record("Speak", text);
}

void RecordingAssist::SoundAssist(std::string_view soundID) {
    Record("SoundAssist", soundID);
}

bool RecordingAssist::SpeechBusy() const {
    std::lock_guard lock(lock_);
    return busy_;
}

void RecordingAssist::Record(std::string_view kind, std::string_view text) {
    std::lock_guard lock(lock_);
    recorded_.push_back(std::string(kind) + ": " + std::string(text));
}

}  // namespace kestrel
