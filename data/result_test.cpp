/*
 * Checks the test helpers themselves: what IsOk reports for good and bad values, and that Must
 * returns the value or throws.
 */
#include "data/result_test.h"

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(ResultChecks, OkPassesAndAnErrorPrintsItsText) {
    EXPECT_TRUE(testing::IsOk(Status{}));
    EXPECT_TRUE(testing::IsOk(Result<int>(3)));
    auto bad = testing::IsOk(Result<int>(Fail("open x: not found")));
    EXPECT_FALSE(bad);
    EXPECT_STREQ(bad.message(), "error: open x: not found");
}

TEST(ResultChecks, MustGivesTheValueOrThrowsTheErrorText) {
    EXPECT_EQ(testing::Must(Result<int>(7)), 7);
    try {
        (void)testing::Must(Result<int>(Fail("no window")));
        // Without this line a Must that returned would let the test pass unnoticed.
        ADD_FAILURE() << "Must returned";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unexpected error: no window");
    }
}

}  // namespace
}  // namespace data
