/*
 * Runs whole documents through the reader and compares what comes out, flattened into a single
 * string, with the expected text. Accepted documents must match exactly; for refused ones, part of
 * the error message is enough. Both groups run with small and large blocks, because where a block
 * ends must not change the result. The remaining tests set each limit low, read a long document
 * from a callback source, make a source fail, and check line numbers once earlier blocks have gone
 * by.
 */
#include "data/XmlReader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace data {
namespace {

// The events of a whole document as one line: "<a k=v>", "'text'", "</a>"; or "error: <text>".
std::string XmlTrace(XmlReader reader) {
    // Events are joined without separators, and attribute values are printed unquoted, so `<a
    // v="1"/>` gives `<a v=1></a>`. Events read before an error stay in front of it in the result.
    std::string trace;
    for (;;) {
        auto event = reader.Next();
        if (!event) return trace + "error: " + event.error().Text();
        switch (*event) {
            case XmlEvent::StartElement:
                trace += "<" + reader.Name();
                for (const auto& attribute : reader.Attributes())
                    trace += " " + attribute.Name + "=" + attribute.Value;
                trace += ">";
                break;
            case XmlEvent::EndElement:
                trace += "</" + reader.Name() + ">";
                break;
            case XmlEvent::Text:
                trace += "'" + reader.Text() + "'";
                break;
            case XmlEvent::End:
                return trace;
        }
    }
}

// The reader only refers to the text, so the text must outlive it; here the reader is used up
// before the call returns.
std::string XmlTraceOf(std::string_view text, XmlLimits limits = {}) {
    return XmlTrace(XmlReader::OfText(text, limits));
}

// Holds views only, so whatever a row points to must last as long as the tests; string literals
// do.
struct XmlCase {
    std::string_view name;
    std::string_view input;
    std::string_view trace;
};

// Expected traces are in UTF-8 whatever the input encoding: the byte E9 of the ISO-8859-1 row
// comes out as C3 A9. In the line-end row, CR LF counts as one break, so "1\r\n2" becomes "1 2"
// with a single blank.
const XmlCase kWellFormed[] = {
    {"elements and attributes", R"(<tv a="1" b='two'><channel id="x"/></tv>)",
     "<tv a=1 b=two><channel id=x></channel></tv>"},
    {"text between elements", "<a> x <b>y</b>\n</a>", "<a>' x '<b>'y'</b>'\n'</a>"},
    {"five entities", "<a t=\"&lt;&gt;&amp;&apos;&quot;\">&lt;&gt;&amp;&apos;&quot;</a>",
     "<a t=<>&'\">'<>&'\"'</a>"},
    {"numeric references", "<a>&#65;&#x42;&#233;&#x1F600;</a>",
     "<a>'AB\xC3\xA9\xF0\x9F\x98\x80'</a>"},
    {"CDATA holds markup as it is", "<a><![CDATA[<b>&amp; ]] ]>]]></a>", "<a>'<b>&amp; ]] ]>'</a>"},
    {"comments and instructions pass unseen",
     "<?xml version=\"1.0\"?><!-- c > -- --><?pi x?>"
     "<a><!-- <b> --><?x <b>?>t</a><!-- end -->",
     "<a>'t'</a>"},
    {"declared UTF-8 with a byte-order mark",
     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA9</a>", "<a>'\xC3\xA9'</a>"},
    {"declared ISO-8859-1",
     "<?xml version='1.0' encoding='ISO-8859-1'?><a n=\"\xE9\">\xE9t\xE9</a>",
     "<a n=\xC3\xA9>'\xC3\xA9t\xC3\xA9'</a>"},
    {"a DOCTYPE is passed over with its declarations",
     "<!DOCTYPE tv SYSTEM \"http://127.0.0.1:9/xmltv.dtd\" [<!ENTITY e \"a > ] b\">"
     "<!-- ] > --><!ENTITY f SYSTEM \"file:///etc/passwd\">]><tv>x</tv>",
     "<tv>'x'</tv>"},
    {"line ends become line feeds, in values blanks", "<a v=\"1\r\n2\t3\n4\">x\r\ny\rz</a>",
     "<a v=1 2 3 4>'x\ny\nz'</a>"},
    {"blanks around the equals sign and in the end tag", "<a  v = \"1\" ></a >", "<a v=1></a>"},
    {"an empty element with a blank", "<a><b /></a>", "<a><b></b></a>"},
    {"white space around the root", " \n<a/>\n ", "<a></a>"},
    {"a greater-than inside a value", "<a v=\"x>y\">t</a>", "<a v=x>y>'t'</a>"},
};

class XmlReaderWellFormed : public ::testing::TestWithParam<XmlCase> {};

TEST_P(XmlReaderWellFormed, GivesTheEventsInAnyBlockSize) {
    const XmlCase& c = GetParam();
    // Blocks of 16 end at bytes 16, 32, 48 and blocks of 17 at 17, 34, 51, so markup and
    // references are cut at different places. The last size takes each of these inputs in one
    // block and serves as the uncut case.
    for (const std::size_t block : {std::size_t{16}, std::size_t{17}, std::size_t{1} << 16}) {
        XmlLimits limits;
        limits.blockSize = block;
        EXPECT_EQ(XmlTraceOf(c.input, limits), c.trace) << c.name << ", blocks of " << block;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, XmlReaderWellFormed, ::testing::ValuesIn(kWellFormed));

// Must be defined before kRefused, which keeps a view of it: objects in one source file are
// initialised in order. The name of 400 bytes is over the default maxNameLength of 256 but far
// below maxTagLength, and the row expects the refusal for tag length.
const std::string kLongEndTag = "<a></" + std::string(400, 'b') + ">";

struct XmlRefusal {
    std::string_view name;
    std::string_view input;
    std::string_view error;  // a part of the error text
};

// A view built from a plain literal ends at its first NUL, so the row for UTF-16 without a mark
// gives its length, 8, explicitly.
const XmlRefusal kRefused[] = {
    {"an entity the DOCTYPE declares is never expanded",
     "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
     "<lolz>&lol2;</lolz>",
     "the entity &lol2; is unknown"},
    {"an entity in an attribute", "<a v=\"&ext;\"/>", "the entity &ext; is unknown"},
    {"another encoding", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a/>",
     "the encoding \"windows-1251\" is not supported"},
    {"UTF-16 with a byte-order mark", "\xFF\xFE<\0a\0/\0>\0", "UTF-16 documents are not supported"},
    {"UTF-16 without one", std::string_view("<\0a\0/\0>\0", 8), "UTF-16 documents"},
    {"bytes that are not UTF-8", "<a>\xE9t\xE9</a>", "not UTF-8"},
    {"an overlong sequence", "<a>\xC0\xAF</a>", "not UTF-8"},
    {"an encoded surrogate", "<a>\xED\xA0\x80</a>", "not UTF-8"},
    {"a control character", std::string_view("<a>\x01</a>"), "control character"},
    {"an end tag closing another element", "<a><b></a></b>", "line 1: </a> closes <b>"},
    {"input ending inside the root", "<a>\n<b>\n", "line 3: the input ends inside <b>"},
    {"no element at all", "<!-- only -->", "the document has no element"},
    {"text outside the root", "x<a/>", "text outside the root element"},
    {"text after the root", "<a/>x", "text outside the root element"},
    {"two roots", "<a/><b/>", "a second root element"},
    {"a repeated attribute", "<a v='1' v='2'/>", "the attribute v is repeated"},
    {"an unquoted value", "<a v=1/>", "is not quoted"},
    {"attributes run together", "<a v='1'w='2'/>", "run together"},
    {"a value without its name", "<a ='1'/>", "a name is missing"},
    {"no character", "<a>&#0;</a>", "&#0; is no character"},
    {"a surrogate reference", "<a>&#xD800;</a>", "is no character"},
    {"a reference beyond Unicode", "<a>&#x11000000000000000041;</a>", "starts no reference"},
    {"an upper-case X", "<a>&#X43;</a>", "&#X43; is no character"},
    {"beyond Unicode", "<a>&#x110000;</a>", "&#x110000; is no character"},
    {"a bare ampersand", "<a>fish & chips</a>", "\"&\" starts no reference"},
    {"a less-than in a value", "<a v='<'/>", "\"<\" in an attribute value"},
    {"an unclosed comment", "<a><!-- x", "ends inside a comment"},
    {"an unclosed CDATA section", "<a><![CDATA[x", "ends inside a CDATA section"},
    {"an unclosed DOCTYPE", "<!DOCTYPE a [ <!ENTITY x \"]>\"", "ends inside the DOCTYPE"},
    {"a DOCTYPE inside the document", "<a><!DOCTYPE a></a>", "unexpected markup"},
    {"an end tag with nothing open", "</a>", "</a> closes no element"},
    // Regression: a long end tag that arrived in one block was read whole, in small blocks it
    // was refused as too long.
    {"a long end tag", kLongEndTag, "a tag is too long"},
    {"a name that starts with a digit", "<1a/>", "\"1a\" is no name"},
};

class XmlReaderRefuses : public ::testing::TestWithParam<XmlRefusal> {};

TEST_P(XmlReaderRefuses, WithAClearError) {
    const XmlRefusal& c = GetParam();
    // A refusal has to read the same whether the faulty markup arrives whole or in pieces of 16
    // bytes.
    for (const std::size_t block : {std::size_t{16}, std::size_t{1} << 16}) {
        XmlLimits limits;
        limits.blockSize = block;
        const std::string trace = XmlTraceOf(c.input, limits);
        // Errors about the document carry a line number, unlike a failure of the source, which the
        // stream test below expects as "read XML: ...". Searching rather than comparing lets
        // events precede the error, as in `<a><b></a></b>`, where two starts come first.
        EXPECT_NE(trace.find("error: XML line"), std::string::npos) << c.name << ": " << trace;
        EXPECT_NE(trace.find(c.error), std::string::npos) << c.name << ": " << trace;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, XmlReaderRefuses, ::testing::ValuesIn(kRefused));

// Depth, name length, attribute count and text length are tried exactly at the limit and just
// above it: three open elements pass and four fail, ten bytes of text pass and eleven fail. The
// row with three attributes is 22 bytes long, below the tag limit of 40, so only the attribute
// count can refuse it. Blocks of 16 are shorter than the tag limit, so an overlong tag has to be
// noticed across several reads.
TEST(XmlReaderLimits, BoundDepthNamesAttributesTagsAndTexts) {
    XmlLimits limits;
    limits.maxDepth = 3;
    limits.maxNameLength = 8;
    limits.maxAttributes = 2;
    limits.maxTagLength = 40;
    limits.maxTextLength = 10;
    limits.blockSize = 16;
    // The inputs are strings rather than views because some are put together at run time and need
    // an owner.
    const struct {
        std::string input;
        std::string_view error;  // empty when the document passes
    } cases[] = {
        {"<a><b><c/></b></a>", ""},
        {"<a><b><c><d/></c></b></a>", "nested too deeply"},
        {"<abcdefgh/>", ""},
        {"<abcdefghi/>", "a name is too long"},
        {"<a x='1' y='2'/>", ""},
        {"<a x='1' y='2' z='3'/>", "too many attributes"},
        {"<a x='" + std::string(40, 'v') + "'/>", "a tag is too long"},
        {"<a>0123456789</a>", ""},
        {"<a>0123456789x</a>", "a text is too long"},
        {"<a>" + std::string(100, 'x') + "</a>", "a text is too long"},
        {"<a><![CDATA[" + std::string(100, 'x') + "]]></a>", "a text is too long"},
        {"<a>&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;</a>", "a text is too long"},
        {std::string(100, '<'), "a tag is too long"},
    };
    for (const auto& c : cases) {
        const std::string trace = XmlTraceOf(c.input, limits);
        if (c.error.empty()) {
            // Only the absence of an error is checked here; none of the inputs contains the word
            // "error" itself.
            EXPECT_EQ(trace.find("error"), std::string::npos) << c.input << ": " << trace;
        } else {
            EXPECT_NE(trace.find(c.error), std::string::npos) << c.input << ": " << trace;
        }
    }
}

TEST(XmlReaderStream, ReadsALongDocumentInBlocksAndKeepsTheFirstError) {
    // A document far larger than a block, handed over one block at a time, then a source that
    // fails: the reader keeps reporting that failure.
    std::string document = "<tv>";
    // Numbering the elements lets the loop below notice a lost, repeated or reordered one. The
    // document grows to about 259,000 bytes, which takes at least 64 reads of 4096.
    for (int i = 0; i < 5000; ++i)
        document += "<programme start=\"" + std::to_string(i) + "\"><title>T</title></programme>";
    document += "</tv>";
    std::size_t offset = 0;
    std::size_t largestAsk = 0;
    XmlReader reader(
        [&](char* into, std::size_t size) -> Result<std::size_t> {
            largestAsk = std::max(largestAsk, size);
            // Once everything has been handed over, offset equals the document's size, n is 0, and
            // that tells the reader the input has ended.
            const std::size_t n = std::min(size, document.size() - offset);
            std::copy_n(document.data() + offset, n, into);
            offset += n;
            return n;
        },
        XmlLimits{.blockSize = 4096});
    int programmes = 0;
    for (;;) {
        auto event = reader.Next();
        // Leaving the test here matters: an error is returned again by every later call, so the
        // loop would never reach End.
        ASSERT_TRUE(event) << event.error().Text();
        if (*event == XmlEvent::End) break;
        if (*event == XmlEvent::StartElement && reader.Name() == "programme") {
            EXPECT_EQ(reader.Attribute("start"), std::to_string(programmes));
            // The root and the programme itself are open at this point, hence 2.
            EXPECT_EQ(reader.Depth(), 2);
            ++programmes;
        }
    }
    EXPECT_EQ(programmes, 5000);
    // The largest request equals the configured block size, so the reader did not ask for the long
    // document in bigger pieces.
    EXPECT_EQ(largestAsk, 4096u);

    XmlReader failing([](char*, std::size_t) -> Result<std::size_t> { return Fail("disk gone"); });
    auto first = failing.Next();
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().Text(), "read XML: disk gone");
    // The second call must give the stored failure again, word for word, rather than end the
    // document or succeed.
    auto again = failing.Next();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().Text(), "read XML: disk gone");
}

TEST(XmlReaderStream, CountsLinesAcrossBlocksInItsErrors) {
    std::string document = "<a>";
    for (int i = 0; i < 999; ++i)
        document += "<b>x</b>\n";
    document += "</c>";
    const std::string trace = XmlTraceOf(document, XmlLimits{.blockSize = 64});
    // A failure prints only the last 80 characters, where the error stands, since the trace holds
    // thousands of events.
    EXPECT_NE(trace.find("error: XML line 1000: </c> closes <a>"), std::string::npos)
        << trace.substr(trace.size() - 80);
}

}  // namespace
}  // namespace data
