/*
 * Checks the version order through its entry point alone, with one table row per rule.
 */
#include "data/Version.h"

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(Version, Compare) {
    struct Case {
        const char* first;
        const char* second;
        int result;
    };
    // The row "1-2" shows that the separator does not count, "10" against "9" that the longer
    // number wins, and the rows with an empty text that it is newest from either side. For "b" and
    // "A" the lengths are equal, so the plain byte values decide, 98 against 65.
    for (const Case& c : std::initializer_list<Case>{{"1.2", "1.2", 0},
                                                     {"1.2", "1-2", 0},
                                                     {"1.2", "1.2.0", -1},
                                                     {"10", "9", 1},
                                                     {"1.9", "1.10", -1},
                                                     {"", "1", 1},
                                                     {"1", "", -1},
                                                     {"20240301120000", "20240101120000", 1},
                                                     {"b", "A", 1}}) {
        EXPECT_EQ(CompareVersion(c.first, c.second), c.result) << c.first << " " << c.second;
    }
}

}  // namespace
}  // namespace data
