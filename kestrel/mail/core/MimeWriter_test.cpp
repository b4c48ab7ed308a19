/*
 * Checks outgoing messages from both ends: the exact lines and encodings the writer produces, and
 * the files the reader gets back from a message built by it. Drafts are set up in memory, apart
 * from the one test that reads a folder on disk. Header tests compare lists of lines, so an extra
 * line fails as surely as a wrong one. The reply tests follow a quotation from the original mail
 * to the block or text it becomes, and on to its place in the page or in the draft's files.
 */
#include "kestrel/mail/core/MimeWriter.h"

#include <gtest/gtest.h>

#include "data/FileOps.h"
#include "data/Strings.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/Mime.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

// Splits at CR LF pairs; a lone CR or LF stays inside its line. What follows the last pair is
// added too, so an empty text gives one empty line and a text ending in CR LF gives an empty last
// line.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find("\r\n", start);
        lines.emplace_back(
            text.substr(start, at == std::string_view::npos ? text.npos : at - start));
        if (at == std::string_view::npos) return lines;
        start = at + 2;
    }
}

using testing::Contact;

// The text holds what quoted-printable has to escape: non-ASCII bytes, an equals sign and a blank
// at the end. MIME.txt stands before the photo, so leaving it out shifts the photo's index.
std::vector<DraftFile> Draft() {
    std::string photo;
    // i * 7 cut to a byte runs through all 256 values before it repeats, since 7 and 256 share no
    // factor, so the photo includes zero, CR and LF bytes.
    for (int i = 0; i < 1000; ++i)
        photo += static_cast<char>(i * 7);
    return {{"email", "txt", "Hello caf\xC3\xA9 = 1\r\nsecond line "},
            {"email", "html", "<p>Hello</p>"},
            {"MIME", "txt", "never sent"},
            {"photo", "jpg", photo}};
}

TEST(MimeWriter, DraftFilesBecomeOneAlternativeBodyThatReadsBack) {
    const std::vector<DraftFile> files = Draft();
    const std::vector<std::string> lines = MimeFiles(files);
    ASSERT_GE(lines.size(), 3u);
    const std::string& type = lines[1];
    const std::size_t open = type.find("boundary=\"|");
    ASSERT_NE(open, std::string::npos);
    // The ten characters up to and including the opening quote are skipped; the 22 taken are a
    // bar, the 20 drawn characters and a bar.
    const std::string boundary = type.substr(open + 10, 22);
    EXPECT_EQ(boundary.front(), '|');
    EXPECT_EQ(boundary.back(), '|');
    EXPECT_EQ(type, "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"");
    std::vector<std::string> types;
    for (const std::string& line : lines) {
        // The message's own type line starts like those of the parts, so it is told apart by its
        // address.
        if (line.starts_with("Content-Type: ") && &line != &lines[1]) types.push_back(line);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"Content-Type: text/plain; charset=utf-8",
                                               "Content-Type: text/html; charset=utf-8",
                                               "Content-Type: image/jpg; name=\"photo.jpg\""}));
    EXPECT_EQ(lines.back(), "--" + boundary + "--");

    Mail draft;
    draft.Who.From = Contact("Ann", "ann@x.be");
    draft.Who.To = {Contact("Bob", "bob@y.be")};
    draft.Subject = "Offer";
    draft.ID = "abc@Kestrel";
    const MimeMessage read = ReadMime(BuildMessage(draft, files), {});
    ASSERT_EQ(read.files.size(), 3u);
    EXPECT_EQ(read.files[0].FileName(), "email.txt");
    EXPECT_EQ(read.files[0].content, files[0].bytes);
    EXPECT_EQ(read.files[1].content, files[1].bytes);
    EXPECT_EQ(read.files[2].FileName(), "photo.jpg");
    // Index 2 of the read files answers to index 3 of the draft, because MIME.txt was not sent.
    EXPECT_EQ(read.files[2].content, files[3].bytes);
}

TEST(MimeWriter, HeaderTextsCannotStartHeaderLines) {
    // A CR LF in a subject or a received display name used to start a header line of its own.
    Mail draft;
    // 13:07:09 UTC with an offset of 3600 seconds, so the header has to show 14:07:09 and +0100.
    draft.Date = data::Time::UnixFixed(1709644029, 0, 3600);
    draft.Who.From = Contact("Ann\r\nBcc: evil@x", "ann@x.be");
    draft.Who.To = {Contact("Bob", "bob@y.be"), Contact("Doe, John", "john@y.be")};
    draft.Who.CC = {Contact("", "cc@y.be")};
    draft.Who.BCC = {Contact("Hidden", "hidden@y.be")};
    draft.Subject = "Offer\r\nBcc: x@y";
    draft.ID = "id1@Kestrel";
    // The CR LF pair leaves one blank, and Ann's name then needs quotes for its specials, as
    // John's does for its comma. The whole list is compared, so a line that named the BCC contact
    // would fail the test.
    const std::vector<std::string> lines = HeaderLines(draft);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Date: Tue, 05 Mar 2024 14:07:09 +0100",
                         "From: \"Ann Bcc: evil@x\" <ann@x.be>",
                         "To: Bob <bob@y.be>, \"Doe, John\" <john@y.be>",
                         "Cc: <cc@y.be>",
                         "Subject: Offer Bcc: x@y",
                         "Message-ID: <id1@Kestrel>",
                     }));
    draft.Subject = "Caf\xC3\xA9";
    // Index 4 is the subject because a Cc line stands before it. The word's five UTF-8 bytes give
    // eight Base64 characters, the last one padding.
    EXPECT_EQ(HeaderLines(draft)[4], "Subject: =?UTF-8?B?Q2Fmw6k=?=");
}

