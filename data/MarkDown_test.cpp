/*
 * Compares rendered markdown with the exact HTML expected, so a changed tag, entity or line end
 * shows up as a failure. Block rules are checked on whole pages built with Page from a list of
 * body lines, inline rules on the fragment MarkDownInline returns. Both sets are tables of named
 * cases run by one parameterized test each. The remaining tests cover the values a document
 * defines with @ lines, which a MarkDown object keeps from one rendering to the next, and the
 * helpers that split tags, find markers and recognise mail addresses.
 */
#include "data/MarkDown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/MarkDownHostile.h"
#include "data/markdown_page_test.h"

namespace data {
namespace {

using markdown_test::kEnd;
using markdown_test::kHead;
using markdown_test::Page;

// In this mode every source line ends in <br>, and a blank line gives a lone <br> where the
// default mode writes </p>. Markup and escaping still apply.
TEST(MarkDown, LinesKeptAsTyped) {
    MarkDown md;
    md.KeepLineBreaks(true);
    EXPECT_EQ(md.ToHTML("Dear Ann,\nthanks <3\n\n**Bob**"),
              Page({"Dear Ann,<br>", "thanks &lt;3<br>", "<br>", "<strong>Bob</strong><br>"}));
}

// Empty input counts as one blank line, so the body is a single </p>. The page is spelled out here
// rather than built with Page, which pins down the line ends as \r\n too.
TEST(MarkDown, EmptyTextIsOneBlankLine) {
    MarkDown md;
    EXPECT_EQ(md.ToHTML(""), kHead +
                                 "</p>\r\n"
                                 "</body></html>");
}

// One document and the body lines its page must have. The name becomes part of the test's name, so
// it must be unique within the suite and hold only letters, digits and underscores.
struct BlockCase {
    const char* name;
    std::string input;
    std::vector<std::string> body;
};

// Carries no state of its own; it exists to tie the test to its parameter type.
class MarkDownBlocks : public ::testing::TestWithParam<BlockCase> {};

// Each case gets a fresh MarkDown, because values outlive a rendering: the @x set by one case
// would otherwise fill the @x@ of another.
TEST_P(MarkDownBlocks, RendersPage) {
    MarkDown md;
    EXPECT_EQ(md.ToHTML(GetParam().input), Page(GetParam().body));
}

// Where a case looks odd, count its lines. A list or table still open at the end of the text stays
// open, so NestedBullets has no final </ul>, while a trailing newline adds a blank line that
// closes it, as in FormWithTwoAssignmentsAndMore. The line under a table header renders to nothing
// but keeps its place, hence the empty string in AlignedTable. A row of three cells under two
// columns is kept whole. A form is written once per round of values, so two @item lines give two
// bullets.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkDownBlocks,
    ::testing::Values(
        BlockCase{"Paragraphs", "first\n\nsecond", {"first", "</p>", "second"}},
        BlockCase{"CarriageReturnsAndTrailingBlanks", "a \t\r\n\r\nb", {"a", "</p>", "b"}},
        BlockCase{"NestedBullets",
                  "- a\n  - b\n- c",
                  {"<ul><li>a</li>", "<ul><li>b</li>", "</ul><li>c</li>"}},
        BlockCase{
            "NumberedThenBullet", "1. one\n- two", {"<ol><li>one</li>", "</ol><ul><li>two</li>"}},
        BlockCase{
            "NumberedWithParenthesisAndNoNumber", "3) x\n. y", {"<ol><li>x</li>", "<li>y</li>"}},
        BlockCase{"TableRowClosesList",
                  "- a\n| x | y |",
                  {"<ul><li>a</li>", "</ul><table><tbody><tr><td>x</td><td>y</td></tr>"}},
        BlockCase{"BlankLineClosesLists",
                  "- a\n  - b\n\nc",
                  {"<ul><li>a</li>", "<ul><li>b</li>", "</ul></ul></p>", "c"}},
        BlockCase{"ParagraphUnderItemStaysInList",
                  "- a\ntext\n- b",
                  {"<ul><li>a</li>", "text", "<li>b</li>"}},
        BlockCase{"UnderlinedLevelOne", "Title\n===", {"<h1>Title</h1>", "</p>"}},
        BlockCase{"UnderlinedLevelTwo", "Title\n-----", {"<h2>Title</h2>", "</p>"}},
        BlockCase{"HashHeadingTrailingHashes", "# Title ##", {"<h1>Title</h1>"}},
        BlockCase{"HashHeadingLevelSeven", "####### deep", {"<h7>deep</h7>"}},
        BlockCase{"HashWordIsNoHeading", "#hashtag here", {"#hashtag here"}},
        BlockCase{"LoneHashIsNoHeading", "#", {"#"}},
        BlockCase{"UnderlineBeforeBullet", "- item\n---", {"<h2>- item</h2>", "</p>"}},
        BlockCase{"Rules", "***\n___\n----", {"<hr />", "<hr />", "<hr />"}},
        BlockCase{"AlignedTable",
                  "| a | b |\n|:---|---:|\n| 1 | 2 |\n",
                  {"<table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>", "",
                   "<tr><td style=\"text-align:left\">1</td>"
                   "<td style=\"text-align:right\">2</td></tr>",
                   "</tbody></table></p>"}},
        BlockCase{"CenterAlignment",
                  "| a | b |\n|:---:|---|\n| 1 | 2 |",
                  {"<table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>", "",
                   "<tr><td style=\"text-align:center\">1</td>"
                   "<td style=\"text-align:center\">2</td></tr>"}},
        BlockCase{"RowOfOtherWidth",
                  "| a | b |\n|---|---|\n| 1 | 2 | 3 |",
                  {"<table><thead><tr><th>a</th><th>b</th></tr></thead><tbody>", "",
                   "<tr><td>1</td><td>2</td><td>3</td></tr>"}},
        BlockCase{"TableWithoutHeader",
                  "| *a* | b |\n| c | d |",
                  {"<table><tbody><tr><td><em>a</em></td><td>b</td></tr>",
                   "<tr><td>c</td><td>d</td></tr>"}},
        BlockCase{"IndentedCode", "  x < y", {"<pre><code>  x &lt; y</code></pre>"}},
        BlockCase{"IndentedCodeBlock",
                  "  a\n  b & c\nd",
                  {"<pre><code>  a", "  b &amp; c</code></pre>", "d"}},
        BlockCase{"IndentedLineInList", "- a\n  x < y", {"<ul><li>a</li>", "  x &lt; y"}},
        BlockCase{"FencedCode", "``` go\n<b>\n```", {"<pre><code>", "&lt;b&gt;", "</code></pre>"}},
        BlockCase{"TildeFence", "~~~\n'x'\n~~~~", {"<pre><code>", "&#39;x&#39;", "</code></pre>"}},
        BlockCase{"UnclosedFence", "``` go\n*text*", {"``` go", "<em>text</em>"}},
        BlockCase{"LineBreakMode",
                  ".\na\n\n- b\n\n- c",
                  {".<br>", "a<br>", "<br>", "<ul><li>b</li>", "<br>", "<li>c</li>"}},
        BlockCase{"HtmlBlockLosesIndentation",
                  "<div class=\"x\">\n    *inner*\n</div>",
                  {"<div class=\"x\">", "<em>inner</em>", "</div>"}},
        BlockCase{"MarkerFilledLater", "Say @greeting@\n@greeting Hello", {"Say Hello"}},
        BlockCase{"BlockValue",
                  "@greeting\nline one\nline *two*\n@end_greeting\n@greeting@",
                  {"line one", "line <em>two</em>"}},
        BlockCase{"BlockEndsAtLoneAt", "@x\na\n@\nb", {"b"}},
        BlockCase{"BlockEndsBeforeNextDirective", "@x\na\n@y\nb\n@x@ @y@", {}},
        BlockCase{"NestedBlockOfSameName", "@x\n@x\n@end_x\n@end_x\n[@x@]", {"[@x", "@end_x]"}},
        BlockCase{"MissingValueStays", "Hi @nobody@", {"Hi @nobody@"}},
        BlockCase{"MailAddressIsNoMarker", "Mail a@b.com", {"Mail a@b.com"}},
        BlockCase{
            "IndentedDirectiveOutsideListIsCode", "  @x 1", {"<pre><code>  @x 1</code></pre>"}},
        BlockCase{"FormWithTwoAssignments",
                  "@form\n- @item@\n@end_form\n@item apples\n@item pears",
                  {"<ul><li>apples</li>", "<li>pears</li>"}},
        BlockCase{"FormWithTwoAssignmentsAndMore",
                  "@form\n- @item@\n@end_form\n@item apples\n@item pears\n",
                  {"<ul><li>apples</li>", "<li>pears</li>", "</ul></p>"}},
        BlockCase{"FormWithHeaderBodyFooter",
                  "@form\nHead\n@form\n@a@ and @b@\n@end_form\nFoot\n@end_form\n"
                  "@a x\ntext\n@b y\n",
                  {"Head", "x and y", "Foot", "text", "Head", "x and y", "Foot", "</p>"}}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// Start and end lines of the same name are counted in pairs: the first @end_x closes the inner
// block and the second the outer one. The value is therefore the inner pair as plain text, its
// lines joined by \r\n.
TEST(MarkDown, NestedBlockValue) {
    MarkDown md;
    (void)md.ToHTML("@x\n@x\n@end_x\n@end_x");
    EXPECT_EQ(md.Fields().at("x"), "@x\r\n@end_x");
}

// The first call only defines the name and its page is dropped; the second must run on the same
// object, since the value lives there and not in the text.
TEST(MarkDown, ValuesOutliveTheRendering) {
    MarkDown md;
    (void)md.ToHTML("@name Ann");
    EXPECT_EQ(md.ToHTML("Dear @name@"), Page({"Dear Ann"}));
}

// Here x holds its own marker, and y and z hold each other's, so filling them in without a limit
// would never end. Only the end of the page is checked: the test requires that rendering finishes,
// not how far the markers are expanded.
TEST(MarkDown, ValueHoldingItsOwnMarkerEnds) {
    MarkDown md;
    const std::string page = md.ToHTML("@x @x@@x@ @x@\n@x@\n@y @z@\n@z @y@ @y@\n@y@");
    EXPECT_TRUE(page.ends_with(kEnd));
}

// The result can serve as an identifier: a blank becomes an underscore, while underscores already
// there are kept, doubled or trailing ones included.
TEST(MarkDown, VarIdKeepsUnderscores) {
    EXPECT_EQ(MarkDown::VarID("Letter head"), "Letter_head");
    EXPECT_EQ(MarkDown::VarID("rate__2"), "rate__2");
    EXPECT_EQ(MarkDown::VarID("x_"), "x_");
    // An empty name still gives one character, so the result is never empty here.
    EXPECT_EQ(MarkDown::VarID(""), "_");
    // A leading digit gets an underscore put before it.
    EXPECT_EQ(MarkDown::VarID("2024 report"), "_2024_report");
    // Long names are cut: of 150 letters 121 remain, so names that differ only after that point
    // give the same result.
    EXPECT_EQ(MarkDown::VarID(std::string(150, 'a')), std::string(121, 'a'));
}

// Names come in the order of the text with repeats kept, so x is listed twice. In "@y@@x@" the
// closing @ of y isn't also taken as the opening one of x.
TEST(MarkDown, FieldNames) {
    EXPECT_EQ(MarkDownFieldNames("a @x@ b @y@@x@"), (std::vector<std::string>{"x", "y", "x"}));
    // A single @ inside an address opens no marker.
    EXPECT_TRUE(MarkDownFieldNames("write to a@b.com").empty());
    // Blanks next to the @ signs keep the text between them from being a name.
    EXPECT_TRUE(MarkDownFieldNames("@ x @").empty());
}

// One line of text and the exact fragment it must give. As with BlockCase, the name ends up in the
// test's name.
struct InlineCase {
    const char* name;
    std::string input;
    std::string html;
};

// Binds the inline test to its own parameter type, so that its cases can't be mixed with the block
// cases.
class MarkDownInlineRules : public ::testing::TestWithParam<InlineCase> {};

// Calls the free function directly, so there is no page around the result and no stored value can
// influence it.
TEST_P(MarkDownInlineRules, Renders) {
    EXPECT_EQ(MarkDownInline(GetParam().input), GetParam().html);
}

// The character before a tilde decides its meaning: after a letter, as in H~2~O, it is a
// subscript, at the start or after a blank an underline. Strong takes the nearest pairs, so
// ***word*** leaves one asterisk inside and one behind. A link target ends at the first closing
// parenthesis, which is why javascript:alert(1) leaves a ")" after the link. In
// UrlInTextStaysUnescaped the & in the plain text and in the link's text stays as typed, while the
// one in href is escaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkDownInlineRules,
    ::testing::Values(
        InlineCase{"Blank", " \t ", " \t "},
        InlineCase{"Escaped", "a & 'b' \"c\" < d", "a &amp; &#39;b&#39; &#34;c&#34; &lt; d"},
        InlineCase{"SingleBackquote", "a`b", "a`b"},
        InlineCase{"CodeSpanKeepsTags", "x `<b>y</b>` z", "x <code><b>y</b></code> z"},
        InlineCase{"BlankInsideBackquotes", "a ` x` b", "a ` x` b"},
        InlineCase{"UnderscoresInWord", "snake_case_word", "snake<em>case</em>word"},
        InlineCase{"Strong", "**bold** and __too__",
                   "<strong>bold</strong> and <strong>too</strong>"},
        InlineCase{"ThreeAsterisks", "***word***", "<strong>*word</strong>*"},
        InlineCase{"Strike", "~~gone~~", "<s>gone</s>"},
        InlineCase{"Subscript", "H~2~O", "H<sub>2</sub>O"},
        InlineCase{"UnderlineAtStart", "~x~ y", "<u>x</u> y"},
        InlineCase{"UnderlineAfterBlank", "a ~x~", "a <u>x</u>"},
        InlineCase{"Superscript", "x^2^", "x<sup>2</sup>"},
        InlineCase{"EmphasisBlankInside", "a * b * c", "a * b * c"},
        InlineCase{"MailInAngles", "<john@example.com>",
                   "<a href=\"mailto:john@example.com\">john@example.com</a>"},
        InlineCase{"BareMailIsText", "john@example.com", "john@example.com"},
        InlineCase{"WebInAngles", "see <https://example.com/a>",
                   "see <a href=\"https://example.com/a\">https://example.com/a</a>"},
        InlineCase{"FtpBare", "get ftp://files.example.com/x.zip now",
                   "get <a href=\"ftp://files.example.com/x.zip\">ftp://files.example.com/x.zip</a>"
                   " now"},
        InlineCase{"FtpInAnglesStays", "<ftp://files.example.com>", "<ftp://files.example.com>"},
        InlineCase{"AnglesStay", "a <b c> d", "a <b c> d"},
        InlineCase{"LinkThenBareAddress", "[site](http://a.com) and http://b.com/x.",
                   "<a href=\"http://a.com\">site</a> and "
                   "<a href=\"http://b.com/x\">http://b.com/x</a>."},
        InlineCase{"Image", "see ![logo](img/logo.png)!",
                   "see <img src=\"img/logo.png\" alt=\"logo\"/>!"},
        InlineCase{"EmphasisCannotSpanTag", "x <b>bold *y*</b> *z*",
                   "x <b>bold <em>y</em></b> <em>z</em>"},
        InlineCase{"PreIsVerbatim", "<pre>*a* & b</pre> *c*", "<pre>*a* & b</pre> <em>c</em>"},
        InlineCase{"TagWithQuotedAttributes", "<a href='x' title=\"y z\">t</a>",
                   "<a href='x' title=\"y z\">t</a>"},
        InlineCase{"AttributeWithoutValueIsNoTag", "<input disabled>", "<input disabled>"},
        InlineCase{"UrlInTextStaysUnescaped", "a & http://x.org/?q=1&r=2, b",
                   "a & <a href=\"http://x.org/?q=1&amp;r=2\">http://x.org/?q=1&r=2</a>, b"},
        // Link targets that would run script are neutralised; attribute values are escaped.
        InlineCase{"JavascriptTarget", "[x](javascript:alert(1))", "<a href=\"#\">x</a>)"},
        InlineCase{"JavascriptAnyCaseAndLeadingBlank", "[x]( JaVaScRiPt:go)",
                   "<a href=\"#\">x</a>"},
        InlineCase{"JavascriptControlCharacters", "[x](\x01java\tscript:go)",
                   "<a href=\"#\">x</a>"},
        InlineCase{"VbscriptTarget", "[x](VBScript:go)", "<a href=\"#\">x</a>"},
        InlineCase{"DataTarget", "[x](data:text/html,hi)", "<a href=\"#\">x</a>"},
        InlineCase{"DataImage", "![x](data:image/svg+xml,hi)", "<img src=\"#\" alt=\"x\"/>"},
        InlineCase{"QuoteInTarget", "[x](a\"onclick=\"b)",
                   "<a href=\"a&#34;onclick=&#34;b\">x</a>"},
        InlineCase{"QuoteInAlt", "![a\"b](p.png)", "<img src=\"p.png\" alt=\"a&#34;b\"/>"},
        InlineCase{"OrdinaryRelativeTarget", "[notes](notes.md)", "<a href=\"notes.md\">notes</a>"},
        InlineCase{"RawHtmlStays", "<b onclick=\"x()\">y</b>", "<b onclick=\"x()\">y</b>"}),
    [](const ::testing::TestParamInfo<InlineCase>& info) { return std::string(info.param.name); });

// With both flags true, joining the pieces in order gives the input back.
TEST(MarkDown, SplitHtml) {
    const auto [pieces, tags] = StringSplitHtml("a<b>c</b>", true, true);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "<b>", "c", "</b>"}));
    // The flags run parallel to the pieces: entry i tells whether piece i is a tag, so both
    // vectors have the same length.
    EXPECT_EQ(tags, (std::vector<bool>{false, true, false, true}));
    // A false last argument drops the text between the tags and leaves the tags alone.
    const auto [only, flags] = StringSplitHtml("a<b>c</b>", true, false);
    EXPECT_EQ(only, (std::vector<std::string>{"<b>", "</b>"}));
    // An unquoted value may begin with a quote when the quoted reading can't end the tag.
    EXPECT_EQ(StringSplitHtml("<a b=\"x\"y>", true, false).first,
              (std::vector<std::string>{"<a b=\"x\"y>"}));
}

