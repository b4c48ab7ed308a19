#pragma once
// A background thread that calls its tick at every whole interval of the program's clock (every
// whole five seconds for the slide show) until it is destroyed. The tick runs on that thread: it
// hands anything that touches windows to the GUI thread. Tests drive it by setting the clock.

#include <functional>

#include "data/StoppableThread.h"
#include "data/Time.h"

namespace kestrel {

class IntervalTicker {
  public:
    IntervalTicker(data::Duration interval, std::function<void()> tick);
    IntervalTicker(const IntervalTicker&) = delete;
    IntervalTicker& operator=(const IntervalTicker&) = delete;
    // Stops the thread and waits for a running tick to end.
    ~IntervalTicker() = default;

  private:
    data::StoppableThread thread_;
};

}  // namespace kestrel
