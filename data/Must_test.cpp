/*
 * Checks that Must hands out a value, even a move-only one, and raises a Fault with the same error
 * text for a failure.
 */
#include "data/Must.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace data {
namespace {

TEST(Must, GivesTheValueOrRaisesAFaultWithTheError) {
    EXPECT_EQ(*Must(Result<std::unique_ptr<int>>(std::make_unique<int>(7))), 7);
    Must(Status{});
    // Gives "no fault" when nothing is thrown, so a missing throw fails the comparison.
    const auto faultOf = [](auto call) -> std::string {
        try {
            call();
        } catch (const Fault& fault) {
            return fault.error().Text();
        }
        return "no fault";
    };
    EXPECT_EQ(faultOf([] { (void)Must(Result<int>(Fail("no window"))); }), "no window");
    EXPECT_EQ(faultOf([] { Must(Status(Fail("no layout"))); }), "no layout");
}

}  // namespace
}  // namespace data
