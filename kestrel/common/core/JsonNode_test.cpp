/*
 * Reads JSON into nodes, writes it back and compares, then tries the accessors on nodes of several
 * kinds. The first test compares text, the second only number values, because writing may spell a
 * number differently.
 */
#include "kestrel/common/core/JsonNode.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(JsonNode, WritesBackWhatItRead) {
    // Members keep their order (also a repeated key), numbers their value.
    const std::string text =
        "{\n\t\"z\": 1,\n\t\"a\": [\n\t\ttrue,\n\t\tnull,\n\t\t-2.5,\n\t\t18446744073709551615,\n"
        "\t\t-9223372036854775808,\n\t\t\"t\\\"ab\\u003c\"\n\t],\n\t\"z\": {},\n\t\"e\": []\n}";
    JsonNode node;
    ASSERT_TRUE(data::FromJson(text, node));
    // Four members under three names, as "z" comes twice.
    EXPECT_EQ(node.MemberList().size(), 4u);
    EXPECT_EQ(node.MemberList()[2].first, "z");
    EXPECT_EQ(node.Find("z")->AsNumberText(), "1");  // the first of that name
    EXPECT_EQ(node.Find("a")->Items()[5].AsString(), "t\"ab<");
    auto written = data::ToJson(node);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, text);
}

TEST(JsonNode, NumbersKeepTheirValue) {
    for (const std::string in : {"1e3", "0.1", "-0", "2.50", "1E-7", "123456789012345678901"}) {
        JsonNode node;
        ASSERT_TRUE(data::FromJson(in, node)) << in;
        JsonNode again;
        ASSERT_TRUE(data::FromJson(*data::ToJson(node), again)) << in;
        // Both texts are parsed to doubles, so "2.50" and a shorter spelling of it count as equal.
        double a = 0, b = 0;
        ASSERT_TRUE(data::ParseJsonDouble(node.AsNumberText(), a));
        ASSERT_TRUE(data::ParseJsonDouble(again.AsNumberText(), b));
        EXPECT_EQ(a, b) << in << " written as " << again.AsNumberText();
    }
}

TEST(JsonNode, KindsAndAccessors) {
    JsonNode node;
    EXPECT_TRUE(node.IsNull());
    EXPECT_EQ(node.Find("x"), nullptr);
    // The node isn't const, so this call already makes it an empty array.
    EXPECT_TRUE(node.Items().empty());
    EXPECT_FALSE(node.AsBool());
    node.Items().push_back(JsonNode::Bool(true));  // becomes an array
    EXPECT_EQ(node.GetKind(), JsonNode::Kind::Array);
    EXPECT_TRUE(node.Items()[0].AsBool());
    EXPECT_EQ(*data::ToJson(JsonNode::Object()), "{}");
    EXPECT_EQ(*data::ToJson(JsonNode()), "null");
}

}  // namespace
}  // namespace kestrel
