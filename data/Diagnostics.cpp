/*
 * Measures time, threads and memory for progress updates and debug logging. TickCount turns the
 * program clock into milliseconds, and AfterTickCount compares it with a base that the caller or
 * the program holds. The logging functions do nothing unless UseAssert is on.
 */
#include "data/Diagnostics.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "data/Assert.h"
#include "data/Format.h"
#include "data/Log.h"
#include "data/Time.h"
#include "data/ToolBox.h"

namespace data {

namespace {

// Starts at the launch time instead of 0, so a call without its own base gives its first true only
// after a full period.
std::atomic<std::int64_t> afterTickCountBase{TickCount()};

}  // namespace

std::int64_t TickCount() {
    const Time now = Now();
    return now.UnixSeconds() * 1000 + now.Nanosecond() / 1'000'000;
}

bool AfterTickCount(std::int64_t period, std::int64_t* base) {
    const std::int64_t now = TickCount();
    if (base == nullptr) {
        std::int64_t held = afterTickCountBase.load();
        if (held != 0 && now < held + period) return false;
        afterTickCountBase.store(now);
        return true;
    }
    if (*base != 0 && now < *base + period) return false;
    *base = now;
    return true;
}

void TakeItEasy(int max) {
    int sleep = 0;
    // The count is at least 1, so a `max` below 1 would never end this wait.
    while (ProcessThreadCount() > max) {
        std::this_thread::sleep_for(std::chrono::milliseconds(sleep));
        sleep = std::min(sleep + 1, 10);
    }
}

void GrowStackSize(int depth) {
    // Volatile keeps the compiler from dropping the array, and the write after the call keeps the
    // call from becoming a jump that reuses the frame.
    volatile char frame[256];
    frame[0] = 0;
    if (depth > 1) GrowStackSize(depth - 1);
    frame[255] = frame[0];
}

void Took(const Time& start, Duration normal, std::string_view action) {
    if (!UseAssert) return;
    const Duration elapsed = Now().Sub(start);
    if (elapsed > normal) Log(action, "took", DurationText(elapsed));
}

std::string MemUsageText(const MemoryFigures& f) {
    const std::uint64_t percent = f.heapHeld == 0 ? 0 : f.heapInUse * 100 / f.heapHeld;
    // The figures are unsigned, so a plain subtraction would wrap to a huge number when more bytes
    // are live than were counted as allocated.
    const std::uint64_t freedBytes =
        f.allocatedBytes > f.liveBytes ? f.allocatedBytes - f.liveBytes : 0;
    char share[32];
    std::snprintf(share, sizeof share, "%.02f", f.collectionCpuShare * 100);
    std::string text = std::to_string(percent);
    text += "% of " + BytesText(f.obtained);
    text += " in " + CountText(f.liveObjects) + " items (" + BytesText(f.liveBytes) + ")";
    text += ", " + CountText(f.allocations) + " items Alloc (" + BytesText(f.allocatedBytes) + ")";
    text += ", " + CountText(f.frees) + " items Freed (" + BytesText(freedBytes) + ")";
    text += " in " + CountText(f.collections) + " GC (" + share + "%cpu, " +
            NanosecondsText(f.pauseNanoseconds) + ")";
    return text;
}

void PrintMemUsage() {
    if (!UseAssert) return;
    LogLine(MemUsageText(ReadMemoryFigures()));
}

}  // namespace data
