// The program's pseudo-random identifiers, whose generator is seeded from the clocks.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "data/Strings.h"

namespace data {
namespace {

TEST(Strings, UniqueStringDrawsFromTheAlphabet) {
    const std::string id = UniqueID();
    ASSERT_EQ(id.size(), 20u);
    for (const char ch : id)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)));
    EXPECT_NE(UniqueID(), id);
    EXPECT_EQ(UniqueString(5, "x"), "xxxxx");
    EXPECT_EQ(UniqueString(0, "abc"), "");
    EXPECT_EQ(UniqueString(3, ""), "");
}

}  // namespace
}  // namespace data
