// Values as text by date layouts and print patterns.

#include "data/ValueText.h"

#include <gtest/gtest.h>

namespace data {
namespace {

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
