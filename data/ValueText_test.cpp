// Values as text by date layouts and print patterns.

#include "data/ValueText.h"

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(ValueText, TimeLayoutTokens) {
    const Time t = Time::Date(2026, 3, 5, 7, 8, 9);
    EXPECT_EQ(TimeLayoutText(t, "2006-01-02 15:04:05"), "2026-03-05 07:08:09");
    EXPECT_EQ(TimeLayoutText(t, "02/01/06"), "05/03/26");
    EXPECT_EQ(TimeLayoutText(Time::Date(987, 1, 1), "2006"), "0987");
    EXPECT_EQ(TimeLayoutText(t, "%v"), "%v");
}

TEST(ValueText, PatternsTakeTheFirstVerb) {
    EXPECT_EQ(PatternText("%v", Value("x")), "x");
    EXPECT_EQ(PatternText("100%% %s", Value(7)), "100% 7");
    EXPECT_EQ(PatternText("[%5d]", Value(7)), "[7]");
    EXPECT_EQ(PatternText("%v %v", Value(7)), "7 %!v(MISSING)");
    EXPECT_EQ(PatternText("plain", Value(7)), "plain");
    EXPECT_EQ(PatternText("", Value(7)), "7");
    EXPECT_EQ(PatternText("%v", Value()), "<nil>");
}

}  // namespace
}  // namespace data
