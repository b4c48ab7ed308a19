#include "kestrel/shell/core/Dispatch.h"

#include <atomic>
#include <set>
#include <string>
#include <utility>

#include "data/Log.h"
#include "data/SingleThreaded.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/InstalledServices.h"

namespace kestrel {
namespace {

std::mutex posterLock;
std::shared_ptr<Poster> currentPoster;

// Posted actions running on the GUI thread now: above 0 while one runs (more than one when a
// modal loop inside an action runs further posted actions).
std::atomic<int> guiActing{0};

data::Resource guiBusyResource;
std::set<std::string, std::less<>> guiPending;  // names of GUAS actions not yet started

std::shared_ptr<Poster> CurrentPoster() {
    std::lock_guard lock(posterLock);
    return currentPoster;
}

void LogNotActive() {
    data::Log("GUI", "ERROR", "Not active");
}

class ActingScope {
  public:
    ActingScope() { guiActing.fetch_add(1); }
    ~ActingScope() { guiActing.fetch_sub(1); }
    ActingScope(const ActingScope&) = delete;
    ActingScope& operator=(const ActingScope&) = delete;
};

// Tells a waiting GUI call that its action has ended: when the action ran, right after it; when
// it never ran, once the last copy of the posted wrapper is destroyed.
class Finisher {
  public:
    explicit Finisher(std::shared_ptr<detail::Completion> completion)
        : completion_(std::move(completion)) {}
    ~Finisher() { completion_->Finish(false); }
    Finisher(const Finisher&) = delete;
    Finisher& operator=(const Finisher&) = delete;
    void Ran() { completion_->Finish(true); }

  private:
    std::shared_ptr<detail::Completion> completion_;
};

// The pending mark of a GUAS name, cleared once: when its action starts, or when the action is
// destroyed unrun (refused, or left queued when the loop ended), so that later calls of the
// name are not dropped for ever.
class PendingMark {
  public:
    explicit PendingMark(std::string name) : name_(std::move(name)) {}
    ~PendingMark() { Clear(); }
    PendingMark(const PendingMark&) = delete;
    PendingMark& operator=(const PendingMark&) = delete;

    void Clear() {
        if (std::exchange(cleared_, true)) {
            return;
        }
        guiBusyResource.Exclusive([this] {
            if (auto it = guiPending.find(name_); it != guiPending.end()) {
                guiPending.erase(it);
            }
        });
    }

  private:
    std::string name_;
    bool cleared_ = false;
};

// Posts a wrapper that counts the action as acting while it runs and then, when given one, tells
// the waiting GUI call: only after the count is down, so that the caller's next GUI waits again.
// False when refused.
bool PostActing(std::function<void()> action, std::shared_ptr<Finisher> finisher = nullptr) {
    auto poster = CurrentPoster();
    if (!poster) {
        return false;
    }
    return poster->Post([action = std::move(action), finisher = std::move(finisher)]() mutable {
        {
            ActingScope acting;
            action();
        }
        if (finisher) {
            finisher->Ran();
        }
    });
}

}  // namespace

std::shared_ptr<Poster> SetPoster(std::shared_ptr<Poster> poster) {
    std::lock_guard lock(posterLock);
    std::swap(currentPoster, poster);
    return poster;
}

void GUA(std::function<void()> action) {
    if (data::IsGuiThread()) {
        action();
        return;
    }
    if (!PostActing(std::move(action))) {
        LogNotActive();
    }
}

void QueueOnGui(std::function<void()> action) {
    if (!PostActing(std::move(action))) {
        LogNotActive();
    }
}

void GUAS(std::string_view name, std::function<void()> action) {
    if (data::IsGuiThread()) {
        action();
        return;
    }
    bool pending = guiBusyResource.Exclusive([&] { return !guiPending.emplace(name).second; });
    if (pending) {
        return;
    }
    auto mark = std::make_shared<PendingMark>(std::string(name));
    bool posted = PostActing([mark, action = std::move(action)]() mutable {
        mark->Clear();
        action();
    });
    if (!posted) {
        LogNotActive();
    }
}

void NotImplementedYet(Asker& asker) {
    asker.Note(
        "Not Implemented Yet.\n\nThis feature is under development and\nwill be installed via a "
        "future software upgrade.");
}

void niy() {
    InstalledAsker installed;
    NotImplementedYet(installed);
}

namespace detail {

void Completion::Finish(bool ran) {
    {
        std::lock_guard lock(mutex_);
        if (done_) {
            return;
        }
        done_ = true;
        ran_ = ran;
    }
    finished_.notify_all();
}

bool Completion::Wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
    return ran_;
}

bool RunOnGui(std::function<void()> action) {
    if (data::IsGuiThread()) {
        action();
        return true;
    }
    if (guiActing.load() > 0) {
        // A posted action runs now and may itself wait for this caller: waiting here could
        // never end. The action still runs later, writing only into state it owns.
        data::Log("GUI becomes GUA");
        if (!PostActing(std::move(action))) {
            LogNotActive();
        }
        return false;
    }
    auto completion = std::make_shared<Completion>();
    auto finisher = std::make_shared<Finisher>(completion);
    bool posted = PostActing(std::move(action), std::move(finisher));
    if (!posted) {
        LogNotActive();
        return false;
    }
    return completion->Wait();
}

}  // namespace detail
}  // namespace kestrel
