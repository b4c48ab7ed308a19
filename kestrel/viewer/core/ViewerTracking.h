#pragma once
// The viewer's tracking loop: while the internal player plays what the viewer handed it, a
// background thread follows the player's position on the control bar and hands the user's drags of
// the position, volume and speed sliders to the player. At its start the "Auto" box is checked and
// disabled and the play controls shown; at its end they go back. The loop reads the bar as the GUI
// thread last published it, calls the player on its own thread (the player queues the calls on its
// engine worker) and hands every widget change to the GUI thread through TrackingViewer.
//
// One loop runs at a time: a start while one runs, or while the end of the last one has not yet
// been shown, does nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "data/StoppableThread.h"
#include "kestrel/viewer/core/TrackingGate.h"
#include "kestrel/viewer/core/ViewerTasks.h"

namespace kestrel {

class KestrelSettings;

// The control bar as the GUI thread last published it.
struct TrackedBar {
    bool holdingPosition = false, holdingVolume = false, holdingSpeed = false;
    int currentPage = 1, pageCount = 1;
    int volume = 100, speed = 100;
    bool showsMediaFile = false;  // the viewer shows a sound, video, playlist or link file
};

// The published bar, written on the GUI thread and read by the loop.
class TrackedBarBox {
  public:
    void Publish(const TrackedBar& bar) {
        std::lock_guard lock(mutex_);
        bar_ = bar;
    }
    TrackedBar Read() const {
        std::lock_guard lock(mutex_);
        return bar_;
    }

  private:
    mutable std::mutex mutex_;
    TrackedBar bar_;
};

// What the loop reads of the player.
struct TrackedMedia {
    bool hasMediaPath = false;  // the engine has a path
    bool seeking = false, idle = false, paused = false, seekable = false;
    bool hasVideo = false;     // the media shows a picture
    bool videoFile = false;    // the file played is a video file
    bool externalURL = false;  // the player plays a web address
    bool listOrLink = false;   // the file played is a playlist or a link file, or a web address
    std::int64_t durationSeconds = 0, durationFrames = 0, positionSeconds = 0;
    double fps = 0;
};

// The internal player as the loop reaches it. Any thread.
class TrackedPlayer {
  public:
    virtual ~TrackedPlayer() = default;
    [[nodiscard]] virtual TrackedMedia Media() const = 0;
    virtual void SetVolume(int percent) = 0;
    virtual void SetSpeed(int percent) = 0;
    virtual void SetPos(std::int64_t seconds) = 0;
    virtual void SetPause(bool pause) = 0;
};

// Which play controls show while the loop runs.
struct TrackingButtons {
    bool frameSteps = false;  // a second and a frame back and forth
    bool seekSteps = false;   // first and last second, a minute back and forth, pause
    bool operator==(const TrackingButtons&) const = default;
};
// Frame steps only for a seekable video file with a frame count, when the settings allow them;
// the seeking steps for any seekable media.
TrackingButtons TrackingButtonsFor(const TrackedMedia& media, bool frameSteppingAllowed);

// The windows' side of the loop.
class TrackingViewer {
  public:
    virtual ~TrackingViewer() = default;
    // The loop's thread.
    [[nodiscard]] virtual TrackedBar Bar() const = 0;
    // Posted to the GUI thread: "Auto" checked and disabled, the buttons, the controls shown.
    virtual void PostStarted(const TrackingButtons& buttons) = 0;
    // Posted, collapsed by name: the position label for a dragged thumb; the bar from the player.
    virtual void PostPositionLabel(std::int64_t seconds) = 0;
    virtual void PostFormUpdate() = 0;
    // The status line brought up to date.
    virtual void UpdateStatus() = 0;
    // Posted: "Auto" enabled, the controls hidden, the bar from the player; `ended` runs after.
    virtual void PostEnded(std::function<void()> ended) = 0;
};

class ViewerTracking {
  public:
    // The loop reads the frame-stepping switch and keeps the pause state in the settings record,
    // under its lock.
    explicit ViewerTracking(KestrelSettings& settings) : settings_(settings) {}
    ViewerTracking(const ViewerTracking&) = delete;
    ViewerTracking& operator=(const ViewerTracking&) = delete;
    ~ViewerTracking() { Stop(); }

    // Starts the loop, looking at the pace given; false while one runs or its end is still to be
    // shown, and after Stop. Start and Stop are called on one thread (the GUI thread).
    bool Start(std::shared_ptr<TrackedPlayer> player, std::shared_ptr<TrackingViewer> viewer,
               TrackingPace pace = {});
    // A loop runs, from its start until its end was shown.
    [[nodiscard]] bool Running() const { return gate_->Running(); }
    // Ends a running loop and waits for it; no loop starts afterwards.
    void Stop();
    // Asks a running loop to end without waiting; no loop starts afterwards.
    void RequestStop();
    // No loop's thread is left in its work: Stop then returns at once.
    [[nodiscard]] bool Ended() const { return !thread_ || thread_->Ended(); }

  private:
    KestrelSettings& settings_;
    std::shared_ptr<TrackingGate> gate_ = std::make_shared<TrackingGate>();
    bool stopped_ = false;
    std::unique_ptr<data::StoppableThread> thread_;
};

}  // namespace kestrel
