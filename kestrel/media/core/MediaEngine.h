#pragma once
// The program's one media engine: its library, bound at the first need, and the worker thread
// that carries every engine call but initialisation, observation and the event wait, so the
// engine sees one calling thread. The players share it and run their background tasks on it.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/SingleThreaded.h"
#include "data/StoppableThread.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/media/core/EngineBinding.h"
#include "kestrel/media/core/PlayerServices.h"

namespace kestrel::media {

struct ShownFigures;
struct MediaPlayList;

class MediaEngine {
  public:
    // `context`: the program's services the players use (its settings, questions, speech and
    // hand-over to the GUI thread), which outlive the engine.
    // `libraryPath`: the engine file, normally the resource folder's "qvn-mp.dll".
    // `downloaderPath`: the web-video downloader the engine's web-video hook runs.
    MediaEngine(const AreaContext& context, std::string libraryPath,
                std::string downloaderPath = {});
    // Stops and joins the players' tasks, then the worker.
    ~MediaEngine();
    MediaEngine(const MediaEngine&) = delete;
    MediaEngine& operator=(const MediaEngine&) = delete;

    // The engine's functions, bound at the first call; null when the library or a needed export
    // is missing (logged once, naming what is missing).
    const EngineFunctions* Functions();
    // The program's services the players use.
    const AreaContext& Context() const { return context_; }

    // Runs `fn` on the worker and gives its result, or none after the time limit. A caller on the
    // GUI thread waits through the GUI wait when one is set.
    template <class Fn>
    auto Run(Fn fn) -> std::optional<std::invoke_result_t<Fn&>> {
        return worker_.Run(std::move(fn), CallerWait());
    }
    bool Do(std::function<void()> todo) { return worker_.Do(std::move(todo), CallerWait()); }
    std::thread::id WorkerId() const { return worker_.WorkerId(); }

    // The wait of the GUI thread for the worker: it must go on answering the messages that the
    // engine sends to the window it draws into, or both wait for each other.
    void SetGuiWait(data::SingleThreaded::Waiter wait);

    // Starts a background task that the engine stops and joins at its end; finished tasks are
    // let go at the next start.
    void StartTask(std::function<void(data::StopToken)> body);
    // Stops and joins every task (a task may hold its player, and a player its engine).
    void StopTasks();

    // Debug mode: the call log lines (`debug`) and the event log lines (`verbose`).
    void SetDebug(bool debug, bool verbose);
    bool Debug() const { return debug_; }
    bool Verbose() const { return verbose_; }

    // How long a caller waits for the worker, and after how long a call counts as hanging
    // (tests shorten both).
    void SetTimeLimit(std::chrono::nanoseconds limit);
    std::chrono::nanoseconds TimeLimit() const { return timeLimit_.load(); }
    // How long the event tasks wait for an event at a time: how soon they see a shutdown.
    void SetEventWait(std::chrono::nanoseconds wait) { eventWait_ = wait; }
    double EventWaitSeconds() const {
        return std::chrono::duration<double>(eventWait_.load()).count();
    }
    // How long a shutdown waits for the player's event task before it leaves the engine's end
    // to that task (tests shorten it).
    void SetShutdownWait(std::chrono::milliseconds wait) { shutdownWait_ = wait; }
    std::chrono::milliseconds ShutdownWait() const { return shutdownWait_.load(); }
    // The pause after a waited unload, before the engine is asked more (tests shorten it).
    void SetUnloadPause(std::chrono::milliseconds pause) { unloadPause_ = pause; }
    std::chrono::milliseconds UnloadPause() const { return unloadPause_.load(); }
    const std::string& DownloaderPath() const { return downloaderPath_; }
    // How long a burst of track changes is let settle before the track menus are rebuilt, and how
    // often the window watcher looks (tests shorten both).
    void SetMenuDelay(std::chrono::milliseconds delay) { menuDelay_ = delay; }
    std::chrono::milliseconds MenuDelay() const { return menuDelay_.load(); }
    void SetWatchInterval(std::chrono::milliseconds interval) { watchInterval_ = interval; }
    std::chrono::milliseconds WatchInterval() const { return watchInterval_.load(); }

    // What the players ask of the program; set before the first player is made.
    void SetServices(PlayerServices services);
    PlayerServices Services() const;
    // A new, empty list that a player plays (the files chosen together), kept as long as the
    // engine, so that the Play List page may show it for the rest of the run.
    MediaPlayList& NewList(std::string_view title, std::string_view by);

    // Counts a delayed track-menu rebuild in (+1) or out (-1); gives the count after the change.
    int ChangeMenuSleepers(int by) { return menuSleepers_.fetch_add(by) + by; }

    // Runs `use` on the status figures last shown, which both players share.
    template <class Use>
    decltype(auto) WithShownFigures(Use&& use) {
        std::lock_guard lock(shownMutex_);
        return std::forward<Use>(use)(*shown_);
    }

  private:
    data::SingleThreaded::Waiter CallerWait();

    const AreaContext context_;
    const std::string libraryPath_, downloaderPath_;
    std::once_flag bound_;
    std::shared_ptr<const EngineBinding> binding_;

    std::mutex mutex_;  // guards guiWait_, tasks_ and lists_
    data::SingleThreaded::Waiter guiWait_;
    struct Task {
        std::shared_ptr<std::atomic<bool>> done;
        data::StoppableThread thread;
    };
    std::vector<Task> tasks_;
    std::vector<std::unique_ptr<MediaPlayList>> lists_;  // guarded by mutex_

    mutable std::mutex servicesMutex_;
    PlayerServices services_;
    std::atomic<int> menuSleepers_ = 0;
    std::atomic<std::chrono::milliseconds> menuDelay_{std::chrono::seconds(1)};
    std::atomic<std::chrono::milliseconds> watchInterval_{std::chrono::seconds(1)};

    std::mutex shownMutex_;
    std::unique_ptr<ShownFigures> shown_;
    std::atomic<std::chrono::nanoseconds> eventWait_{std::chrono::seconds(4)};
    std::atomic<std::chrono::milliseconds> shutdownWait_{std::chrono::seconds(5)};
    std::atomic<std::chrono::milliseconds> unloadPause_{std::chrono::milliseconds(500)};
    std::atomic<bool> debug_ = false, verbose_ = false;
    std::atomic<std::chrono::nanoseconds> timeLimit_{data::SingleThreaded::kDefaultTimeLimit};
    data::SingleThreaded worker_;  // last: it ends first
};

}  // namespace kestrel::media
