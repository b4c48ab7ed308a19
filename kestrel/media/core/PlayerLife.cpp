// A player's creation with its options, its event task and its shutdown.

#include <utility>

#include "data/Diagnostics.h"
#include "data/Log.h"
#include "data/Time.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/PlayerOptions.h"

namespace kestrel::media {
std::shared_ptr<MediaPlayer> MediaPlayer::Create(std::shared_ptr<MediaEngine> engine,
                                                 std::uint64_t window, RenderTarget target) {
    const data::Time start = data::Now();
    auto player = std::make_shared<MediaPlayer>(engine, window, target);
    const EngineFunctions* f = engine->Functions();
    if (!f) return player;

    // The options, each with its own answer, all before the engine starts.
    OptionList options;
    for (auto& [name, value] :
         CreationOptions(engine->Context().settings, target, window, engine->DownloaderPath())) {
        if (name == kStreamMethodMark) {
            for (auto& method : StreamMethodOptions(engine->Context().settings))
                options.push_back(std::move(method));
        } else {
            options.emplace_back(std::move(name), std::move(value));
        }
    }
    // The engine is made, set up and started in one job of the worker: its handle takes calls
    // from one thread only until it has started. One job, too, since each job holds its caller,
    // the GUI thread, in a wait.
    struct Made {
        void* handle = nullptr;
        std::vector<int> statuses;
        int initialized = 0;
    };
    auto made = engine->Run([f, player, options]() {
        Made m;
        m.handle = f->create();
        if (!m.handle) return m;
        player->StartWatchdog();
        for (const auto& [name, value] : options)
            m.statuses.push_back(f->setOptionString(m.handle, name.c_str(), value.c_str()));
        m.initialized = f->initialize(m.handle);
        player->EndWatchdog();
        return m;
    });
    if (engine->Debug()) data::Log("mpCreate", made && made->handle ? "ok" : "failed");
    if (!made || !made->handle) return player;
    if (engine->Debug()) {
        for (const auto& [name, value] : options)
            data::Log("mpOption", name, "=", value);
        data::Log("mpInitialize", made->initialized);
    }
    LogRefusedOptions(*f, options, made->statuses);
    if (made->initialized < 0) {
        data::Log("mpInitialize", "ERROR", EngineErrorText(*f, made->initialized));
        engine->Do([f, handle = made->handle] { f->destroy(handle); });
        return player;
    }
    player->handle_ = made->handle;

    engine->StartTask([player](data::StopToken stop) { player->RunEvents(stop); });
    // Nothing may reach the engine before it follows the player's properties.
    if (!data::WaitUntil(
            "handling events", [&] { return player->Observing(); }, {},
            std::chrono::milliseconds(1), std::chrono::seconds(1))) {
        data::Log("mpCreate", "event task not started");
    }

    if (target == RenderTarget::OwnWindow) {
        engine->StartTask([player](data::StopToken stop) { player->CatchWindow(stop); });
    }
    data::Took(start, std::chrono::milliseconds(10), "MediaPlayer.Create()");
    return player;
}

void MediaPlayer::SetStreamMethod() {
    Options(StreamMethodOptions(Context().settings));
}

void MediaPlayer::OnEngineShutdown(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    onShutdown_ = std::move(action);
}

void MediaPlayer::Shutdown() {
    if (!HasEngine()) return;
    const data::Time start = data::Now();
    const auto* f = engine_->Functions();
    auto self = shared_from_this();
    engine_->Do([self, f] {
        void* handle = self->handle_.exchange(nullptr);
        if (!handle) return;
        self->Update([](PlayerFields& s) { s.hwnd = 0; });
        // The event task's wait ends at once, rather than after its whole time.
        if (f->wakeup) f->wakeup(handle);
        // The event task may still wait on the handle: the engine goes only once it has left.
        // It leaves within one event wait, which may be set as short as a few milliseconds:
        // looked at in steps far below that.
        if (!self->shutdownFromEvents_.load()) {
            const bool ended = data::WaitWhile(
                "mp.handlingEvents", [&] { return self->HandlingEvents(); }, {},
                std::chrono::milliseconds(2), self->engine_->ShutdownWait());
            if (!ended) {
                std::lock_guard lock(self->mutex_);
                if (!self->eventsEnded_) {
                    data::Log("mpShutdown",
                              "the event task still waits on the engine; it ends the engine as it "
                              "leaves");
                    self->pendingDestroy_ = handle;
                    return;
                }
            }
        }
        f->destroy(handle);
    });
    data::Took(start, std::chrono::milliseconds(10), "mpShutdown");
}

void MediaPlayer::RunEvents(const data::StopToken& stop) {
    data::Log("mpEvent", "started");
    handlingEvents_ = true;
    RequestLogMessages("v");
    for (const auto& [name, format] : kObservedProperties)
        ObserveProperty(name, format);
    observing_ = true;

    while (!stop.StopRequested()) {
        void* handle = handle_.load();
        if (!handle) break;
        const MpEvent* event = WaitEvent(handle, engine_->EventWaitSeconds());
        if (!event) break;
        if (event->eventID == kEventShutdown) {
            Update([](PlayerFields& s) { s.isPlaybackAbort = true; });
            shutdownFromEvents_ = true;
            Shutdown();
            std::function<void()> action;
            {
                std::lock_guard lock(mutex_);
                action = onShutdown_;
            }
            if (action) engine_->StartTask([action](data::StopToken) { action(); });
            break;
        }
        HandleEvent(*event);
    }
    void* pending = nullptr;
    {
        std::lock_guard lock(mutex_);
        eventsEnded_ = true;
        pending = std::exchange(pendingDestroy_, nullptr);
    }
    handlingEvents_ = false;
    if (pending) Destroy(pending);
    data::Log("mpEvent", "stopped");
}

void MediaPlayer::Destroy(void* handle) {
    const auto* f = engine_->Functions();
    engine_->Do([f, handle] { f->destroy(handle); });
}

}  // namespace kestrel::media
