#pragma once
// The bookings pane follows the current folder once it has settled: on a grid of 100 ms, a folder
// that stayed current for about a second is searched upward for a books file, and the pane is
// shown or hidden when the outcome differs from what was last told (the first outcome is always
// told). A quick walk through folders outside books therefore leaves the pane as it is. Books made
// or dropped meanwhile have the settled folder searched again at the next tick.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/StoppableThread.h"

namespace kestrel {

// Whether a books file lies in the folder or above it, among the entries the folder mirror has
// scanned; no folder counts as none. Any thread; loads nothing.
bool FolderLiesInBooks(std::string_view folder);

// The rule, one tick at a time.
class BooksFolderWatch {
  public:
    // Ticks a folder stays current before it is searched.
    static constexpr int kSettledTicks = 9;

    explicit BooksFolderWatch(std::string folder) : folder_(std::move(folder)) {}

    // One tick with the folder current now: the pane's new state when it is to change.
    std::optional<bool> Tick(const std::string& folder,
                             const std::function<bool(std::string_view)>& inBooks);
    // Has a settled folder searched again at the next tick (books were made or dropped); a folder
    // not settled yet is searched when it settles, as always.
    void Recheck() { ticks_ = std::min(ticks_, kSettledTicks); }

  private:
    std::string folder_;
    int ticks_ = 0;
    // What was told last; nothing yet, so that the first settled folder sets the pane whatever
    // state the window started it in.
    std::optional<bool> shown_;
};

struct BooksPaneMonitorServices {
    // The current folder's path (empty: none); called on the monitor's thread.
    std::function<std::string()> currentFolder;
    // Hands the pane's new state over to the GUI thread.
    std::function<void(bool shown)> showBookings;
    // Searches for books above a folder; FolderLiesInBooks unless a test hands in another.
    std::function<bool(std::string_view)> inBooks = FolderLiesInBooks;
};

// Runs the watch on a thread of its own until it goes.
class BooksPaneMonitor {
  public:
    static constexpr std::chrono::milliseconds kTick{100};  // the program's grid

    explicit BooksPaneMonitor(BooksPaneMonitorServices services,
                              std::chrono::milliseconds tick = kTick);

    // The current folder searched again at the next tick, settled or not: asked for once the
    // books it may lie in were made or dropped. Any thread.
    void Recheck() { recheck_ = true; }

  private:
    std::atomic<bool> recheck_ = false;  // before the thread, which reads it
    data::StoppableThread thread_;
};

}  // namespace kestrel
