/*
 * Checks the loose conversions kind by kind, with one table for each target type. The cases
 * concentrate on the borders: text that is only partly a number, values beyond the target's range,
 * and kinds such as null, time and error that have no natural reading. A failing numeric or flag
 * case prints the value's text form.
 */
#include "data/Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace data {
namespace {

TEST(Convert, AnyBool) {
    // The words for false are matched in lower case only, so "No" and "False" are true, and so is
    // "0", because a text is not read as a number here.
    struct Case {
        Value value;
        bool want;
    } cases[] = {
        {Value(), false},       {Value(""), false},         {Value("false"), false},
        {Value("no"), false},   {Value("0"), true},         {Value("No"), true},
        {Value("False"), true}, {Value(true), true},        {Value(false), false},
        {Value(0), false},      {Value(-3), true},          {Value(std::uint8_t{1}), true},
        {Value(0.0), false},    {Value(0.5f), true},        {Value(std::nan("")), true},
        {Value(Time()), false}, {Value(Error("x")), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnyBool(c.value), c.want) << AnyString(c.value);
}

TEST(Convert, AnyInt) {
    // Text is read up to the first character that does not fit, so "-12x" is -12. Fractions are
    // cut towards zero, -2.9 to -2, and the largest unsigned 64-bit value has all bits set, which
    // reads as -1 when signed.
    struct Case {
        Value value;
        std::int64_t want;
    } cases[] = {
        {Value("-12x"), -12},
        // Long digit runs saturate instead of overflowing.
        {Value("99999999999999999999"), std::numeric_limits<std::int64_t>::max()},
        {Value("-99999999999999999999"), std::numeric_limits<std::int64_t>::min()},
        {Value("-9223372036854775808"), std::numeric_limits<std::int64_t>::min()},
        {Value(-2.9f), -2},
        {Value(2.9), 2},
        {Value(), -1},
        {Value(Time()), -1},
        {Value(true), 1},
        {Value(std::int8_t{-8}), -8},
        {Value(std::uint32_t{4000000000u}), 4000000000},
        {Value(std::numeric_limits<std::uint64_t>::max()), -1},  // wraps
        // Floating-point values beyond the range saturate, not-a-number gives 0.
        {Value(1e30), std::numeric_limits<std::int64_t>::max()},
        {Value(-1e30), std::numeric_limits<std::int64_t>::min()},
        {Value(std::nan("")), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnyInt(c.value), c.want) << AnyString(c.value);
}

TEST(Convert, AnyFloat) {
    // Unlike the integer reading, this one takes a text whole or not at all, so even a leading
    // space gives 0. Exact comparison works because fractions such as 0.25 and 2.5 are exact in
    // binary.
    struct Case {
        Value value;
        double want;
    } cases[] = {
        {Value("1e3"), 1000},
        {Value("abc"), 0},
        {Value(), -1},
        {Value(Error("e")), -1},
        {Value("-2.5"), -2.5},
        {Value("+.5"), 0.5},
        {Value("1e999"), INFINITY},
        {Value("-1e999"), -INFINITY},
        {Value("1e-999"), 0},
        {Value("inf"), 0},
        {Value("0x10"), 0},
        {Value(" 1"), 0},
        {Value(false), 0},
        {Value(7), 7},
        {Value(0.25f), 0.25},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnyFloat(c.value), c.want) << AnyString(c.value);
}

TEST(Convert, AnyString) {
    // 0.1f is widened to a double first, which exposes its rounding as 0.10000000149011612, while
    // the double 0.1 stays "0.1".
    struct Case {
        Value value;
        const char* want;
    } cases[] = {
        {Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Value(0.1), "0.1"},
        {Value(1e21), "1000000000000000000000"},
        {Value(0.1f), "0.10000000149011612"},
        {Value(), "<nil>"},
        {Value(true), "true"},
        {Value(-5), "-5"},
        {Value("text"), "text"},
        {Value(Time::UnixFixed(0, 0, 3600)), "1970-01-01T01:00:00+01:00"},
        {Value(Error("broken")), "broken"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnyString(c.value), c.want);
    EXPECT_EQ(MinInt(3, -2), -2);
}

}  // namespace
}  // namespace data
