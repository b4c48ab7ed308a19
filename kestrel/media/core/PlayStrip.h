#pragma once
// The play control strip under a playing file: its 18 image buttons in order, and how a refresh
// sets their icons and visibility from the internal player's state and the permissions.

#include <array>
#include <string>
#include <string_view>

namespace kestrel::media {

// One button as built: its name, icon and tooltip.
struct StripButton {
    std::string_view name, icon, tooltip;
};

inline constexpr std::array<StripButton, 18> kPlayStripButtons = {{
    {"download", "import", "Import streamed file"},
    {"startStop", "start", "Start/Stop playing"},
    {"fullScreen", "expand", "expand to full screen"},
    {"mute", "sound", "Mute/Unmute sound"},
    {"volume", "volume", "change volume"},
    {"scale", "view", "change scale"},
    {"speed", "speed", "change speed"},
    {"prevFile", "prev track", "go to previous file"},
    {"startFile", "first", "go to begin of file"},
    {"prevMin", "left", "go back 1 minute"},
    {"prevSec", "fast left", "go back 1 second"},  // runs ten frames back
    {"prevFrame", "slow left", "go back 1 frame"},
    {"pause", "play", "Pause/Unpause playing"},
    {"nextFrame", "slow right", "go forward 1 frame"},
    {"nextSec", "fast right", "go forward 1 second"},  // runs ten frames on
    {"nextMin", "right", "go forward 1 minute"},
    {"endFile", "last", "go to end of file"},
    {"nextFile", "next track", "go to next file"},
}};

// What a refresh reads.
struct StripInputs {
    bool editWindow = false;  // the strip is the edit window's
    bool hasPlayer = false;   // the internal player exists
    bool allowDownload = false, allowExtern = false, allowVolume = false, allowSpeed = false,
         allowScale = false;
    std::string url;  // the internal player's web address
    bool seekable = false, loaded = false, paused = false, importBusy = false;
    std::string mute;  // the engine's "mute" (or "ao-mute") as it reads
};

// What a refresh sets.
struct StripLook {
    bool downloadVisible = false;
    std::string_view downloadIcon = "import";
    std::string_view startStopIcon = "start";
    std::string_view pauseIcon = "play";
    bool pauseVisible = false;
    bool fullScreenVisible = false, muteVisible = false;
    std::string_view muteIcon = "sound";
    bool volumeVisible = false, scaleVisible = false, speedVisible = false;
    bool operator==(const StripLook&) const = default;
};
StripLook StripLookFor(const StripInputs& in);

}  // namespace kestrel::media
