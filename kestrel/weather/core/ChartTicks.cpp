/*
 * Works out axis ranges and tick positions as plain arithmetic, keeping no state between calls.
 * For a value axis the range is settled first, a step is chosen from it, and only then is a data
 * range rounded outward to that step, so the order matters. A time axis takes two calls: one lists
 * candidate steps, the other places ticks for the step the caller passes. Instants are
 * nanoseconds, turned into whole seconds for data::Time.
 */
#include "kestrel/weather/core/ChartTicks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "data/Time.h"

namespace kestrel {

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

// Must stay ascending: TickStep takes the first factor that fits and falls back on the last.
constexpr std::array<double, 18> kFactors{1,     2,     5,     10,     20,     50,
                                          100,   200,   500,   1000,   2000,   5000,
                                          10000, 20000, 50000, 100000, 500000, 1000000};

constexpr std::array<std::int64_t, 14> kTimeSteps{
    kMinute,   2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute, kHour,
    2 * kHour, 3 * kHour,   6 * kHour,   12 * kHour,   kDay,         2 * kDay,     7 * kDay};

// Rounds down where plain division truncates toward zero, so instants before 1970 work too: -1 by
// 10 gives -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

std::span<const double> TickFactors() {
    return kFactors;
}

// Base 0.1 over a span of 1 with 8 intervals allowed: 0.1 would need 10, 0.2 needs 5, so the step
// is 0.2.
double TickStep(double baseStep, double span, int maxTicks) {
    for (const double factor : kFactors) {
        if (span / (baseStep * factor) <= maxTicks) return baseStep * factor;
    }
    return baseStep * kFactors.back();
}

AxisTicks ValueTicks(const ChartRange& range, std::span<const double> values, int maxTicks) {
    maxTicks = std::max(maxTicks, 1);
    AxisTicks axis;
    if (range.fixed) {
        axis.min = range.min;
        axis.max = range.max;
    } else {
        // The bounds start reversed, so low > high afterwards means no finite value was seen, and
        // the range falls back to 0.
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (const double v : values) {
            if (!std::isfinite(v)) continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (low > high) low = high = 0;
        if (range.fromZero) {
            low = std::min(low, 0.0);
            high = std::max(high, 0.0);
        }
        axis.min = low;
        axis.max = high;
    }
    double base = range.step;
    if (!(base > 0)) {
        // A power of ten near a tenth of the span.
        const double span = axis.max - axis.min;
        // A span of 50 gives log10(5), floored to 0, so base 1; with 10 intervals allowed TickStep
        // then picks 5.
        base = span > 0 ? std::pow(10.0, std::floor(std::log10(span / 10))) : 1;
    }
    const double step = TickStep(base, axis.max - axis.min, maxTicks);
    if (!range.fixed) {
        axis.min = std::floor(axis.min / step) * step;
        axis.max = std::ceil(axis.max / step) * step;
        if (axis.max <= axis.min) axis.max = axis.min + step;
    }
    // Only a fixed range can still be empty or reversed here; it is returned without ticks.
    if (!(axis.max > axis.min)) return axis;
    // The tolerance keeps a first tick whose quotient lands a hair above a whole number.
    // Multiplying k by the step avoids the drift of repeated addition.
    const double first = std::ceil(axis.min / step - 1e-9);
    for (double k = first;; ++k) {
        const double tick = k * step;
        if (tick > axis.max + step * 1e-9) break;
        axis.ticks.push_back(std::abs(tick) < step * 1e-9 ? 0.0 : tick);
    }
    return axis;
}

std::vector<std::int64_t> TimeTickSteps(std::int64_t baseStep) {
    if (baseStep <= 0) return {kTimeSteps.begin(), kTimeSteps.end()};
    std::vector<std::int64_t> steps;
    for (const double factor : kFactors)
        steps.push_back(static_cast<std::int64_t>(static_cast<double>(baseStep) * factor));
    return steps;
}

std::vector<std::int64_t> TimeTicks(std::int64_t from, std::int64_t to, std::int64_t step) {
    std::vector<std::int64_t> ticks;
    if (to < from || step <= 0) return ticks;
    const data::Time start = data::Time::Unix(FloorDiv(from, kSecond), 0, data::Time::Zone::Local);
    if (step % kDay == 0) {
        // Whole days: local midnights, which keep their clock time across a change of summer time.
        const int days = static_cast<int>(step / kDay);
        data::Time tick = start.StartOfDay();
        while (tick.UnixSeconds() * kSecond < from)
            tick = tick.AddDate(0, 0, 1);
        for (; tick.UnixSeconds() * kSecond <= to; tick = tick.AddDate(0, 0, days))
            ticks.push_back(tick.UnixSeconds() * kSecond);
        return ticks;
    }
    // Shorter steps: multiples of the step on the local clock.
    const std::int64_t offset = std::int64_t(start.Offset()) * kSecond;
    // Rounds up to the first multiple at or after `from`: 12:01 with five-minute steps gives
    // 12:05, and 12:05 stays 12:05.
    for (std::int64_t local = (FloorDiv(from + offset - 1, step) + 1) * step; local - offset <= to;
         local += step) {
        ticks.push_back(local - offset);
    }
    return ticks;
}

double AxisTop(double start, std::span<const double> values) {
    double largest = std::numeric_limits<double>::lowest();
    for (const double v : values)
        largest = std::max(largest, v);
    // Also covers an empty list, where largest is still the lowest double.
    if (!(largest > start)) return start;
    return start + std::ceil(largest - start);
}

}  // namespace kestrel