// The text must hold exactly one address, either bare or in angle brackets after a display name.
TEST(MarkDown, MailAddresses) {
    EXPECT_TRUE(IsMailAddress("john@example.com"));
    EXPECT_TRUE(IsMailAddress("John Doe <john@example.com>"));
    EXPECT_TRUE(IsMailAddress("\"Doe, John\" <john.doe@example.com>"));
    EXPECT_FALSE(IsMailAddress("john"));
    EXPECT_FALSE(IsMailAddress("a@b.com, c@d.com"));
    EXPECT_FALSE(IsMailAddress("a@@b.com"));
    // An angle bracket that is never closed rejects the whole text, though the address after it
    // would pass alone.
    EXPECT_FALSE(IsMailAddress("John <a@b.com"));
}

// A quoted value that never closes can't end its tag, so the opening "<" is text and gets escaped.
TEST(MarkDown, OpenQuotedValuesStayText) {
    EXPECT_EQ(MarkDownInline("<a href='<a href='"), "&lt;a href=&#39;&lt;a href=&#39;");
    // The failed tag doesn't swallow what follows: <i> and </i> are still recognised and stay
    // unescaped.
    EXPECT_EQ(MarkDownInline("<a b='x <i>y</i>"), "&lt;a b=&#39;x <i>y</i>");
}

