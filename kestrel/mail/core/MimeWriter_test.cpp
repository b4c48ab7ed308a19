#include "kestrel/mail/core/MimeWriter.h"

#include <gtest/gtest.h>

#include "data/FileOps.h"
#include "data/Strings.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/Mime.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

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

std::vector<DraftFile> Draft() {
    std::string photo;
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
    const std::string boundary = type.substr(open + 10, 22);
    EXPECT_EQ(boundary.front(), '|');
    EXPECT_EQ(boundary.back(), '|');
    EXPECT_EQ(type, "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"");
    std::vector<std::string> types;
    for (const std::string& line : lines) {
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
    EXPECT_EQ(read.files[2].content, files[3].bytes);
}

TEST(MimeWriter, HeaderTextsCannotStartHeaderLines) {
    // A CR LF in a subject or a received display name used to start a header line of its own.
    Mail draft;
    draft.Date = data::Time::UnixFixed(1709644029, 0, 3600);
    draft.Who.From = Contact("Ann\r\nBcc: evil@x", "ann@x.be");
    draft.Who.To = {Contact("Bob", "bob@y.be"), Contact("Doe, John", "john@y.be")};
    draft.Who.CC = {Contact("", "cc@y.be")};
    draft.Who.BCC = {Contact("Hidden", "hidden@y.be")};
    draft.Subject = "Offer\r\nBcc: x@y";
    draft.ID = "id1@Kestrel";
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
    EXPECT_EQ(HeaderLines(draft)[4], "Subject: =?UTF-8?B?Q2Fmw6k=?=");
}

TEST(MimeWriter, Encoders) {
    const std::string hundred(100, 'x');
    const std::vector<std::string> lines = Lines(MimeEncodeBase64(hundred));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 76u);
    EXPECT_EQ(lines[1].size(), 60u);
    EXPECT_EQ(MimeEncodeBase64(std::string(57, 'x')).size(), 76u);
    EXPECT_EQ(MimeEncodeQuotedPrintable("a=b\nc \r\nd\re"), "a=3Db\r\nc=20\r\nd\r\ne");
    const std::string longLine(200, 'y');
    for (const std::string& line : Lines(MimeEncodeQuotedPrintable(longLine)))
        EXPECT_LE(line.size(), 76u);
    EXPECT_EQ(DecodeQuotedPrintable(MimeEncodeQuotedPrintable(longLine)), longLine);
}

TEST(MimeWriter, DraftChecksAndReplyBlock) {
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
    EXPECT_TRUE(reply.ends_with("</div>quoted"));
    EXPECT_EQ(ReplyHTML(draft, "<p>h</p>", "t", "[@from@|@subject@]@@"),
              "[A &lt;b&gt; &lt;a@x&gt;|s]<p>h</p>");
}

TEST(MimeWriter, DraftFolderFilesAreReadInNameOrder) {
    TemporaryFolder folder("draft-files");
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
