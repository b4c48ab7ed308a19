#pragma once
// Events: an ordered list of handler slots. The owner keeps the publisher and hands out the event,
// so anyone may attach and detach while only the owner publishes. Used on one thread: the GUI
// thread for windows, the thread that owns the model elsewhere.
//
// Subscribe gives an owned subscription that detaches when it goes; Attach gives a plain handle
// for Detach. A handle names its slot and the slot's generation, so a handle detached once (or
// kept after its slot was taken again) detaches nothing. The slots outlive the event while it
// publishes: a handler may dispose the event's owner, and the handlers after it still run once.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "data/Error.h"

namespace data {

template <class... Args>
class PublisherT;

namespace detail {
// What a subscription reaches of its event's slots.
class EventSlotsBase {
  public:
    virtual ~EventSlotsBase() = default;
    virtual void detach(int handle) = 0;
};
// A handle: the slot index in the low bits, the slot's generation above them.
inline constexpr int kEventSlotBits = 20;
inline constexpr int kEventGenerationMask = 0x7FF;
}  // namespace detail

// A handler attached to an event for as long as this lives (or until Reset); dropping it after
// the event is gone does nothing.
class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventSlotsBase> slots, int handle)
        : slots_(std::move(slots)), handle_(handle) {}
    Subscription(Subscription&& other) noexcept
        : slots_(std::move(other.slots_)), handle_(std::exchange(other.handle_, -1)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            slots_ = std::move(other.slots_);
            handle_ = std::exchange(other.handle_, -1);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Detaches the handler now.
    void Reset() {
        if (handle_ < 0) return;
        if (auto slots = slots_.lock()) slots->detach(handle_);
        slots_.reset();
        handle_ = -1;
    }
    bool Active() const { return handle_ >= 0 && !slots_.expired(); }

  private:
    std::weak_ptr<detail::EventSlotsBase> slots_;
    int handle_ = -1;
};

template <class... Args>
class EventT {
  public:
    using Handler = std::function<void(Args...)>;

    EventT() = default;
    // An event belongs to one owner: a copy starts without handlers.
    EventT(const EventT&) {}
    EventT& operator=(const EventT&) { return *this; }

    // Stores the handler in the lowest empty slot (or a new one) and returns its handle.
    int Attach(Handler handler) { return slots_->attach(std::move(handler)); }

    // The handler stays attached while the subscription lives.
    Subscription Subscribe(Handler handler) {
        int handle = Attach(std::move(handler));
        return Subscription(std::weak_ptr<detail::EventSlotsBase>(slots_), handle);
    }

    // Empties the handle's slot; a handle detached before, or whose slot holds a later handler,
    // changes nothing. A handle that Attach never returned is a programming error.
    void Detach(int handle) { slots_->detach(handle); }

    bool HasHandlers() const {
        for (const auto& slot : slots_->items)
            if (slot.handler) return true;
        return false;
    }

  protected:
    // Calls the slots that existed when publishing began, each read when its turn comes: a handler
    // detached by an earlier one is skipped, one attached into a later empty slot is called.
    template <class... CallArgs>
    void CallHandlers(CallArgs&&... args) {
        std::shared_ptr<Slots> slots = slots_;  // the owner may go while its handlers run
        std::size_t count = slots->items.size();
        for (std::size_t i = 0; i < count && i < slots->items.size(); ++i) {
            if (!slots->items[i].handler) continue;
            Handler h = slots->items[i].handler;  // a handler may detach itself while it runs
            h(args...);
        }
    }

    template <class...>
    friend class PublisherT;

  private:
    struct Slot {
        Handler handler;
        // The first handler of a slot has generation 0: its handle is the slot's index.
        int generation = detail::kEventGenerationMask;
    };
    struct Slots : detail::EventSlotsBase {
        std::vector<Slot> items;
        int attach(Handler handler) {
            std::size_t i = 0;
            while (i < items.size() && items[i].handler)
                ++i;
            if (i == items.size()) items.emplace_back();
            if (i >> detail::kEventSlotBits) data::Panic("too many event handlers");
            Slot& slot = items[i];
            slot.generation = (slot.generation + 1) & detail::kEventGenerationMask;
            slot.handler = std::move(handler);
            return static_cast<int>(i) | (slot.generation << detail::kEventSlotBits);
        }
        void detach(int handle) override {
            if (handle < 0) data::Panic("event handle out of range");
            std::size_t i = static_cast<std::size_t>(handle & ((1 << detail::kEventSlotBits) - 1));
            if (i >= items.size()) data::Panic("event handle out of range");
            if (items[i].generation != (handle >> detail::kEventSlotBits)) return;  // stale
            items[i].handler = nullptr;
        }
    };
    std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

template <class... Args>
class PublisherT {
  public:
    EventT<Args...>& Event() { return event_; }
    template <class... CallArgs>
    void Publish(CallArgs&&... args) {
        event_.CallHandlers(std::forward<CallArgs>(args)...);
    }

  private:
    EventT<Args...> event_;
};

}  // namespace data
