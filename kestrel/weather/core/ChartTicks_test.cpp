/*
 * Checks the tick arithmetic on small inputs whose results can be worked out by hand. Step choice
 * and axis tops run from tables of cases, while value ranges and time ticks are compared one call
 * at a time. Results that pick up floating-point error are compared with a tolerance, the others
 * exactly.
 */
#include "kestrel/weather/core/ChartTicks.h"

#include <gtest/gtest.h>

#include "data/Time.h"

namespace kestrel {
namespace {

TEST(ChartTicks, FactorsAndSteps) {
    const std::vector<double> factors(TickFactors().begin(), TickFactors().end());
    EXPECT_EQ(factors, (std::vector<double>{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000,
                                            10000, 20000, 50000, 100000, 500000, 1000000}));
    struct Case {
        double base, span;
        int maxTicks;
        double step;
    };
    // The last two cases reach the end of the list: 150000 skips from factor 100000 to 500000, and
    // 1e9 fits no factor, so the largest is used.
    for (const Case c : {Case{0.1, 1, 10, 0.1}, Case{0.1, 1, 8, 0.2}, Case{0.1, 1, 3, 0.5},
                         Case{1, 150000, 1, 500000}, Case{1, 1e9, 1, 1000000}}) {
        EXPECT_DOUBLE_EQ(TickStep(c.base, c.span, c.maxTicks), c.step)
            << c.span << " " << c.maxTicks;
    }
}

TEST(ChartTicks, AxisTops) {
    struct Case {
        double start;
        std::vector<double> values;
        double top;
    };
    // A value equal to the start adds nothing, while 1.01 above a start of 1 costs a whole unit.
    // An empty list and a value below the start both return the start.
    const Case cases[] = {
        {1, {1.0}, 1}, {1, {0.2, 1.01}, 2}, {10, {9.5}, 10}, {10, {10.2}, 11},
        {5, {0}, 5},   {5, {7.3}, 8},       {1, {}, 1},      {1, {-3}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AxisTop(c.start, c.values), c.top) << c.start;
}

TEST(ChartTicks, ValueRanges) {
    // The value 5 lies outside the fixed range and must not stretch it. Ten steps of 0.1 give 11
    // ticks, as both ends count.
    const AxisTicks fixed = ValueTicks({true, 0, 1, true, 0.1}, std::vector<double>{5}, 10);
    EXPECT_EQ(fixed.min, 0);
    EXPECT_EQ(fixed.max, 1);
    ASSERT_EQ(fixed.ticks.size(), 11u);
    EXPECT_NEAR(fixed.ticks[3], 0.3, 1e-12);

    // From the data, widened to hold 0, then to whole steps.
    const AxisTicks fromData =
        ValueTicks({false, 0, 0, true, 1}, std::vector<double>{3.2, 7.9}, 10);
    EXPECT_EQ(fromData.min, 0);
    EXPECT_EQ(fromData.max, 8);
    EXPECT_EQ(fromData.ticks.size(), 9u);
    const AxisTicks belowZero =
        ValueTicks({false, 0, 0, true, 1}, std::vector<double>{-2.5, -1}, 10);
    EXPECT_EQ(belowZero.min, -3);
    EXPECT_EQ(belowZero.max, 0);
    // Equal values leave no width, so one step of 1 is added at the top.
    const AxisTicks flat = ValueTicks({false, 0, 0, true, 1}, std::vector<double>{0, 0}, 10);
    EXPECT_EQ(flat.max, 1);
}

TEST(ChartTicks, TimeTicksFollowTheLocalClock) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    const auto at = [](int day, int hour, int minute) {
        return data::Time::Date(2026, 12, day, hour, minute).UnixSeconds() * kSecond;
    };
    // Midnight of the 15th comes before the start at noon and is left out.
    EXPECT_EQ(TimeTicks(at(15, 12, 0), at(17, 12, 0), 24 * 3600 * kSecond),
              (std::vector<std::int64_t>{at(16, 0, 0), at(17, 0, 0)}));
    // The last tick equals the end of the range, which is inclusive.
    EXPECT_EQ(
        TimeTicks(at(15, 12, 1), at(15, 12, 20), 5 * 60 * kSecond),
        (std::vector<std::int64_t>{at(15, 12, 5), at(15, 12, 10), at(15, 12, 15), at(15, 12, 20)}));
    EXPECT_EQ(TimeTickSteps(24 * 3600 * kSecond)[2], 5 * 24 * 3600 * kSecond);
    EXPECT_EQ(TimeTickSteps(0).front(), 60 * kSecond);
}

}  // namespace
}  // namespace kestrel
