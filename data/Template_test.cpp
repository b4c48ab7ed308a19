/*
 * Tests both template functions by example: which names count as fields, and what stays in the
 * text when a place is not filled.
 */
#include "data/Template.h"

#include <gtest/gtest.h>

namespace data {
namespace {

using V = std::vector<std::string>;

TEST(Template, Fields) {
    EXPECT_EQ(TemplateFields("Dear @Name@, see @Link@"), (V{"Name", "Link"}));
    EXPECT_TRUE(TemplateFields("mail me at a@b.c").empty());
    EXPECT_TRUE(TemplateFields("@").empty());
    // The split gives an empty piece between the two fields, which lets B open with its own '@'.
    EXPECT_EQ(TemplateFields("@A@@B@"), (V{"A", "B"}));
    EXPECT_EQ(TemplateFields("@A@B@C@"), (V{"A", "C"}));  // a closing '@' opens no field
    EXPECT_EQ(TemplateFields("@A@ and @A@"), (V{"A", "A"}));
    EXPECT_EQ(TemplateFields("@my field@"), V{"my field"});
    EXPECT_TRUE(TemplateFields("@1st@").empty());  // begins with a digit
    EXPECT_TRUE(TemplateFields("@ x@").empty());   // white space at an end
    EXPECT_TRUE(TemplateFields("@a,b@").empty());  // not a file ID
    // 41 bytes is one too many for a name, and the next check shows that 40 still fit.
    EXPECT_TRUE(TemplateFields("@" + std::string(41, 'x') + "@").empty());
    EXPECT_EQ(TemplateFields("@" + std::string(40, 'x') + "@"), V{std::string(40, 'x')});
}

TEST(Template, Set) {
    // In "@A@B@" filling A uses up the middle '@', so B stays as text and "1B@" comes out. In the
    // mail address case "b.c or " is in the map but ends in a blank, so it is no valid name.
    struct Case {
        const char* text;
        StringMap values;
        const char* want;
    } cases[] = {
        {"Dear @Name@!", {{"Name", "Ann"}}, "Dear Ann!"},
        {"Dear @Name@!", {}, "Dear @Name@!"},
        {"@@", {}, "@@"},
        {"a@@b", {{"", "-"}}, "a-b"},
        {"mail a@b.c or @X@", {{"X", "x"}, {"b.c or ", "no"}}, "mail a@b.c or x"},
        {"@A@@B@", {{"A", "1"}, {"B", "2"}}, "12"},
        {"@A@B@", {{"A", "1"}, {"B", "2"}}, "1B@"},
        {"@A@B@", {{"B", "2"}}, "@A2"},
        {"@Missing@ @Name@", {{"Name", "Ann"}}, "@Missing@ Ann"},
        {"end@", {{"", "x"}}, "end@"},
        {"", {}, ""},
        {"no fields", {{"x", "y"}}, "no fields"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetTemplate(c.text, c.values), c.want) << c.text;
}

}  // namespace
}  // namespace data
