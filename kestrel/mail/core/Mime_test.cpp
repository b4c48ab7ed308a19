/*
 * Feeds messages written out as text to the MIME reader and compares the names, order and contents
 * of the parts it keeps. Most tests stop at the parts in memory; those that take a temporary
 * folder go on from ReadMail through SaveFiles to the files on disk and to the functions that read
 * them back. The date, transfer and character set decoders are also tested on their own, with
 * tables of inputs. Many cases fix what becomes of damaged or unusual input, where a change in the
 * reader shows first.
 */
#include "kestrel/mail/core/Mime.h"

#include <gtest/gtest.h>

#include "data/Base64.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/MailFiles.h"

namespace kestrel::mail {
namespace {

// A part's path with backslashes, in the order the reader lists the parts, so comparing the result
// checks folders, names and order at once.
std::vector<std::string> Names(const MimeMessage& message) {
    std::vector<std::string> names;
    for (const MailFile& file : message.files)
        names.push_back(file.folder.empty() ? file.FileName()
                                            : file.folder + "\\" + file.FileName());
    return names;
}

// Puts a CR before each LF without looking at what precedes it, so it takes texts with bare LF; a
// CR LF passed in would come out with two CRs.
std::string Crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// 300 bytes, a multiple of three, so their Base64 form is 400 characters without padding.
const std::string kPdf(300, '\x25');

// One message with the shapes a reader has to tell apart: a multipart inside a multipart, a quoted
// and an unquoted boundary, type and encoding names in capitals, a file name split over two
// parameters, an enclosed message, and text before the first and after the last delimiter that
// belongs to no part.
std::string Report() {
    return Crlf(
        "From: a@b\n"
        "Content-Type: multipart/mixed; boundary=\"outer\"\n"
        "\n"
        "preamble\n"
        "--outer\n"
        "Content-Type: multipart/alternative; boundary=inner\n"
        "\n"
        "--inner\n"
        "Content-Type: text/plain; charset=ISO-8859-1\n"
        "Content-Transfer-Encoding: quoted-printable\n"
        "\n"
        "caf=E9 =41=42\n"
        "--inner\n"
        "Content-Type: TEXT/HTML\n"
        "\n"
        "<p>hi</p>\n"
        "--inner--\n"
        "--outer\n"
        "Content-Type: application/pdf\n"
        "Content-Disposition: attachment; filename*0=\"an\"; filename*1=\"nual.pdf\"\n"
        "Content-Transfer-Encoding: BASE64\n"
        "\n" +
        data::Base64(kPdf) +
        "\n"
        "--outer\n"
        "Content-Type: message/rfc822\n"
        "\n"
        "Subject: inner\n"
        "\n"
        "enclosed text\n"
        "--outer--\n"
        "epilogue\n");
}

TEST(MimeReader, MixedAlternativeAttachmentAndEnclosedMessage) {
    const MimeMessage read = ReadMime(Report(), {});
    // The inner multipart's parts come first and in the main folder, as nesting alone opens no
    // folder; the enclosed message gets one of its own.
    EXPECT_EQ(Names(read), (std::vector<std::string>{"email.txt", "email.html", "annual.pdf",
                                                     "Message\\email.txt"}));
    // Two decodings in a row: quoted-printable turns =E9 into one byte, which ISO-8859-1 then
    // turns into the two bytes of UTF-8. The line break before a delimiter belongs to the
    // delimiter, so the content ends at "AB".
    EXPECT_EQ(read.files[0].content, "caf\xC3\xA9 AB");
    EXPECT_EQ(read.files[1].content, "<p>hi</p>");
    EXPECT_EQ(read.files[2].content, kPdf);
    EXPECT_EQ(read.files[2].disposition, "attachment");
    EXPECT_EQ(read.files[3].content, "enclosed text");
}

TEST(MimeReader, EachMessageKeepsItsOwnRawCopy) {
    const std::string report = Report();
    const MimeMessage read = ReadMime(report, {.saveMIME = true});
    // The four parts and two raw copies. A copy comes before the parts of its own message, so the
    // enclosed one is at index 4, after the outer copy and three outer parts.
    ASSERT_EQ(read.files.size(), 6u);
    EXPECT_EQ(read.files[0].FileName(), "MIME.txt");
    EXPECT_EQ(read.files[0].content, report);
    EXPECT_EQ(read.files[4].folder + "\\" + read.files[4].FileName(), "Message\\MIME.txt");
    // The enclosed copy is the part's bytes from its first header line on, without the line break
    // that belongs to the delimiter.
    EXPECT_EQ(read.files[4].content, "Subject: inner\r\n\r\nenclosed text");
}

TEST(MimeReader, SaveFilesListsTheAttachmentAndWritesEnclosedParts) {
    TemporaryFolder folder("mime-save");
    Mail mail;
    // The target folder has to be set before SaveFiles, which writes there what ReadMail put into
    // the mail.
    mail.dir = folder / "mail";
    ReadMail(mail, Report(), {});
    ASSERT_TRUE(SaveFiles(mail));
    // The two bodies and the enclosed message's text are saved too but do not count as
    // attachments.
    ASSERT_EQ(mail.attachments.size(), 1u);
    EXPECT_EQ(mail.attachments[0], (MailAttachment{"annual", "pdf", kPdf.size(), "attachment"}));
    EXPECT_EQ(MailText(mail.dir), "caf\xC3\xA9 AB");
    EXPECT_EQ(*data::ReadWholeFile(folder / "mail/Message/email.txt", 1000), "enclosed text");
    // Once saved, the attachment's bytes are no longer held in memory, so contents have to be
    // checked before SaveFiles or read from disk.
    EXPECT_TRUE(mail.files[2].content.empty());
    EXPECT_EQ(FileUsage(mail.dir, "annual", "pdf"), "attachment");
    EXPECT_EQ(FileUsage(mail.dir, "email", "txt"), "text");
}

TEST(MimeReader, PartNamesNeverClashNorPassForTheBody) {
    // Two parts of one name used to share a file (the last won); a part named like the body was
    // shown as the mail; device names were taken as they stand.
    const std::string message = Crlf(
        "Content-Type: multipart/mixed; boundary=b\n\n"
        "--b\nContent-Type: text/html\n\n<b>body</b>\n"
        "--b\nContent-Type: application/pdf; name=invoice.pdf\n\none\n"
        "--b\nContent-Type: application/pdf; name=invoice.pdf\n\ntwo\n"
        "--b\nContent-Type: application/pdf; name=\"Email.HTML\"\n\npdf\n"
        "--b\nContent-Type: text/plain; name=CON.txt\n\ndevice\n"
        "--b\nContent-Type: text/plain; name=mime.txt\n\nraw\n"
        "--b\nContent-Type: application/gzip; name=lpt1.tar.gz\n\ngz\n"
        "--b\nContent-Type: application/gzip; name=\"aux.a:b.gz\"\n\ngz\n"
        "--b--\n");
    const MimeMessage read = ReadMime(message, {.saveMIME = true});
    // A repeated name gets a number, and a name that equals a body or raw copy in any case gets an
    // underscore. Device names count by the text before the first dot, so lpt1.tar.gz is changed
    // as well, and the colon in the last name becomes a blank.
    EXPECT_EQ(Names(read), (std::vector<std::string>{"MIME.txt", "email.html", "invoice.pdf",
                                                     "invoice (2).pdf", "_Email.HTML", "_CON.txt",
                                                     "_mime.txt", "_lpt1.tar.gz", "_aux.a b.gz"}));
    // Both invoices keep their own bytes, so the second did not overwrite the first.
    EXPECT_EQ(read.files[2].content, "one");
    EXPECT_EQ(read.files[3].content, "two");
    EXPECT_EQ(read.files[1].content, "<b>body</b>");
}

TEST(MimeReader, DeepNestingEndsBoundedAndLoggedOnce) {
    // Nesting had no limit: 10,000 nested multiparts would recurse 10,000 readers deep.
    std::string message;
    // Each level opens a multipart with a boundary of its own and none is closed, so the depth
    // grows with each round of the loop.
    for (int i = 0; i < 10000; ++i)
        message += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\n\n--b" +
                   std::to_string(i) + "\n";
    message += "\ndeepest\n";
    data::LogCapture log;
    const MimeMessage read = ReadMime(message, {});
    // At the limit the rest is kept unread as one file, and the levels above it add neither files
    // nor further log lines.
    EXPECT_EQ(Names(read), (std::vector<std::string>{"nested.eml"}));
    EXPECT_EQ(log.Messages().size(), 1u);
    std::string messages;
    // Enclosed messages are limited too, but each level that is read adds a folder to the path.
    for (int i = 0; i < 20; ++i)
        messages += "Content-Type: message/rfc822\n\n";
    messages += "x\n";
    const MimeMessage enclosed = ReadMime(messages, {});
    ASSERT_EQ(enclosed.files.size(), 1u);
    EXPECT_EQ(enclosed.files[0].FileName(), "nested.eml");
    // Seven separators join eight folder names, so of the 20 enclosed messages eight open a folder
    // before the rest is kept as one file.
    EXPECT_EQ(std::count(enclosed.files[0].folder.begin(), enclosed.files[0].folder.end(), '\\'),
              7);
}

TEST(MimeReader, MissingCloseDelimiterAndUnusableBodies) {
    // A body cut before its close delimiter lost its last part.
    const MimeMessage cut = ReadMime(
        "Content-Type: multipart/mixed; boundary=b\n\n--b\n\nfirst\n--b\n"
        "Content-Type: text/html\n\nlast",
        {});
    // The end of the input closes the last part, whose content is kept up to the final byte.
    EXPECT_EQ(Names(cut), (std::vector<std::string>{"email.txt", "email.html"}));
    EXPECT_EQ(cut.files[1].content, "last");
    // A message of which no part could be kept left an empty folder.
    const std::string noDelimiter = "Content-Type: multipart/mixed; boundary=b\n\nno parts\n";
    // The boundary is declared but no line carries it, so there are no parts to read.
    const MimeMessage whole = ReadMime(noDelimiter, {});
    EXPECT_EQ(Names(whole), (std::vector<std::string>{"email.txt"}));
    // The text kept is the message with its header lines, not just the body.
    EXPECT_EQ(whole.files[0].content, noDelimiter);
}

TEST(MimeReader, LeafRules) {
    struct Case {
        std::string message;
        std::vector<std::string> names;
        std::string content;
    };
    // Each message is a single part without a multipart around it. A final line break stays in the
    // content, as no delimiter claims it. Types with a fixed name get it, and an unnamed part of
    // another type is named like the text body, even a picture. A named part is kept when it is
    // empty. "filename" is not read from the Content-Type line, which names its part by "name".
    const Case cases[] = {
        {"\nall after the first line\n", {"email.txt"}, "all after the first line\n"},
        {"Content-Type: text/calendar\n\nBEGIN\n", {"appointment.ics"}, "BEGIN\n"},
        {"Content-Type: message/delivery-status\n\nok\n", {"message.txt"}, "ok\n"},
        {"Content-Type: image/png\n\n   \n", {"email.txt"}, "   \n"},
        {"Content-Type: application/pdf; name=x.pdf\n\n", {"x.pdf"}, ""},
        {"Content-Type: text/plain; name=\"a;b.txt\"\n\nx", {"a"}, "x"},
        {"Content-Type: text/plain; name=\"=?UTF-8?Q?caf=C3=A9.txt?=\"\n\nx", {"café.txt"}, "x"},
        {"Content-Type: text/plain; filename*=utf-8''x.txt\n\nx", {"email.txt"}, "x"},
        {"Content-Transfer-Encoding: quoted-printable\n\nsoft=\nline=4",
         {"email.txt"},
         "softline=4"},
        {"Content-Transfer-Encoding: base64\n\nYWJj YWJj\n", {"email.txt"}, "abc"},
    };
    for (const Case& c : cases) {
        data::LogCapture log;
        const MimeMessage read = ReadMime(c.message, {});
        EXPECT_EQ(Names(read), c.names) << c.message;
        // The check of the names does not end the test, so an empty list has to be caught before
        // its first element is read.
        if (!read.files.empty()) {
            EXPECT_EQ(read.files[0].content, c.content) << c.message;
        }
    }
    // A text part of blanks alone is dropped, so the message is kept whole.
    const MimeMessage blank = ReadMime(
        "Content-Type: multipart/mixed; boundary=b\n\n--b\n\n  \n--b\nContent-Type: "
        "application/pdf\n\n\n--b--\n",
        {});
    EXPECT_EQ(Names(blank), (std::vector<std::string>{"email.txt"}));
    // A delimiter followed by blanks is no delimiter.
    const MimeMessage trailing =
        ReadMime("Content-Type: multipart/mixed; boundary=b\n\n--b \nx\n--b\n\ny\n--b--\n", {});
    // "--b " opens no part, so the "x" after it is still text before the first delimiter and is
    // dropped.
    ASSERT_EQ(trailing.files.size(), 1u);
    EXPECT_EQ(trailing.files[0].content, "y");
}

TEST(MimeHeaderTest, FieldsParametersAndContinuations) {
    Mail mail;
    const MimeMessage read = ReadMime(
        "Received: from x by y; Tue, 5 Mar 2024 14:07:09 +0100\n"
        "Content-Type: text/plain;\n charset=utf-8\n\nx",
        {});
    // The date is what follows the semicolon of the Received line. The folded Content-Type after
    // it has to be read as one field.
    EXPECT_EQ(read.received, data::Time::UnixFixed(1709644029, 0, 3600));
    // Without a Date line the mail takes its date from Received. "GMT+2" counts as two hours ahead
    // of UTC, so 14:07:09 becomes 12:07:09.
    ReadMail(mail, "Received: junk; 5 Mar 2024 14:07:09 GMT+2\n\nx", {});
    EXPECT_EQ(mail.Date.UnixSeconds(), 1709640429);  // 12:07:09 UTC
}

TEST(MimeDates, FormsAndZones) {
    // utc is in Unix seconds and offset in seconds east of UTC; the offset is not looked at when
    // no date is expected.
    struct Case {
        std::string_view text;
        std::int64_t utc;  // 0: no date
        int offset;
    };
    // The same clock time in different zones: 1709644029 is 14:07:09 at +0100, and 3600 more is
    // 14:07:09 in UTC. Missing seconds count as zero, which gives 9 less. The year 24 means 2024
    // and 99 means 1999. The weekday is not compared with the date: 5 March 2024 was a Tuesday,
    // yet "Mon" is accepted. A missing zone, another layout, text after the zone or a day the
    // month lacks gives an error.
    const Case cases[] = {
        {"Tue, 5 Mar 2024 14:07:09 +0100 (CET)", 1709644029, 3600},
        {"Tue, 05 Mar 2024 14:07:09 +0100", 1709644029, 3600},
        {"5 Mar 2024 14:07:09 -0000", 1709647629, 0},
        {"5 mar 24 14:07 UTC", 1709647620, 0},
        {"Mon,  5 Mar 2024 14:07:09.25 +0100", 1709644029, 3600},
        {"5 Mar 2024 14:07:09 CET", 1709644029, 3600},  // the local zone's name (Brussels)
        {"5 Mar 2024 14:07:09 PST", 1709647629, 0},     // a foreign name counts as UTC
        {"5 Mar 99 14:07:09 +0000", 920642829, 0},
        {"5 Mar 2024 14:07:09", 0, 0},
        {"2024-03-05 14:07:09 +0100", 0, 0},
        {"5 Mar 2024 14:07:09 +0100 x", 0, 0},
        {"31 Feb 2024 14:07:09 +0100", 0, 0},
    };
    for (const Case& c : cases) {
        auto time = MimeParseDateTime(c.text);
        if (c.utc == 0) {
            ASSERT_FALSE(time) << c.text;
            // The error repeats the whole input, so a log line shows which text was refused.
            EXPECT_EQ(time.error().Text(), "no date " + std::string(c.text));
            continue;
        }
        // Ends the test on an error, before the value is read through the arrow.
        ASSERT_TRUE(time) << c.text;
        EXPECT_EQ(time->UnixSeconds(), c.utc) << c.text;
        EXPECT_EQ(time->Offset(), c.offset) << c.text;
    }
}

TEST(MimeDecoders, QuotedPrintableAndCharsets) {
    EXPECT_EQ(DecodeQuotedPrintable("=41=42"), "AB");
    // An equals sign at the end of a line joins it to the next, with a CR LF as well as with a
    // bare LF.
    EXPECT_EQ(DecodeQuotedPrintable("a=\r\nb=\nc"), "abc");
    // An escape cut short by the end of the text stays as it is.
    EXPECT_EQ(DecodeQuotedPrintable("x=4"), "x=4");
    // Hex digits may be in lower case; an equals sign followed by other letters is kept as text.
    EXPECT_EQ(DecodeQuotedPrintable("=e9=ZZ"), "\xE9=ZZ");
    struct Case {
        std::string bytes, charset, utf8;
    };
    // Several bytes are chosen because Latin-1 reads them differently: 0x80 is the euro sign in
    // windows-1252 and a control character in Latin-1, and 0xA4 is the euro sign in ISO-8859-15
    // but the general currency sign in Latin-1. Names of sets match in either case and may still
    // carry their quotes.
    const Case cases[] = {
        {"caf\xE9", "ISO-8859-1", "caf\xC3\xA9"},
        // Only Latin-1 was read: windows-1252 text showed replacement characters.
        {"Price: \x80 12", "windows-1252", "Price: \xE2\x82\xAC 12"},
        {"\"quoted\" \x93", "\"cp1252\"", "\"quoted\" \xE2\x80\x9C"},
        {"\xA4 5", "ISO-8859-15", "\xE2\x82\xAC 5"},
        {"\xB9", "windows-1250", "\xC4\x85"},
        {"\xC4\xE0", "windows-1251", "\xD0\x94\xD0\xB0"},
        {"\xB6", "iso-8859-2", "\xC5\x9B"},
        // UTF-8, US-ASCII and sets the program cannot read keep their bytes.
        {"caf\xC3\xA9", "utf-8", "caf\xC3\xA9"},
        {"bad \xE9", "us-ascii", "bad \xE9"},
        {"\xF0\xD2\xC9", "koi8-r", "\xF0\xD2\xC9"},
        {"\x80", "", "\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharsetToUTF8(c.bytes, c.charset), c.utf8) << c.charset;
}

// Parameters of the standard charset-tagged form (a name "name*" whose value starts with the
// character set, or its pieces "name*0*", "name*1" ...) counted as missing: a PDF and a picture
// were saved as "email (2).txt" and "email (3).txt".
TEST(MimeReader, CharsetTaggedNamesKeepNameAndType) {
    // params goes after "attachment; " in the header, and name is the one file name the reader has
    // to make of it.
    struct Case {
        std::string params;  // of a Content-Disposition: attachment
        std::string name;
    };
    // Escapes are decoded to bytes first and read in the named set after that, so %E9 in
    // ISO-8859-1 becomes C3 A9; the language between the two quotes is passed over. Pieces are
    // joined by their number, not by their place in the header. The expected literals are split
    // after \x9C because the "b" and "e" that follow are hex digits and would be taken into the
    // escape.
    const Case cases[] = {
        {"filename*=UTF-8''%C3%9Cberweisung%20M%C3%A4rz.pdf",
         "\xC3\x9C"
         "berweisung M\xC3\xA4rz.pdf"},
        {"filename*=utf-8'de'Offerte.pdf", "Offerte.pdf"},
        {"filename*=iso-8859-1''caf%E9.pdf", "caf\xC3\xA9.pdf"},
        {"filename*=windows-1252''%80%2012.pdf", "\xE2\x82\xAC 12.pdf"},
        {"filename*=\"utf-8''quoted%20anyway.pdf\"", "quoted anyway.pdf"},
        // Continued, each piece encoded or plain, in any order of the header.
        {"filename*0*=UTF-8''%C3%9Cber; filename*1*=weisung%20; filename*2=Beleg.pdf",
         "\xC3\x9C"
         "berweisung Beleg.pdf"},
        {"filename*1*=%2Ejpg; filename*0*=utf-8''scan", "scan.jpg"},
        // The tagged form comes before the plain one that older programs read.
        {"filename=\"Uberweisung.pdf\"; filename*=UTF-8''%C3%9Cberweisung.pdf",
         "\xC3\x9C"
         "berweisung.pdf"},
        // A set the program cannot read keeps the bytes; a stray "%" stays.
        {"filename*=x-unknown''report%20v2.pdf", "report v2.pdf"},
        {"filename*=utf-8''100%.pdf", "100%.pdf"},
        // An empty tagged value names nothing; an encoded separator stays inside the folder.
        {"filename*=utf-8''; filename=plain.pdf", "plain.pdf"},
        {"filename*=utf-8''..%5C..%2Fwin.ini", "win.ini"},
        // Without a tagged form the plain forms keep their rules.
        {"filename=\"plain.pdf\"", "plain.pdf"},
        {"filename*0=\"an\"; filename*1=\"nual.pdf\"", "annual.pdf"},
    };
    for (const Case& c : cases) {
        // The type says nothing about the file's kind, so both name and extension have to come
        // from the disposition.
        const MimeMessage read =
            ReadMime("Content-Type: application/octet-stream\nContent-Disposition: attachment; " +
                         c.params + "\n\nbytes",
                     {});
        EXPECT_EQ(Names(read), (std::vector<std::string>{c.name})) << c.params;
    }
    // The type's charset-tagged "name" comes before the disposition's plain "filename".
    const MimeMessage typed = ReadMime(
        "Content-Type: image/jpeg; name*=utf-8''photo%201.jpg\n"
        "Content-Disposition: attachment; filename=other.jpg\n\nJPEG",
        {});
    EXPECT_EQ(Names(typed), (std::vector<std::string>{"photo 1.jpg"}));
}

// A mail as a Windows program sends it: a windows-1252 text and HTML, a PDF and a picture named in
// the charset-tagged form, continued.
std::string WindowsMail() {
    // The boundaries start with four hyphens, so their delimiter lines start with six. The text
    // part escapes its windows-1252 bytes while the page carries 0x80 raw, which brings both
    // transfer forms to the same character set step. The PDF and the picture are named in the type
    // and again in the disposition.
    return Crlf(
        "From: =?windows-1252?Q?Andr=E9_Dupont?= <andre@dupont.be>\n"
        "To: me@x.org\n"
        "Subject: =?windows-1252?Q?Offerte_=80_12?=\n"
        "Date: Thu, 17 Dec 2026 17:13:00 +0100\n"
        "Message-ID: <offer-1252@dupont.be>\n"
        "MIME-Version: 1.0\n"
        "Content-Type: multipart/mixed;\n"
        "\tboundary=\"----=_NextPart_000_0001_01DB5044.1\"\n"
        "\n"
        "This is a multi-part message in MIME format.\n"
        "\n"
        "------=_NextPart_000_0001_01DB5044.1\n"
        "Content-Type: multipart/alternative;\n"
        "\tboundary=\"----=_NextPart_001_0002_01DB5044.2\"\n"
        "\n"
        "------=_NextPart_001_0002_01DB5044.2\n"
        "Content-Type: text/plain;\n"
        "\tcharset=\"windows-1252\"\n"
        "Content-Transfer-Encoding: quoted-printable\n"
        "\n"
        "Price: =80 12 =96 =93net=94\n"
        "Caf=E9 na=EFve\n"
        "------=_NextPart_001_0002_01DB5044.2\n"
        "Content-Type: text/html;\n"
        "\tcharset=\"windows-1252\"\n"
        "Content-Transfer-Encoding: 8bit\n"
        "\n"
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=windows-1252\"></head><body><p>Price: \x80 12</p></body></html>\n"
        "------=_NextPart_001_0002_01DB5044.2--\n"
        "\n"
        "------=_NextPart_000_0001_01DB5044.1\n"
        "Content-Type: application/pdf;\n"
        "\tname*=UTF-8''%C3%9Cberweisung%20M%C3%A4rz.pdf\n"
        "Content-Transfer-Encoding: base64\n"
        "Content-Disposition: attachment;\n"
        "\tfilename*=UTF-8''%C3%9Cberweisung%20M%C3%A4rz.pdf\n"
        "\n" +
        data::Base64("%PDF-1.4 \x80\x93") +
        "\n"
        "\n"
        "------=_NextPart_000_0001_01DB5044.1\n"
        "Content-Type: image/jpeg;\n"
        "\tname*0*=UTF-8''Re%C3%A7u%20de%20la%20pharmacie%20;\n"
        "\tname*1*=%2D%20scan.jpg\n"
        "Content-Transfer-Encoding: base64\n"
        "Content-Disposition: attachment;\n"
        "\tfilename*0*=UTF-8''Re%C3%A7u%20de%20la%20pharmacie%20;\n"
        "\tfilename*1*=%2D%20scan.jpg\n"
        "\n" +
        data::Base64("\xFF\xD8\xFF\xE0 JFIF") +
        "\n"
        "\n"
        "------=_NextPart_000_0001_01DB5044.1--\n");
}

TEST(MimeReader, AWindowsMailKeepsItsNamesAndReadsItsCharacterSet) {
    TemporaryFolder folder("mime-windows");
    Mail mail;
    mail.dir = folder / "mail";
    ReadMail(mail, WindowsMail(), {});
    std::vector<std::string> names;
    // The bare file names are enough here, as nothing is enclosed and the parts share one folder.
    for (const MailFile& file : mail.files)
        names.push_back(file.FileName());
    // The picture's name is joined from two pieces, and the encoded blank that ends the first is
    // kept: "pharmacie " and "- scan.jpg".
    EXPECT_EQ(names, (std::vector<std::string>{"email.txt", "email.html",
                                               "\xC3\x9C"
                                               "berweisung M\xC3\xA4rz.pdf",
                                               "Re\xC3\xA7u de la pharmacie - scan.jpg"}));
    ASSERT_EQ(mail.files.size(), 4u);
    // 0x80, 0x96, 0x93 and 0x94 are the euro sign, a dash and the curly quotes, which windows-1252
    // has where Latin-1 has control characters, so a Latin-1 reading would fail here.
    EXPECT_EQ(mail.files[0].content,
              "Price: \xE2\x82\xAC 12 \xE2\x80\x93 \xE2\x80\x9Cnet\xE2\x80\x9D\r\n"
              "Caf\xC3\xA9 na\xC3\xAFve");
    // The page says what it is now written in, or a browser would read it as windows-1252 again.
    EXPECT_EQ(mail.files[1].content,
              "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
              "charset=utf-8\"></head><body><p>Price: \xE2\x82\xAC 12</p></body></html>");
    // A document's and a picture's bytes are never read as text.
    EXPECT_EQ(mail.files[2].content, "%PDF-1.4 \x80\x93");
    EXPECT_EQ(mail.files[3].content, "\xFF\xD8\xFF\xE0 JFIF");
    // Saved after the contents were compared, because saving clears an attachment's bytes from
    // memory.
    ASSERT_TRUE(SaveFiles(mail));
    // The text and the page are the mail's bodies and are not listed.
    ASSERT_EQ(mail.attachments.size(), 2u);
    EXPECT_EQ(mail.attachments[0].Ext, "pdf");
    EXPECT_EQ(mail.attachments[1].Ext, "jpg");
    // Reads the file back under its UTF-8 name, so the name on disk is checked along with the
    // bytes.
    EXPECT_EQ(*data::ReadWholeFile(
                  data::JoinPath(mail.dir, "Re\xC3\xA7u de la pharmacie - scan.jpg"), 100),
              "\xFF\xD8\xFF\xE0 JFIF");
}

TEST(MimeReader, OnlyTextIsReadInItsCharacterSet) {
    struct Case {
        std::string message, content;
    };
    // The character set counts for text parts alone: the GIF and the PDF keep their bytes although
    // they name one. In a page whose bytes were converted just the value of the charset
    // declaration changes; the tag's capitals and single quotes stay.
    const Case cases[] = {
        {"Content-Type: text/plain; charset=ISO-8859-15\n\n\xA4 5", "\xE2\x82\xAC 5"},
        {"Content-Type: text/plain; charset=koi8-r\n\n\xF0\xD2\xC9", "\xF0\xD2\xC9"},
        {"Content-Type: text/plain; charset=utf-8\n\nbad \xE9", "bad \xE9"},
        {"Content-Type: image/gif; charset=windows-1252; name=a.gif\n\nGIF\x80", "GIF\x80"},
        {"Content-Type: application/pdf; charset=iso-8859-1; name=a.pdf\n\n\xE9", "\xE9"},
        // A page of ASCII alone reads the same in both sets and stays as it came.
        {"Content-Type: text/html; charset=windows-1252\n\n<meta charset=\"windows-1252\">ok",
         "<meta charset=\"windows-1252\">ok"},
        {"Content-Type: text/html; charset=windows-1252\n\n<META CHARSET='cp1252'>\x80",
         "<META CHARSET='utf-8'>\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        const MimeMessage read = ReadMime(c.message, {});
        // The first file is read next, so any other number of files ends the test here.
        ASSERT_EQ(read.files.size(), 1u) << c.message;
        EXPECT_EQ(read.files[0].content, c.content) << c.message;
    }
}

TEST(MimeFiles, HtmlPointsAtLocalPicturesAndUsageFollowsIt) {
    TemporaryFolder folder("mime-cid");
    Mail mail;
    mail.dir = folder / "m";
    ReadMail(mail,
             "Content-Type: multipart/related; boundary=b\n\n"
             "--b\nContent-Type: text/html\n\n<img src=\"cid:pic1\"><img src='cid:pic1'>\n"
             "--b\nContent-Type: image/png; name=image001.png\nContent-ID: <pic1>\n"
             "Content-Disposition: inline\n\nPNG\n--b--\n",
             {});
    ASSERT_TRUE(SaveFiles(mail));
    // SaveFiles replaced the double-quoted reference by the picture's file name, found through its
    // Content-ID without the angle brackets. The single-quoted one stays as it came.
    EXPECT_EQ(MailHtml(mail.dir), "<img src=\"image001.png\"><img src='cid:pic1'>");
    // The picture is shown inside the page, so it is not offered as an attachment.
    EXPECT_TRUE(mail.attachments.empty());
    // Usage is judged by the saved page, which names image001.png.
    EXPECT_EQ(FileUsage(mail.dir, "image001", "png"), "inline");
    EXPECT_EQ(FileUsage(mail.dir, "other", "png"), "attachment");
    // "001" does occur in the page, but as part of image001; a file counts as inline by its full
    // name.
    EXPECT_EQ(FileUsage(mail.dir, "scan", "001"), "attachment");
    EXPECT_FALSE(HasAttachments(mail, 1000));
    // The list of attachments stays empty, so the size alone changes the answer: 1,000,000 is
    // enough with 1000 as the second argument and too little with 1024.
    mail.Size = 1000000;
    EXPECT_TRUE(HasAttachments(mail, 1000));
    EXPECT_FALSE(HasAttachments(mail, 1024));
    // The message brought no text part, so the text read back is the one written by this call.
    ASSERT_TRUE(SetMailText(mail.dir, "new text"));
    EXPECT_EQ(MailText(mail.dir), "new text");
}

}  // namespace
}  // namespace kestrel::mail