TEST(MimeWriter, Encoders) {
    const std::string hundred(100, 'x');
    // 100 bytes make 34 groups of three, the last one padded, so 136 characters: a line of 76 and
    // a line of 60.
    const std::vector<std::string> lines = Lines(MimeEncodeBase64(hundred));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 76u);
    EXPECT_EQ(lines[1].size(), 60u);
    // 57 bytes fill exactly one line; a size of 76 shows that no line break follows a full last
    // line.
    EXPECT_EQ(MimeEncodeBase64(std::string(57, 'x')).size(), 76u);
    // A lone LF, a CR LF and a lone CR each come out as CR LF, and the blank before a line break
    // is escaped because transport may strip it.
    EXPECT_EQ(MimeEncodeQuotedPrintable("a=b\nc \r\nd\re"), "a=3Db\r\nc=20\r\nd\r\ne");
    const std::string longLine(200, 'y');
    // The equals sign of a soft break counts towards the 76; decoding has to take the soft breaks
    // out again.
    for (const std::string& line : Lines(MimeEncodeQuotedPrintable(longLine)))
        EXPECT_LE(line.size(), 76u);
    EXPECT_EQ(DecodeQuotedPrintable(MimeEncodeQuotedPrintable(longLine)), longLine);
}

TEST(MimeWriter, DraftChecksAndReplyBlock) {
    // One draft is completed step by step. The subject and both contacts are missing from the
    // start, so each expected text also shows which check comes first.
    Mail draft;
    EXPECT_EQ(CheckDraft(draft, true), "!mail directory does not exist");
    draft.dir = "x";
    EXPECT_EQ(CheckDraft(draft, false), "!mail does not contain text or documents");
    draft.UID = 3;
    EXPECT_EQ(CheckDraft(draft, true), "!mail not suitable for sending");
    draft.UID = 0;
    EXPECT_EQ(CheckDraft(draft, true), "!mail subject is missing");
    draft.Subject = "s";
    EXPECT_EQ(CheckDraft(draft, true), "!mail from contact is missing");
    draft.Who.From = Contact("A <b>", "a@x");
    EXPECT_EQ(CheckDraft(draft, true), "!mail to contact is missing");
    draft.Who.To = {Contact("T", "t@x")};
    EXPECT_EQ(CheckDraft(draft, true), "");
    const std::string reply = ReplyHTML(draft, "", "quoted");
    EXPECT_TRUE(reply.starts_with("<hr><div><b>From:</b> A &lt;b&gt; &lt;a@x&gt;<br>")) << reply;
    EXPECT_TRUE(reply.ends_with("</div><div>quoted<br>\r\n</div>")) << reply;
    // The HTML is not blank, so it is quoted instead of "t", and it stands where the template had
    // "@@". The fields are escaped before they are filled in.
    EXPECT_EQ(ReplyHTML(draft, "<p>h</p>", "t", "[@from@|@subject@]@@"),
              "[A &lt;b&gt; &lt;a@x&gt;|s]<p>h</p>");
}

TEST(MimeWriter, DraftFolderFilesAreReadInNameOrder) {
    TemporaryFolder folder("draft-files");
    // Written in the reverse of name order, so the expected order cannot come from the order of
    // creation.
    ASSERT_TRUE(data::SetFileContent(folder / "photo.jpg", "jpg"));
    ASSERT_TRUE(data::SetFileContent(folder / "email.txt", "text"));
    auto files = ReadDraftFiles(folder.Path().string());
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 2u);
    EXPECT_EQ((*files)[0].FileName(), "email.txt");
    EXPECT_EQ((*files)[1].bytes, "jpg");
}

}  // namespace
}  // namespace kestrel::mail

namespace kestrel::mail {
namespace {

// A reply named no mail it answered, so it did not thread for the recipient.
TEST(MimeWriter, AReplyNamesTheMailItAnswers) {
    // Without CC contacts the Message-ID is the fifth line, at index 4, and the reply lines can
    // start at index 5.
    Mail draft;
    draft.Date = data::Time::UnixFixed(1709644029, 0, 3600);
    draft.Who.From = Contact("Ann", "ann@x.be");
    draft.Who.To = {Contact("Bob", "bob@y.be")};
    draft.Subject = "Re: Offer";
    draft.ID = "id2@Kestrel";
    struct Case {
        std::string rid;
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {"offer-1@y.be", {"In-Reply-To: <offer-1@y.be>", "References: <offer-1@y.be>"}},
        {"", {}},
        {"  ", {}},
        // An identifier that would shape the header is left out.
        {"x>\r\nBcc: evil@x", {}},
        {"two words@y.be", {}},
    };
    for (const Case& c : cases) {
        draft.RID = c.rid;
        const std::vector<std::string> lines = HeaderLines(draft);
        // Stops the test before begin() + 5 could pass the end of a shorter list.
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[4], "Message-ID: <id2@Kestrel>");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), c.extra) << c.rid;
    }
}

