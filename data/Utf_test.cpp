/*
 * Checks the conversions in both directions, with valid text that must come back unchanged and
 * with broken text that must come back repaired. The expected strings also fix how many
 * replacement characters a broken sequence yields.
 */
#include "data/Utf.h"

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(Utf, RoundTripsThroughUtf16) {
    // The samples hold sequences of one to four bytes, and the empty string.
    for (std::string text : {"", "plain", "h\xC3\xA9llo\xE2\x82\xAC", "\xF0\x9F\x98\x80 smile"}) {
        EXPECT_EQ(Utf8(Utf16(text)), text);
        EXPECT_EQ(Utf8(Wide(text)), text);
    }
    EXPECT_EQ(Utf16("\xF0\x9F\x98\x80").size(), 2u);  // one surrogate pair
}

// Decoding resumes one byte after a failure, so the three bytes of an encoded surrogate give three
// replacement characters, not one.
TEST(Utf, ReplacesInvalidInput) {
    struct Case {
        std::string input, expected;
    };
    // The literals are split after the hex escape because a following b would be read as another
    // hex digit.
    const Case cases[] = {
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                                                     // stray byte
        {"\xC3", "\xEF\xBF\xBD"},                                  // truncated sequence
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong form
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // > U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidUtf8(c.input), c.expected) << c.input;
        EXPECT_FALSE(IsValidUtf8(c.input));
        EXPECT_EQ(Utf8(Utf16(c.input)), c.expected);
    }
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));  // an actual U+FFFD is valid text
}

TEST(Utf, LoneSurrogatesBecomeReplacementChars) {
    const std::u16string lone = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    EXPECT_EQ(Utf8(lone),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace data
