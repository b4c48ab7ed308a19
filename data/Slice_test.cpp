/*
 * Checks slicing on small buffers whose separator positions can be counted by hand. Beyond the
 * text of each slice, the tests compare data pointers with the buffer to show that views share its
 * bytes. Index and range limits are tried on both sides.
 */
#include "data/Slice.h"

#include <gtest/gtest.h>

namespace data {
namespace {

using V = std::vector<std::string>;

TEST(Slice, Lines) {
    const std::string buffer = "one\r\ntwo\r\nthree";
    const Sliced s = Slice(buffer, '\n');
    EXPECT_EQ(s.Slices(), 3u);
    // Each carriage return counts as a byte of its line, so the line feeds stand at 4 and 9.
    EXPECT_EQ(s.pos, (std::vector<std::size_t>{4, 9}));
    EXPECT_EQ(s.String(0), "one");
    EXPECT_EQ(s.String(1), "two");
    EXPECT_EQ(s.String(2), "three");
    EXPECT_EQ(s.String(99), "three");
    EXPECT_EQ(s.String(-1), "three");
    EXPECT_EQ(s.Slice(1), "two\r");
    EXPECT_EQ(s.Slice(1).data(), buffer.data() + 5);  // shared, not copied
    EXPECT_EQ(s.FromTo(1), (std::pair<std::size_t, std::size_t>{5, 9}));
    EXPECT_EQ(s.ListStrings(), (V{"one", "two", "three"}));
}

TEST(Slice, EdgeBuffers) {
    EXPECT_EQ(Slice("", '\n').Slices(), 0u);
    EXPECT_TRUE(Slice("", '\n').ListStrings().empty());
    EXPECT_EQ(Slice("abc", '\n').Slices(), 1u);
    EXPECT_EQ(Slice("abc", '\n').String(5), "abc");
    // A separator at the very end still opens one more slice, which is empty.
    EXPECT_EQ(Slice("a\n", '\n').ListStrings(), (V{"a", ""}));
    EXPECT_EQ(Slice("\n", '\n').ListStrings(), (V{"", ""}));
    EXPECT_EQ(Slice("x\r\r", '\n').String(0), "x\r");  // one carriage return only
}

TEST(Slice, Unquoted) {
    const Sliced s = SliceUnquoted("text/plain; name=\"a;b\"; x='c;d';y", ';');
    EXPECT_EQ(s.ListStrings(), (V{"text/plain", " name=\"a;b\"", " x='c;d'", "y"}));
    EXPECT_EQ(SliceUnquoted("a\"b;c", ';').Slices(), 1u);  // an unclosed quote never closes
    // The single quote at 3 is plain text within the double quotes, so the separator at 4 is
    // skipped and only the one at 7 cuts.
    EXPECT_EQ(SliceUnquoted("a\"b';c\";d", ';').ListStrings(), (V{"a\"b';c\"", "d"}));
}

TEST(Slice, SubSlice) {
    const std::string buffer = "l0\nl1\nl2\nl3\nl4";
    const Sliced s = Slice(buffer, '\n');
    auto sub = s.SubSlice(1, 3);
    ASSERT_TRUE(sub.has_value());
    EXPECT_EQ(sub->value, "l1\nl2");
    // The range starts at byte 3, so the separator at 5 in the buffer becomes 2 in the sub-view.
    EXPECT_EQ(sub->pos, std::vector<std::size_t>{2});
    EXPECT_EQ(sub->value.data(), buffer.data() + 3);
    EXPECT_EQ(sub->ListStrings(), (V{"l1", "l2"}));
    EXPECT_FALSE(s.SubSlice(2, 2).has_value());
    EXPECT_FALSE(s.SubSlice(3, 2).has_value());
    EXPECT_FALSE(s.SubSlice(0, -1).has_value());
    // Four separators make slices 0 to 4, so 5 is the first start beyond the end.
    EXPECT_FALSE(s.SubSlice(5, 9).has_value());
    EXPECT_FALSE(s.SubSlice(0, 0).has_value());
    EXPECT_EQ(s.SubSlice(0, 1)->value, "l0");
    EXPECT_EQ(s.SubSlice(4, 5)->value, "l4");
    // An end past the last slice is cut down to the end of the buffer, whereas a start past it is
    // refused.
    EXPECT_EQ(s.SubSlice(3, 99)->ListStrings(), (V{"l3", "l4"}));
    EXPECT_EQ(s.SubSlice(0, 99)->value, buffer);
    // A slice range of one empty line holds no byte.
    EXPECT_FALSE(Slice("a\n\nb", '\n').SubSlice(1, 2).has_value());
}

}  // namespace
}  // namespace data
