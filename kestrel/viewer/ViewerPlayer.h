#pragma once
// What the viewer asks of the internal media player. The player itself lives in the media area,
// which the viewer never includes: the program hands the viewer these calls, and until it does
// (or while no player exists) nothing is loaded and nothing plays. The program also tells through
// them that a library of the resource folder is missing. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kestrel/common/core/Current.h"
#include "kestrel/viewer/core/MissingLibraries.h"
#include "kestrel/viewer/core/ViewerTracking.h"

namespace kestrel {

// The internal player's figures the control bar shows while it follows the player.
struct ViewerPlayerFigures {
    double durationFrames = 0, durationSeconds = 0;
    double positionFrames = 0, positionSeconds = 0;
    double displayScale = 1;
    bool idleOrSeekable = true;  // the position slider may move the player
};

struct ViewerPlayer {
    // Whether the internal player exists, and whether it has media loaded now.
    std::function<bool()> Exists;
    std::function<bool()> MediaLoaded;
    // Hands a sound, video, playlist or stream-link file to the player; false when there is no
    // player to hand it to (the media engine is missing, which the user has then been told).
    std::function<bool(const std::string& path)> Play;
    // Lets go of the loaded media before `next` shows (empty: nothing does); media that `next`
    // stands for, the link of the stream that plays, is kept.
    std::function<void(const std::string& next)> Unload;
    // The player's figures now.
    std::function<ViewerPlayerFigures()> Figures;
    // The player as the tracking loop reaches it; null without one.
    std::function<std::shared_ptr<TrackedPlayer>()> Tracked;
    // The status line told the player's figures anew; any thread.
    std::function<void()> Status;
    // Sets the engine's "loop" option ("no", "inf").
    std::function<void(const std::string& value)> SetLoop;
    // Puts the player's picture of sound and video back to a pass-through of its inputs.
    std::function<void()> ResetWave;
    // Measures the player's window again and builds its picture anew.
    std::function<void()> Resize;
    // The import button's command: imports the web stream the player plays into a local file.
    std::function<void()> Import;
    // Whether a stream import runs now, which the import button shows; none: never. Outlives the
    // viewer.
    Current<bool>* Importing = nullptr;
    // How often the tracking loop looks at the player.
    TrackingPace Pace;
    // Tells the user, once a run, that a library of the resource folder is missing; none: nobody
    // is told. Outlives the viewer.
    MissingLibraries* Missing = nullptr;

    bool HasPlayer() const { return Exists && Exists(); }
    bool HasMedia() const { return MediaLoaded && MediaLoaded(); }
    ViewerPlayerFigures PlayerFigures() const {
        return Figures ? Figures() : ViewerPlayerFigures{};
    }
    std::shared_ptr<TrackedPlayer> TrackedInternalPlayer() const {
        return Tracked ? Tracked() : nullptr;
    }
    bool PlayFile(const std::string& path) const { return !Play || Play(path); }
    void TellMissing(ResourceLibrary library) const {
        if (Missing) (void)Missing->Tell(library);
    }
    void UnloadMedia(const std::string& next = {}) const {
        if (Unload) Unload(next);
    }
    void SetLoopOption(const std::string& value) const {
        if (SetLoop) SetLoop(value);
    }
    void ResetWaveDisplay() const {
        if (ResetWave) ResetWave();
    }
    void UpdateStatus() const {
        if (Status) Status();
    }
    void UpdateSize() const {
        if (Resize) Resize();
    }
    void ImportStream() const {
        if (Import) Import();
    }
};

}  // namespace kestrel
