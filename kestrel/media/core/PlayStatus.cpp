/*
 * Keeps the status line telling of the external player while the play list is shown: one blocking
 * loop waits, asks its source, and writes the joined text to the bar until the program ends or the
 * source stops it.
 */
#include "kestrel/media/core/PlayStatus.h"

#include <atomic>
#include <chrono>

#include "data/Interval.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/shell/core/StatusBar.h"

namespace kestrel::media {

std::string PlayStatusText(const std::optional<std::vector<std::string>>& externalPlayer) {
    std::vector<std::string> parts = {"Playing #"};
    if (externalPlayer) {
        parts.insert(parts.end(), externalPlayer->begin(), externalPlayer->end());
    } else {
        parts.push_back("~");
    }
    return JoinStatusParts(parts);
}

void UpdatePlayStatus(StatusBar& bar, const PlayStatusSource& source) {
    // One flag for the whole process, so a second loop is turned away even when it has another bar
    // or source.
    static std::atomic_flag updatingPlayStatus;
    if (updatingPlayStatus.test_and_set()) {
        return;
    }
    // Clears the flag on every way out, a throwing callback included; left set, it would keep any
    // later loop from starting.
    struct Clear {
        ~Clear() { updatingPlayStatus.clear(); }
    } clear;
    auto playListShown = [&source] { return source.PlayListShown && source.PlayListShown(); };
    auto stopped = [&source] { return ProgramIsEnding() || (source.Stopped && source.Stopped()); };
    // The end is looked for before the wait, so a pass already begun still shows its text.
    while (!stopped()) {
        if (source.Wait) {
            source.Wait();
        } else {
            data::WaitForInterval(std::chrono::seconds(1));
        }
        if (playListShown()) {
            bar.SetText(
                PlayStatusText(source.ExternalPlayer ? source.ExternalPlayer() : std::nullopt));
        }
    }
}

}  // namespace kestrel::media