// The quoted original stood after the page's "</html>" as unescaped text without line breaks,
// and the text part carried no quotation.
TEST(MimeWriter, TheQuotationOfAReply) {
    // The angle brackets in the subject have to be escaped in the HTML block and stay as they are
    // in the text quotation.
    Mail original;
    original.Date = data::Time::UnixFixed(1709644029, 0, 3600);
    original.Who.From = Contact("Bob", "bob@y.be");
    original.Who.To = {Contact("Ann", "ann@x.be")};
    original.Subject = "Offer <1>";

    struct HtmlCase {
        std::string html, text, content;  // the content after the header block
    };
    // The blank last line of the first text is dropped and each kept line ends in a break. In the
    // third page the body is found whatever the case of its tag, and neither its attributes nor
    // the head's style come along.
    const HtmlCase htmlCases[] = {
        {"", "a < b & c\r\nsecond\r\n\r\n", "<div>a &lt; b &amp; c<br>\r\nsecond<br>\r\n</div>"},
        {"<p>h</p>", "t", "<p>h</p>"},
        {"<HTML><head><style>p{}</style></head><BODY class=\"x\"><p>h</p></BODY></HTML>", "",
         "<p>h</p>"},
    };
    for (const HtmlCase& c : htmlCases) {
        const std::string block = ReplyHTML(original, c.html, c.text);
        EXPECT_TRUE(block.starts_with("<hr><div><b>From:</b> Bob &lt;bob@y.be&gt;<br>")) << block;
        EXPECT_NE(block.find("<b>Subject:</b> Offer &lt;1&gt;<br>"), std::string::npos) << block;
        EXPECT_TRUE(block.ends_with("</div>" + c.content)) << block;
    }

    struct PageCase {
        std::string page, result;
    };
    // The block goes before the closing body tag, else before the closing html tag, else at the
    // end; the tags match in either case and keep their spelling.
    const PageCase pages[] = {
        {"<html><body><p>typed</p>\r\n</body></html>",
         "<html><body><p>typed</p>\r\n[block]</body></html>"},
        {"<HTML><BODY>x</BODY></HTML>", "<HTML><BODY>x[block]</BODY></HTML>"},
        {"<html>x</html>", "<html>x[block]</html>"},
        {"x", "x[block]"},
    };
    for (const PageCase& c : pages)
        EXPECT_EQ(HtmlWithBlock(c.page, "[block]"), c.result);

    // The HTML is ignored because there is text. An empty line is quoted as ">" without a blank
    // after it, and the final line break adds no quoted line.
    EXPECT_EQ(ReplyText(original, "<p>ignored</p>", "line one\r\n\r\nline two\r\n"),
              "\r\n\r\n-----\r\nFrom: Bob <bob@y.be>\r\nTo: Ann <ann@x.be>\r\n"
              "Date: Tue, 05 Mar 2024 14:07:09 +0100\r\nSubject: Offer <1>\r\n"
              "\r\n> line one\r\n>\r\n> line two");
    // An original of HTML alone is quoted by the text its page reads as.
    EXPECT_TRUE(ReplyText(original,
                          "<html><head><style>p {color: red}</style></head><body><p>Dear "
                          "Ann,</p><p>5 &lt; 6 &amp;&nbsp;ok<br>Bob</p></body></html>",
                          "")
                    .ends_with("\r\n> Dear Ann,\r\n> 5 < 6 & ok\r\n> Bob"));

    std::vector<DraftFile> files{{"email", "txt", "Thanks"}, {"photo", "jpg", "jpg"}};
    AddTextQuote(files, "\r\n\r\n> q");
    EXPECT_EQ(files[0].bytes, "Thanks\r\n\r\n> q");
    // An empty quotation leaves the body as it was.
    AddTextQuote(files, "");
    EXPECT_EQ(files[0].bytes, "Thanks\r\n\r\n> q");
    // The new text body is added after the existing files, and the line breaks that would part the
    // quotation from typed text are cut.
    std::vector<DraftFile> htmlOnly{{"email", "html", "<p>x</p>"}};
    AddTextQuote(htmlOnly, "\r\n\r\n> q");
    ASSERT_EQ(htmlOnly.size(), 2u);
    EXPECT_EQ(htmlOnly[1].FileName(), "email.txt");
    EXPECT_EQ(htmlOnly[1].bytes, "> q");
}

}  // namespace
}  // namespace kestrel::mail
