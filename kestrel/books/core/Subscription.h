#pragma once
// Owned subscriptions: a list of callbacks told in the order they subscribed, where each
// subscriber holds a Subscription that takes its callback off the list when dropped. Either side
// may go first: a list that is gone leaves its subscriptions with nothing to detach.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kestrel {

namespace detail {
class SubscriberCore {
  public:
    virtual ~SubscriberCore() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

// Move-only; detaches its callback when dropped or reset.
class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SubscriberCore> list, std::uint64_t id)
        : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto list = list_.lock(); list && id_ != 0) list->Remove(id_);
        list_.reset();
        id_ = 0;
    }
    bool Active() const { return id_ != 0 && !list_.expired(); }

  private:
    std::weak_ptr<detail::SubscriberCore> list_;
    std::uint64_t id_ = 0;
};

// The callbacks of one notification. A callback may subscribe or drop subscriptions while it is
// told: one dropped then is not told any more, one added then is told from the next notification.
template <typename... Args>
class SubscriberList {
  public:
    SubscriberList() : core_(std::make_shared<Core>()) {}
    SubscriberList(const SubscriberList&) = delete;
    SubscriberList& operator=(const SubscriberList&) = delete;

    Subscription Subscribe(std::function<void(Args...)> callback) {
        if (!callback) return {};
        std::lock_guard lock(core_->mutex);
        const std::uint64_t id = ++core_->lastID;
        core_->callbacks.emplace(id, std::move(callback));
        return Subscription(core_, id);
    }

    void Notify(Args... args) const {
        std::vector<std::uint64_t> ids;
        {
            std::lock_guard lock(core_->mutex);
            for (const auto& entry : core_->callbacks)
                ids.push_back(entry.first);
        }
        for (const std::uint64_t id : ids) {
            std::function<void(Args...)> callback;
            {
                std::lock_guard lock(core_->mutex);
                const auto found = core_->callbacks.find(id);
                if (found == core_->callbacks.end()) continue;
                callback = found->second;
            }
            callback(args...);
        }
    }

    std::size_t Count() const {
        std::lock_guard lock(core_->mutex);
        return core_->callbacks.size();
    }

  private:
    struct Core : detail::SubscriberCore {
        void Remove(std::uint64_t id) override {
            std::lock_guard lock(mutex);
            callbacks.erase(id);
        }
        mutable std::mutex mutex;
        std::uint64_t lastID = 0;
        std::map<std::uint64_t, std::function<void(Args...)>> callbacks;
    };
    std::shared_ptr<Core> core_;
};

}  // namespace kestrel
