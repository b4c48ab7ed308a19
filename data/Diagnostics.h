#pragma once
// Timing helpers: a millisecond clock, a rate limiter for progress updates, a brake on the number
// of running threads, and a way to grow a thread's stack before it is needed.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/Time.h"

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

// In debug mode: logs "<action> took <duration>" when more than `normal` has passed since `start`.
void Took(const Time& start, Duration normal, std::string_view action);

// The memory figures of the process, as near as the platform keeps them; 0 where it keeps none
// (this program has no garbage collector, so the collection figures are always 0).
struct MemoryFigures {
    std::uint64_t heapInUse = 0;  // bytes of the heap in use
    std::uint64_t heapHeld = 0;   // bytes of the heap held from the system
    std::uint64_t obtained = 0;   // bytes obtained from the system in all
    std::uint64_t liveObjects = 0;
    std::uint64_t liveBytes = 0;
    std::uint64_t allocations = 0;
    std::uint64_t allocatedBytes = 0;
    std::uint64_t frees = 0;
    std::uint64_t collections = 0;
    double collectionCpuShare = 0;  // 0..1
    std::uint64_t pauseNanoseconds = 0;
};
MemoryFigures ReadMemoryFigures();

// The one-line memory report: "<in use>% of <obtained> in <live> items (<live bytes>), ...".
std::string MemUsageText(const MemoryFigures& figures);

// In debug mode: logs the memory report.
void PrintMemUsage();

}  // namespace data
