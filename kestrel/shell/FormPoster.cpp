#include "kestrel/shell/FormPoster.h"

#include <utility>
#include <vector>

namespace kestrel {

void FormPoster::Open(gui::FormBase& form) {
    std::lock_guard lock(mutex_);
    form_ = gui::Weak(form);
    open_ = true;
}

void FormPoster::Close() {
    std::map<std::uint64_t, std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        open_ = false;
        form_ = {};
        dropped.swap(waiting_);
    }
    // Destroyed outside the lock: an action's destruction tells its waiting caller, which may
    // post again at once.
    dropped.clear();
}

bool FormPoster::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

std::size_t FormPoster::WaitingCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

bool FormPoster::Post(std::function<void()> action) {
    gui::WeakRef<gui::FormBase> form;
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return false;
        }
        form = form_;
        id = nextID_++;
        waiting_.emplace(id, std::move(action));
    }
    std::weak_ptr<FormPoster> self = weak_from_this();
    // The toolkit runs the queue in the order queued, so the actions run in the order posted.
    gui::Synchronize<gui::FormBase>(form, [self, id](gui::FormBase&) {
        if (auto poster = self.lock()) {
            poster->RunPosted(id);
        }
    });
    return true;
}

void FormPoster::RunPosted(std::uint64_t id) {
    std::function<void()> action;
    {
        std::lock_guard lock(mutex_);
        auto found = waiting_.find(id);
        if (found == waiting_.end()) {
            return;  // dropped by Close
        }
        action = std::move(found->second);
        waiting_.erase(found);
    }
    // A fault leaves through the toolkit's queue boundary and ends the form's loop.
    action();
}

std::shared_ptr<FormPoster> ProgramPoster() {
    static const std::shared_ptr<FormPoster> poster = [] {
        auto made = std::make_shared<FormPoster>();
        SetPoster(made);
        return made;
    }();
    return poster;
}

}  // namespace kestrel
