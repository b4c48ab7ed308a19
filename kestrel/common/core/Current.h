#pragma once
// A value the program's screens follow, such as the current folder, file, books or booking: one
// owner sets it, every screen that shows something of it subscribes to its change with an owned
// subscription and reads it when it needs it.
//
//     Current<std::string> folder;
//     data::Subscription shown = folder.Changed().Subscribe([&](const std::string& path) {
//         title.SetText(path);
//     });
//     folder.Set("C:\\Data");  // publishes once
//     folder.Set("C:\\Data");  // equal: publishes nothing
//
// Set and the subscriptions belong to one thread (the GUI thread for the program's values); Get
// may be called from any thread. A Set asked for while the value's change is being published (a
// reaction that would switch the value again in the middle of a switch) is refused, so that no
// two screens can take turns switching it back and forth, and every subscriber of one change sees
// the same value.

#include <mutex>
#include <utility>

#include "data/Event.h"
#include "data/ScopeExit.h"

namespace kestrel {

template <class T>
class Current {
  public:
    Current() = default;
    explicit Current(T initial) : value_(std::move(initial)) {}
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;

    // The value now; any thread.
    T Get() const {
        std::lock_guard lock(lock_);
        return value_;
    }

    // Makes the value current and tells the subscribers, in the order they subscribed, with the
    // new value. False, and nothing published, when it equals the value now or when asked for
    // while a change of this value is being published.
    bool Set(T value) {
        if (publishing_) return false;
        {
            std::lock_guard lock(lock_);
            if (value_ == value) return false;
            value_ = value;
        }
        publishing_ = true;
        const data::ScopeExit done([this] { publishing_ = false; });
        changed_.Publish(value);
        return true;
    }

    // Whether a change of the value is being published now.
    bool Publishing() const { return publishing_; }

    // Told after each change, with the new value.
    data::EventT<const T&>& Changed() { return changed_.Event(); }

  private:
    mutable std::mutex lock_;
    T value_{};
    bool publishing_ = false;
    data::PublisherT<const T&> changed_;
};

}  // namespace kestrel
