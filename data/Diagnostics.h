#pragma once
// Timing helpers: a millisecond clock, a rate limiter for progress updates, a brake on the number
// of running threads, and a way to grow a thread's stack before it is needed.

#include <cstdint>

namespace data {

// The program clock (Now) in whole milliseconds since 1 January 1970 UTC.
std::int64_t TickCount();

// Whether `period` milliseconds have passed since the time held in `base` (or in the program-wide
// base when `base` is null); when they have, or `base` holds 0, the base becomes TickCount() and
// the result is true. So true comes at most once per period. Each base belongs to one thread.
bool AfterTickCount(std::int64_t period, std::int64_t* base = nullptr);

// The number of threads the process runs now (at least 1).
int ProcessThreadCount();

// Waits while the process runs more than `max` threads, sleeping a little longer on every pass
// (up to 10 ms), so that background work does not pile up.
void TakeItEasy(int max);

// Grows the calling thread's stack by calling itself `depth` - 1 times. Where the stack is
// committed when the thread is created this has no effect.
void GrowStackSize(int depth);

}  // namespace data
