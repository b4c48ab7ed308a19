#pragma once
// The windows' events: the utility library's handler slots (data/Event.h) under the toolkit's
// names, the plain event whose publishing collects layouts, and the events of each kind.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Error.h"
#include "data/Event.h"

namespace gui {

using data::Subscription;
template <class... Args>
using EventT = data::EventT<Args...>;
template <class... Args>
using PublisherT = data::PublisherT<Args...>;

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

class FormBase;

namespace detail {
// The bookkeeping of plain events in progress, kept with the layout scheduling: an event begins
// on the active form, whose layouts wait for its end, and ends on that form.
FormBase* BeginEvent();
void EndEvent(FormBase* form);

// Lives while work handed to the GUI thread runs. A nested message loop (a dialog, a wait that
// dispatches) may run that work while an event is in progress; the work is no part of that event,
// so the events in progress are set aside meanwhile and the work's layouts run at its own end,
// not when the event around the loop ends. Nests; GUI thread only.
class EventsSetAside {
  public:
    EventsSetAside();
    ~EventsSetAside();
    EventsSetAside(const EventsSetAside&) = delete;
    EventsSetAside& operator=(const EventsSetAside&) = delete;
};
}  // namespace detail

}  // namespace gui
