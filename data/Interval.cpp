#include "data/Interval.h"

#include <algorithm>

namespace data {
namespace {

using Nanos = __int128;
constexpr Nanos kPerSecond = 1'000'000'000;

Nanos ToNanos(const Time& t) {
    return Nanos(t.UnixSeconds()) * kPerSecond + t.Nanosecond();
}

Nanos FloorDivNanos(Nanos a, Nanos b) {
    Nanos q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The zone offset of `zoneOf` in force at the instant `at` (nanoseconds since the epoch).
std::int32_t OffsetAt(const Time& zoneOf, Nanos at) {
    if (zoneOf.ZoneKind() != Time::Zone::Local) return zoneOf.Offset();
    return LocalOffsetAt(static_cast<std::int64_t>(FloorDivNanos(at, kPerSecond)));
}

Time FromNanos(const Time& zoneOf, Nanos at) {
    const auto seconds = static_cast<std::int64_t>(FloorDivNanos(at, kPerSecond));
    const auto nanos = static_cast<std::int32_t>(at - Nanos(seconds) * kPerSecond);
    if (zoneOf.ZoneKind() == Time::Zone::Fixed) {
        return Time::UnixFixed(seconds, nanos, zoneOf.Offset());
    }
    return Time::Unix(seconds, nanos, zoneOf.ZoneKind());
}

// The instant whose local reckoning is `local`: the offset is the one in force at the result, so
// a boundary after a clock change lands on the wall-clock boundary. When the wall-clock time
// falls in a gap, the offset in force before it serves.
Nanos ResolveLocal(const Time& zoneOf, Nanos local, std::int32_t offsetBefore) {
    const Nanos guess = local - Nanos(offsetBefore) * kPerSecond;
    const std::int32_t offset = OffsetAt(zoneOf, guess);
    const Nanos candidate = local - Nanos(offset) * kPerSecond;
    return OffsetAt(zoneOf, candidate) == offset ? candidate : guess;
}

bool CountsLocally(Duration interval) {
    return interval > std::chrono::hours(1);
}

}  // namespace

Time StartOfInterval(const Time& when, Duration interval) {
    const Nanos step = interval.count();
    const Nanos t = ToNanos(when);
    if (step <= 0) return when;
    if (!CountsLocally(interval)) return FromNanos(when, FloorDivNanos(t, step) * step);
    const std::int32_t offset = OffsetAt(when, t);
    const Nanos local = FloorDivNanos(t + Nanos(offset) * kPerSecond, step) * step;
    return FromNanos(when, ResolveLocal(when, local, offset));
}

std::pair<Time, Time> Interval(const Time& when, Duration interval) {
    const Time start = StartOfInterval(when, interval);
    return {start, NextIntervalBoundary(start, interval)};
}

Time NextIntervalBoundary(const Time& now, Duration interval) {
    const Nanos step = interval.count();
    const Nanos t = ToNanos(now);
    if (step <= 0) return now;
    if (!CountsLocally(interval)) return FromNanos(now, (FloorDivNanos(t, step) + 1) * step);
    const std::int32_t offset = OffsetAt(now, t);
    Nanos local = (FloorDivNanos(t + Nanos(offset) * kPerSecond, step) + 1) * step;
    Nanos next = ResolveLocal(now, local, offset);
    while (next <= t) {  // only where the clocks go back by more than the rest of the interval
        local += step;
        next = ResolveLocal(now, local, offset);
    }
    return FromNanos(now, next);
}

bool SleepUntil(const Time& deadline, const StopToken& stop) {
    for (;;) {
        const Time now = Now();
        if (now >= deadline) return true;
        const Duration slice = std::min<Duration>(deadline.Sub(now), std::chrono::seconds(1));
        if (!stop.SleepFor(slice)) return false;
    }
}

void WaitForInterval(Duration interval) {
    (void)SleepUntil(NextIntervalBoundary(Now(), interval), StopToken());
}

bool WaitForInterval(Duration interval, const StopToken& stop) {
    return SleepUntil(NextIntervalBoundary(Now(), interval), stop);
}

}  // namespace data
