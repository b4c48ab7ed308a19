#pragma once
// Events: an ordered list of handler slots. The owner keeps the publisher and hands out the event,
// so anyone may attach and detach while only the owner publishes. Handles are slot indexes and stay
// valid for the life of the event.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Error.h"

namespace gui {

template <class... Args>
class PublisherT;

template <class... Args>
class EventT {
  public:
    using Handler = std::function<void(Args...)>;

    // Stores the handler in the lowest empty slot (or a new one) and returns its index.
    int Attach(Handler handler) {
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            if (!handlers_[i]) {
                handlers_[i] = std::move(handler);
                return static_cast<int>(i);
            }
        }
        handlers_.push_back(std::move(handler));
        return static_cast<int>(handlers_.size() - 1);
    }

    // Empties a slot. A handle that Attach never returned is a programming error.
    void Detach(int handle) {
        if (handle < 0 || static_cast<std::size_t>(handle) >= handlers_.size())
            data::Panic("event handle out of range");
        handlers_[handle] = nullptr;
    }

    bool HasHandlers() const {
        for (const auto& h : handlers_)
            if (h) return true;
        return false;
    }

  protected:
    // Calls the slots that existed when publishing began, each read when its turn comes: a handler
    // detached by an earlier one is skipped, one attached into a later empty slot is called.
    template <class... CallArgs>
    void CallHandlers(CallArgs&&... args) {
        std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!handlers_[i]) continue;
            Handler h = handlers_[i];  // a handler may detach itself while it runs
            h(args...);
        }
    }

    template <class...>
    friend class PublisherT;
    std::vector<Handler> handlers_;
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

using Event = EventT<>;

// The publisher of a plain event. While it publishes, the active form counts as having an event in
// progress, so layouts requested by handlers are collected and run once when the outermost event
// returns, also when a handler fails.
class EventPublisher {
  public:
    gui::Event& Event() { return event_; }
    void Publish();

  private:
    struct Access : gui::Event {
        using gui::Event::CallHandlers;
    };
    Access event_;
};

enum CloseReason : std::uint8_t {
    CloseReasonUnknown = 0,
    CloseReasonUser = 1,
    // Windows is ending the session (logoff or shutdown): a veto cannot keep the form open.
    CloseReasonSessionEnd = 2,
};

enum MouseButton : std::uint32_t { LeftButton = 1, RightButton = 2, MiddleButton = 16 };

using CloseEvent = EventT<bool&, CloseReason>;
using CloseEventPublisher = PublisherT<bool&, CloseReason>;
using ErrorEvent = EventT<const data::Error&>;
using ErrorEventPublisher = PublisherT<const data::Error&>;
using IntEvent = EventT<int>;
using IntEventPublisher = PublisherT<int>;
using IntRangeEvent = EventT<int, int>;
using IntRangeEventPublisher = PublisherT<int, int>;
using KeyEvent = EventT<std::uint16_t>;
using KeyEventPublisher = PublisherT<std::uint16_t>;
using MouseEvent = EventT<int, int, MouseButton>;
using MouseEventPublisher = PublisherT<int, int, MouseButton>;
using StringEvent = EventT<const std::string&>;
using StringEventPublisher = PublisherT<const std::string&>;

// The dropped-files event of a window: attaching the first handler makes the window accept dropped
// files, detaching the last one stops it.
class DropFilesEvent : public EventT<const std::vector<std::string>&> {
  public:
    int Attach(Handler handler);
    void Detach(int handle);

  private:
    friend class DropFilesEventPublisher;
    void* hwnd_ = nullptr;  // HWND
};

class DropFilesEventPublisher {
  public:
    // Records the window whose drops the event delivers.
    DropFilesEvent& Event(void* hwnd) {
        event_.hwnd_ = hwnd;
        return event_;
    }
    // Reads the file names of a WM_DROPFILES drop handle, releases it and calls the handlers.
    void Publish(void* hDrop);

  private:
    DropFilesEvent event_;
};

namespace detail {
// The bookkeeping of plain events in progress, kept with the layout scheduling.
int BeginEvent();
void EndEvent(int depth);
}  // namespace detail

}  // namespace gui
