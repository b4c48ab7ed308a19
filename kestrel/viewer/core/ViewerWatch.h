#pragma once
// The viewer's watch task: a background thread that makes a pass at once and then at every whole
// interval of the program's clock (five seconds in the program). A pass ends the slide show when
// the window was just minimised, shows the next file while the slide show runs and the internal
// player has nothing to show, and switches the player's picture of sound and video on when the
// Editor page comes on screen and back to a plain pass-through when it leaves. It reads through
// WatchedViewer, calls the player's picture operations on its own thread (the player queues them
// on its engine worker) and hands everything else to the GUI thread through what WatchedViewer
// posts. Its owner destroys it, which stops and joins the thread, before the player and the window
// are destroyed; a pass running then ends first.

#include <memory>
#include <optional>

#include "data/StoppableThread.h"
#include "data/Time.h"

namespace kestrel {

// The internal player as the watch task reaches it. Any thread.
class WatchedPlayer {
  public:
    virtual ~WatchedPlayer() = default;
    // Neither a file nor an address, no media path in the engine, or idle and not seeking.
    [[nodiscard]] virtual bool NothingToShow() const = 0;
    // The display graph built for what plays.
    virtual void SetWaveDisplay() = 0;
    // The player's own graph replaced by a plain pass-through of its inputs.
    virtual void ResetWaveDisplay() = 0;
};

// What one pass sees.
struct WatchedScene {
    bool minimised = false;          // the current window is minimised
    bool slideShowOn = false;        // as the GUI thread last set it
    bool editorPageCurrent = false;  // the viewer's page is the current one of its window
    // The internal player; none when none exists yet, which plays nothing and shows no picture.
    std::shared_ptr<WatchedPlayer> player;
};

// The windows' side of the watch task.
class WatchedViewer {
  public:
    virtual ~WatchedViewer() = default;
    // What a pass sees now; none without a current window or while the program ends (a pass
    // then changes nothing and remembers nothing). The watch thread.
    [[nodiscard]] virtual std::optional<WatchedScene> Look() = 0;
    // Posted to the GUI thread: the slide show off with its entry unchecked; the next file of the
    // shown file's kind.
    virtual void PostSlideShowOff() = 0;
    virtual void PostNextFile() = 0;
};

class ViewerWatch {
  public:
    ViewerWatch(std::shared_ptr<WatchedViewer> viewer, data::Duration interval);
    ViewerWatch(const ViewerWatch&) = delete;
    ViewerWatch& operator=(const ViewerWatch&) = delete;
    ~ViewerWatch() { Stop(); }

    // Asks the thread to end after the pass that runs, without waiting.
    void RequestStop() { thread_.RequestStop(); }
    // The thread has left its loop: Stop then returns at once.
    [[nodiscard]] bool Ended() const { return thread_.Ended(); }
    // Stops the thread and waits for a running pass to end; nothing after the first call.
    void Stop() {
        RequestStop();
        thread_.Stop();
    }

  private:
    void Pass();

    const std::shared_ptr<WatchedViewer> viewer_;
    // The previous pass's view, on the watch thread only.
    bool wasMinimised_ = false;
    bool editorPageWasShown_ = false;
    data::StoppableThread thread_;  // last: started once the rest is in place
};

}  // namespace kestrel
