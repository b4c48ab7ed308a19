/*
 * Binds the engine library at first need, owns the background tasks and keeps the services and
 * limits that the players read. Each task is a thread of its own with a flag that tells StartTask
 * when it may be dropped. Threads are joined with mutex_ released, since a task that asked for it
 * during the join would block both sides.
 */
#include "kestrel/media/core/MediaEngine.h"

#include "data/Log.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/StatusWords.h"

namespace kestrel::media {

MediaEngine::MediaEngine(const AreaContext& context, std::string libraryPath,
                         std::string downloaderPath)
    : context_(context),
      libraryPath_(std::move(libraryPath)),
      downloaderPath_(std::move(downloaderPath)),
      shown_(std::make_unique<ShownFigures>()) {}

MediaEngine::~MediaEngine() {
    // Done while the members that a task may use are still alive, above all worker_, which is
    // destroyed first.
    StopTasks();
}

void MediaEngine::StopTasks() {
    std::vector<Task> tasks;
    {
        std::lock_guard lock(mutex_);
        tasks = std::move(tasks_);
    }
    tasks.clear();  // each stops and joins
}

const EngineFunctions* MediaEngine::Functions() {
    // A failed bind uses up the once_flag too: it is logged one time, and later calls give null
    // without trying again.
    std::call_once(bound_, [this] {
        auto binding = EngineBinding::Bind(libraryPath_);
        if (!binding) {
            data::Log("mpBind", "ERROR", binding.error());
            return;
        }
        binding_ = std::move(*binding);
    });
    return binding_ ? &binding_->Functions() : nullptr;
}

void MediaEngine::SetGuiWait(data::SingleThreaded::Waiter wait) {
    std::lock_guard lock(mutex_);
    guiWait_ = std::move(wait);
}

data::SingleThreaded::Waiter MediaEngine::CallerWait() {
    if (!data::IsGuiThread()) return {};
    std::lock_guard lock(mutex_);
    return guiWait_;
}

MediaPlayList& MediaEngine::NewList(std::string_view title, std::string_view by) {
    auto list = std::make_unique<MediaPlayList>();
    list->Title = title;
    list->By = by;
    list->hasItems = true;
    // The list sits behind a unique_ptr, so the reference stays valid when lists_ grows.
    std::lock_guard lock(mutex_);
    return *lists_.emplace_back(std::move(list));
}

void MediaEngine::StartTask(std::function<void(data::StopToken)> body) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    data::StoppableThread thread([done, body = std::move(body)](data::StopToken token) {
        body(token);
        done->store(true);
    });
    // Declared before the lock and so destroyed after it: the joins run with mutex_ released.
    std::vector<Task> finished;
    std::lock_guard lock(mutex_);
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        if (it->done->load()) {
            finished.push_back(std::move(*it));
            it = tasks_.erase(it);
        } else {
            ++it;
        }
    }
    tasks_.push_back(Task{done, std::move(thread)});
    // `finished` joins tasks that have already left their bodies.
}

void MediaEngine::SetServices(PlayerServices services) {
    std::lock_guard lock(servicesMutex_);
    services_ = std::move(services);
}

PlayerServices MediaEngine::Services() const {
    std::lock_guard lock(servicesMutex_);
    // A copy, so the caller can use the services without holding the lock.
    return services_;
}

void MediaEngine::SetDebug(bool debug, bool verbose) {
    debug_ = debug;
    verbose_ = verbose;
}

void MediaEngine::SetTimeLimit(std::chrono::nanoseconds limit) {
    timeLimit_ = limit;
    worker_.SetTimeLimit(limit);
}

}  // namespace kestrel::media