// The 60 passed to FormRows isn't a number of rows: the text made for it fills the form three
// times, with rows 0 to 2. The list opens once and closes once, so the copies of the form join
// into one list.
TEST(MarkDown, FormFilledRowByRow) {
    MarkDown md;
    EXPECT_EQ(md.ToHTML(mdhostile::FormRows(60)),
              Page({"<ul><li>row 0</li>", "<li>row 1</li>", "<li>row 2</li>", "</ul></p>"}));
}

// Lines that an HTML block takes the indentation from can become directives and end lines.
TEST(MarkDown, HtmlBlockLinesBecomeDirectives) {
    MarkDown md;
    // Outside a list or HTML block "  @x" would be indented code. Within the div it loses its
    // blanks and opens a block, so its three lines leave nothing between the tags and the last
    // line yields the value a.
    EXPECT_EQ(md.ToHTML("<div>\n  @x\n  a\n  @end_x\n</div>\n@x@"), Page({"<div>", "</div>", "a"}));
}

// A line waits for the values of its first 32 missing names; markers beyond stay as written.
TEST(MarkDown, LineWaitsForAFewLateValues) {
    std::string line, values, filled;
    // Forty names exceed the limit by eight, so both outcomes occur in one line: n0 to n31 are
    // filled, n32 to n39 stay as markers.
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        line += "@n" + n + "@ ";
        // Each assignment starts with a newline, which puts all of them on lines below the
        // markers. Every name is thus still missing when its marker is read.
        values += "\n@n" + n + " v" + n;
        filled += i < 32 ? "v" + n + " " : "@n" + n + "@ ";
    }
    // The rendered line loses its trailing blank, so the expected text must lose it too.
    filled.pop_back();
    MarkDown md;
    EXPECT_EQ(md.ToHTML(line + values), Page({filled}));
}

// With two start lines and one end line, the end pairs with the inner start. The value is just
// "a", and the unmatched outer @x leaves no trace on the page.
TEST(MarkDown, BlocksOpenedMoreOftenThanClosed) {
    MarkDown md;
    EXPECT_EQ(md.ToHTML("@x\n@x\na\n@end_x\n[@x@]"), Page({"[a]"}));
    // The stored value is checked as well as the page, to show that no start line slipped into it.
    EXPECT_EQ(md.Fields().at("x"), "a");
}

}  // namespace
}  // namespace data
