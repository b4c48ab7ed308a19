#pragma once
// The interval clock: waits and day boundaries for background loops. Boundaries are the instants
// at which the time since the Unix epoch is a whole multiple of the interval; for intervals longer
// than an hour the time is counted in local reckoning, so a 24-hour interval has its boundaries at
// local midnight, also on the days the clocks change. Everything reads the program's clock
// (Now()), so tests can move a loop across a boundary by setting the clock.

#include <utility>

#include "data/StoppableThread.h"
#include "data/Time.h"

namespace data {

// The start of the interval that holds `when`, in `when`'s zone.
Time StartOfInterval(const Time& when, Duration interval);
// The interval that holds `when`: its start and the next boundary.
std::pair<Time, Time> Interval(const Time& when, Duration interval);
// The first boundary after `now`; at an exact boundary, the one a whole interval later.
Time NextIntervalBoundary(const Time& now, Duration interval);

// Sleeps until the next interval boundary.
void WaitForInterval(Duration interval);
// The same, but returns false at once when `stop` is requested.
bool WaitForInterval(Duration interval, const StopToken& stop);
// Sleeps until the program's clock reaches `deadline`; false when `stop` is requested first.
// The clock is read again at least every second, so a clock that jumps is followed.
bool SleepUntil(const Time& deadline, const StopToken& stop);

}  // namespace data
