/*
 * Pins down the results of the markup helpers, above all for text that doesn't fit: missing
 * images, URLs without a host, unclosed quotes, attributes without a value. Each test calls free
 * functions on literals, so the order of the tests doesn't matter.
 */
#include "data/Markup.h"

#include <gtest/gtest.h>

namespace data {
namespace {

using V = std::vector<std::string>;

TEST(Markup, HtmlSplitImgSrc) {
    EXPECT_EQ(HtmlSplitImgSrc("<p>no image</p>", true), V{"<p>no image</p>"});
    EXPECT_TRUE(HtmlSplitImgSrc("<p>no image</p>", false).empty());
    // Empty text gives no pieces at all, not one empty piece.
    EXPECT_TRUE(HtmlSplitImgSrc("", true).empty());

    // HTML and sources alternate, so sources sit at the odd indexes and can be exchanged before
    // joining.
    const auto pieces = HtmlSplitImgSrc("x<img alt=1 src='a.png'>y", true);
    EXPECT_EQ(pieces, (V{"x<img alt=1 src=\"", "a.png", "\">y"}));
    EXPECT_EQ(pieces.Join(""), "x<img alt=1 src=\"a.png\">y");  // requoted in double quotes

    // The second source is bare and ends at ">", which stays in the HTML that follows.
    const std::string two = "<img src=\"a.png\"> and <img class=c src=b.gif>!";
    EXPECT_EQ(HtmlSplitImgSrc(two, false), (V{"a.png", "b.gif"}));
    EXPECT_EQ(HtmlSplitImgSrc(two, true),
              (V{"<img src=\"", "a.png", "\"> and <img class=c src=\"", "b.gif", "\">!"}));
    // Upper case, or anything but one blank after "<img", is not found.
    EXPECT_TRUE(HtmlSplitImgSrc("<IMG src=a.png>", false).empty());
    EXPECT_TRUE(HtmlSplitImgSrc("<img\tsrc=a.png>", false).empty());
}

TEST(Markup, HtmlSplitURL) {
    struct Case {
        const char* url;
        URLParts want;
    } cases[] = {
        {"https://H/a/b/c.html?x=1", {"https", "H", "a/b", "c.html", "x=1"}},
        {"dir/sub/file.txt", {"", "", "dir/sub", "file.txt", ""}},
        {"https://H", {"https", "", "", "//H", ""}},
        {"file.txt", {"", "", "", "file.txt", ""}},
        {"http://H/f?a=1?b", {"http", "H", "", "f", "a=1?b"}},
        {"/x", {"", "", "", "/x", ""}},
    };
    // The parts are compared one by one because URLParts defines no equality; the URL is printed
    // to identify the failing case.
    for (const auto& c : cases) {
        const URLParts got = HtmlSplitURL(c.url);
        EXPECT_EQ(got.protocol, c.want.protocol) << c.url;
        EXPECT_EQ(got.domain, c.want.domain) << c.url;
        EXPECT_EQ(got.path, c.want.path) << c.url;
        EXPECT_EQ(got.file, c.want.file) << c.url;
        EXPECT_EQ(got.arguments, c.want.arguments) << c.url;
    }
}

TEST(Markup, XmlTagNameAndValue) {
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(XmlTagName("  href=\"x\""), (P{"href", "\"x\""}));
    // A word without "=" is no name, and the text comes back with its leading blank.
    EXPECT_EQ(XmlTagName(" hidden id=2"), (P{"", " hidden id=2"}));
    EXPECT_EQ(XmlTagName(""), (P{"", ""}));
    EXPECT_EQ(XmlTagValue(" \"a b\" rest"), (P{"a b", " rest"}));
    EXPECT_EQ(XmlTagValue("'x'>"), (P{"x", ">"}));
    EXPECT_EQ(XmlTagValue("bare>more"), (P{"bare", ">more"}));
    EXPECT_EQ(XmlTagValue("bare next"), (P{"bare", " next"}));
    EXPECT_EQ(XmlTagValue("\"abc"), (P{"\"abc", ""}));  // unclosed quote
    EXPECT_EQ(XmlTagValue(" end"), (P{" end", ""}));    // no end byte
    // Blanks alone give two empty strings, unlike " end", which comes back whole.
    EXPECT_EQ(XmlTagValue("   "), (P{"", ""}));
}

TEST(Markup, XmlTagValues) {
    EXPECT_EQ(XmlTagValues("<a href=\"x\" title=y>"), (StringMap{{"href", "x"}, {"title", "y"}}));
    EXPECT_TRUE(XmlTagValues("<br>").empty());
    // The list stops at "hidden", so id is never reached.
    EXPECT_EQ(XmlTagValues("name=1 hidden id=2"), (StringMap{{"name", "1"}}));
    EXPECT_EQ(XmlTagValues("a=1 a=2"), (StringMap{{"a", "2"}}));
    // The closing slash isn't a name either, and ends the list.
    EXPECT_EQ(XmlTagValues("<img src=a.png />"), (StringMap{{"src", "a.png"}}));
    EXPECT_TRUE(XmlTagValues("<x=1>").empty());  // a tag without a blank yields no attribute
    // Texts of up to two characters are turned away before any parsing.
    EXPECT_TRUE(XmlTagValues("a=").empty());
}

}  // namespace
}  // namespace data
