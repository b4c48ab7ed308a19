#include "data/Diagnostics.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "data/Time.h"

namespace data {

namespace {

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
    while (ProcessThreadCount() > max) {
        std::this_thread::sleep_for(std::chrono::milliseconds(sleep));
        sleep = std::min(sleep + 1, 10);
    }
}

void GrowStackSize(int depth) {
    volatile char frame[256];
    frame[0] = 0;
    if (depth > 1) GrowStackSize(depth - 1);
    frame[255] = frame[0];
}

}  // namespace data
