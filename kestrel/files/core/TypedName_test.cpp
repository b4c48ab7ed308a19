/*
 * Tries CheckTypedName on names it must refuse, each with a message, and on unusual ones it must
 * take.
 */
#include "kestrel/files/core/TypedName.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(TypedName, RefusesNamesThatLeaveTheFolder) {
    for (const char* name : {"..\\x", "../x", "a\\b", "a/b", "C:x", "a*", "a?", "a\"b", "<a", "a>",
                             "a|b", ".", "..", "name.", "name ", "", "a\tb", "a\x7f"}) {
        auto status = CheckTypedName(name);
        EXPECT_FALSE(status) << name;
        if (!status) {
            EXPECT_FALSE(status.error().Message().empty());
        }
    }
    // Dots in front or inside pass, and so do inner blanks and letters beyond ASCII.
    for (const char* name : {"x", "2024 Invoices", ".hidden", "a.b", "Élan", "a..b"})
        EXPECT_TRUE(CheckTypedName(name)) << name;
}

}  // namespace
}  // namespace kestrel
