#include "data/Rational.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace data {
namespace {

using boost::multiprecision::cpp_int;

TEST(Rational, StringRoundsHalvesAwayFromZero) {
    struct Case {
        Rational r;
        int prec;
        std::string want;
    };
    const std::vector<Case> cases = {
        {Rational(1, 3), 2, "0.33"},
        {Rational(2, 3), 2, "0.67"},
        {Rational(5, 2), 0, "3"},
        {Rational(-5, 2), 0, "-3"},
        {Rational(-2, 3), 2, "-0.67"},
        {Rational(1, 8), 2, "0.13"},      // 0.125: the half goes up
        {Rational(-1, 8), 2, "-0.13"},    // and away from zero below it
        {Rational(-1, 1000), 2, "0.00"},  // rounds to zero: no sign
        {Rational(7), 3, "7.000"},
        {Rational(1234567, 100), 1, "12345.7"},
        {Rational(5, 2), -1, "3"},  // a negative precision: no point either
        {Rational(0), 2, "0.00"},
        {Rational(cpp_int("100000000000000000000000000001"), 10), 1,
         "10000000000000000000000000000.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RationalString(c.r, c.prec), c.want) << c.want;
}

TEST(Rational, GroupedUsesTheSeparators) {
    NumberSeparators belgian;
    belgian.decimal = ",";
    belgian.group = ".";
    struct Case {
        Rational r;
        int prec;
        std::string want;
    };
    const std::vector<Case> cases = {
        {Rational(-1234567891, 1000), 2, "-1.234.567,89"},
        {Rational(9995, 10), 2, "999,50"},
        {Rational(1000), 1, "1.000,0"},
        {Rational(2, 3), 2, "0,67"},
        {Rational(-100), 2, "-100,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatBigRatGrouped(c.r, c.prec, belgian), c.want);
    // The process-wide separators are "." and "," until the toolkit reads the user's.
    EXPECT_EQ(formatBigRatGrouped(Rational(1234567, 2), 2), "617,283.50");
}

}  // namespace
}  // namespace data
