#pragma once
// The media's text of the main window's status line while the View tab shows its play list: the
// external player's state, shown by a loop of its own every second (the play list's tab hands the
// line no text).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {
class StatusBar;
}

namespace kestrel::media {

// The play-status loop's text while the play list is shown: "Playing #" and the external
// player's parts, or "~" when it has no address (none).
std::string PlayStatusText(const std::optional<std::vector<std::string>>& externalPlayer);

// What the play-status loop reads each pass.
struct PlayStatusSource {
    // True while the View tab shows its play list; without it, never.
    std::function<bool()> PlayListShown;
    // The external player's parts when it has an address, else none.
    std::function<std::optional<std::vector<std::string>>()> ExternalPlayer;
    // Waits for the next pass; by default until the next full second.
    std::function<void()> Wait;
    // True when the loop is to end before the program does (its owner goes); by default never.
    std::function<bool()> Stopped;
};

// UpdatePlayStatus: while the program state is below Stopping (and the source is not stopped),
// every pass shows the external player's state on the bar while the play list is shown. Returns at
// once when a loop runs already.
void UpdatePlayStatus(StatusBar& bar, const PlayStatusSource& source);

}  // namespace kestrel::media
