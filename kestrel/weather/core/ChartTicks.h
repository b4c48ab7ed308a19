#pragma once
// The arithmetic of a chart's axes: the range a value axis shows and where its ticks go, and the
// ticks of a time axis. Ticks are spaced by an axis's base step times the first of a fixed list of
// factors that leaves room for their labels.

#include <cstdint>
#include <span>
#include <vector>

#include "kestrel/weather/core/ChartRequest.h"

namespace kestrel {

// 1, 2, 5, 10, 20, 50, ... 100,000, then 500,000 and 1,000,000.
std::span<const double> TickFactors();

// The base step times the first factor that gives at most `maxTicks` intervals over the span;
// the largest factor when none does.
double TickStep(double baseStep, double span, int maxTicks);

struct AxisTicks {
    double min = 0, max = 0;    // the range shown
    std::vector<double> ticks;  // within it, ascending
};

// A fixed range is kept as it is; a range from the data spans the values (and 0 when fromZero),
// then grows outward to whole steps. A range of no width is widened by one step.
AxisTicks ValueTicks(const ChartRange& range, std::span<const double> values, int maxTicks);

// The steps a time axis may take, shortest first: the base step times each tick factor, or
// without a base step the usual ones from a minute to a week (nanoseconds).
std::vector<std::int64_t> TimeTickSteps(std::int64_t baseStep);
// The ticks from `from` to `to` (nanoseconds) spaced by the step: whole days from local
// midnight, shorter steps as multiples on the local clock.
std::vector<std::int64_t> TimeTicks(std::int64_t from, std::int64_t to, std::int64_t step);

// The smallest top of the form start + k (k = 0, 1, 2, ...) that no value exceeds.
double AxisTop(double start, std::span<const double> values);

}  // namespace kestrel
