/*
 * Runs the tick on a thread of its own, once each time WaitForInterval returns true, and ends when
 * it returns false.
 */
#include "kestrel/viewer/core/IntervalTicker.h"

#include <exception>
#include <utility>

#include "data/Interval.h"
#include "data/Log.h"

namespace kestrel {

IntervalTicker::IntervalTicker(data::Duration interval, std::function<void()> tick)
    : thread_([interval, tick = std::move(tick)](data::StopToken stop) {
          while (data::WaitForInterval(interval, stop)) {
              try {
                  tick();
              } catch (const std::exception& fault) {
                  // Logged here, a std::exception costs one tick and the loop goes on to the next
                  // interval.
                  data::Log("IntervalTicker", "ERROR", fault.what());
              }
          }
      }) {}

}  // namespace kestrel
