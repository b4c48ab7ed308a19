/*
 * Feeds the IMAP reply reader scripted server text and checks what it makes of it: status replies,
 * value lists, literals, envelopes and quoted strings. TextSource stands in for the connection and
 * keeps one position, which both line reads and literal reads move forward, so one text can hold
 * several replies that ReadImapReply takes in order. The envelope tests go one step further:
 * FetchItem picks the ENVELOPE value out of a reply and ParseEnvelope turns it into fields.
 * Refusals are tested beside the accepted forms.
 */
#include "kestrel/mail/core/ImapReply.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel::mail {
namespace {

// Replies from a text, as a server would send them.
class TextSource : public ImapSource {
  public:
    explicit TextSource(std::string text) : text_(std::move(text)) {}
    // Hands out the text up to the next CRLF without the CRLF itself. A line over maxLength fails
    // before the position moves, so nothing of it is consumed.
    data::Result<std::string> ReadLine(std::size_t maxLength) override {
        const std::size_t end = text_.find("\r\n", pos_);
        if (end == std::string::npos) return data::Fail("end of input");
        if (end - pos_ > maxLength) return data::Fail("line too long");
        std::string line = text_.substr(pos_, end - pos_);
        pos_ = end + 2;
        return line;
    }
    data::Result<std::string> Read(std::size_t count) override {
        // Counted before the length test, so a read that fails for want of bytes still shows that
        // the reader asked for them. The literal test rests on this.
        ++reads;
        // pos_ stays within the text, as both readers move it only over bytes they have found, so
        // the subtraction cannot wrap.
        if (text_.size() - pos_ < count) return data::Fail("end of input");
        std::string bytes = text_.substr(pos_, count);
        pos_ += count;
        return bytes;
    }
    int reads = 0;

  private:
    std::string text_;
    std::size_t pos_ = 0;
};

TEST(ImapReply, StatusRepliesKeepTheirCodes) {
    struct Case {
        const char* line;
        const char* tag;
        const char* status;
        const char* code;
        const char* text;
    };
    // The third line has its status in lower case and no code: the word is expected in upper case
    // and the code empty. The last has neither code nor text.
    const Case cases[] = {
        {"* OK [CAPABILITY IMAP4rev1 UIDPLUS] Dovecot ready.", "*", "OK",
         "CAPABILITY IMAP4rev1 UIDPLUS", "Dovecot ready."},
        {"a1 NO [AUTHENTICATIONFAILED] Authentication failed.", "a1", "NO", "AUTHENTICATIONFAILED",
         "Authentication failed."},
        {"a2 bad Error in IMAP command", "a2", "BAD", "", "Error in IMAP command"},
        {"* BYE", "*", "BYE", "", ""},
    };
    for (const Case& c : cases) {
        TextSource source(std::string(c.line) + "\r\n");
        auto reply = ReadImapReply(source);
        ASSERT_TRUE(reply) << reply.error().Text();
        EXPECT_EQ(reply->tag, c.tag);
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->code, c.code);
        EXPECT_EQ(reply->text, c.text);
    }
}

TEST(ImapReply, ReadsListsStringsAndLiterals) {
    // The literal counts cover raw bytes, line ends included: "hello", CRLF and "world" make 5 + 2
    // + 5 = 12. The last literal has 8 bytes with a quote, parentheses and a trailing blank, which
    // must come through as data and not as syntax.
    TextSource source(
        "* LIST (\\Noselect \\HasChildren) \"/\" Archive\r\n"
        "* 12 FETCH (UID 40 FLAGS (\\Seen $Label1) BODY[] {12}\r\nhello\r\nworld RFC822.SIZE "
        "12)\r\n"
        "* STATUS \"Sent Items\" (MESSAGES 3 UNSEEN 1)\r\n"
        "* LIST () \"/\" {8}\r\nAb\"c)(d \r\n");
    auto list = ReadImapReply(source);
    ASSERT_TRUE(list) << list.error().Text();
    EXPECT_EQ(list->Word(), "LIST");
    ASSERT_EQ(list->values.size(), 4u);
    EXPECT_EQ(list->values[1].items[0].text, "\\Noselect");
    EXPECT_EQ(list->values[2].text, "/");
    EXPECT_EQ(list->values[3].text, "Archive");

    auto fetch = ReadImapReply(source);
    ASSERT_TRUE(fetch) << fetch.error().Text();
    EXPECT_EQ(fetch->Number(), 12u);
    EXPECT_EQ(fetch->Word(), "FETCH");
    // The item is found although the reply spells it "UID": names are matched without letter case.
    EXPECT_EQ(FetchItem(*fetch, "uid")->Number(), 40u);
    EXPECT_EQ(FetchItem(*fetch, "FLAGS")->items.size(), 2u);
    EXPECT_EQ(FetchItem(*fetch, "BODY[]")->text, "hello\r\nworld");
    EXPECT_EQ(FetchItem(*fetch, "RFC822.SIZE")->Number(), 12u);
    EXPECT_EQ(FetchItem(*fetch, "ENVELOPE"), nullptr);

    auto status = ReadImapReply(source);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->values[1].text, "Sent Items");
    // The list holds names and numbers in turn, so index 1 is the value that belongs to MESSAGES.
    EXPECT_EQ(status->values[2].items[1].Number(), 3u);

    auto odd = ReadImapReply(source);
    ASSERT_TRUE(odd) << odd.error().Text();
    EXPECT_EQ(odd->values[3].text, "Ab\"c)(d ");
}

TEST(ImapReply, LiteralsAreCappedBeforeTheyAreRead) {
    struct Case {
        std::string line;
        bool fits;
    };
    const std::string body = std::to_string(kMaxBodyLiteral);
    // Both caps are tried at one byte over: 67108865 for a body, 1048577 for a string in an
    // envelope. A body of exactly 67108864 passes the cap. The EXISTS line carries no literal,
    // only the largest 32-bit number, and the last count is too large even for 64 bits.
    const Case cases[] = {
        {"* 1 FETCH (BODY[] {" + std::to_string(kMaxBodyLiteral + 1) + "}", false},
        {"* 1 FETCH (ENVELOPE (NIL {" + std::to_string(kMaxLiteral + 1) + "}", false},
        {"* 1 FETCH (BODY[] {" + body + "}", true},
        {"* 4294967295 EXISTS", true},
        {"* 1 FETCH (X {99999999999999999999999}", false},
    };
    for (const Case& c : cases) {
        TextSource source(c.line + "\r\n");
        auto reply = ReadImapReply(source);
        if (c.fits) {
            // Fits the cap: the source was asked for the bytes (and has none).
            EXPECT_TRUE(reply || source.reads == 1) << c.line;
        } else {
            ASSERT_FALSE(reply) << c.line;
            // No read at all shows that the announced size was refused, rather than the missing
            // bytes noticed afterwards.
            EXPECT_EQ(source.reads, 0) << c.line;
        }
    }
}

TEST(ImapReply, EnvelopesWithNilGroupsAndEncodedWords) {
    // The ten envelope fields stand in fixed order: date, subject, from, sender, reply-to, to, cc,
    // bcc, in-reply-to, message id. Subject and sender's name use the two encodings of encoded
    // words, Q and B, in different character sets.
    TextSource source(
        "* 3 FETCH (ENVELOPE (\"Thu, 7 Mar 2024 09:05:00 +0100\" \"=?ISO-8859-1?Q?Gr=FC=DFe?= aus "
        "Gent\" "
        "((\"=?UTF-8?B?SsO8cmdlbg==?=\" NIL \"jurgen\" \"example.be\")) NIL NIL "
        "((NIL NIL \"Garden Club\" NIL)(\"Ann\" NIL \"ann\" \"club.be\")(NIL NIL \"bob\" "
        "\"club.be\")(NIL NIL NIL NIL)"
        "(NIL NIL \"carl\" \"example.org\")) NIL NIL NIL \"<id-1@example.be>\") UID 9)\r\n"
        "* 4 FETCH (ENVELOPE (NIL NIL NIL NIL NIL NIL NIL NIL NIL NIL))\r\n"
        "* 5 FETCH (ENVELOPE (NIL NIL))\r\n");
    auto reply = ReadImapReply(source);
    ASSERT_TRUE(reply) << reply.error().Text();
    auto envelope = ParseEnvelope(*FetchItem(*reply, "ENVELOPE"));
    ASSERT_TRUE(envelope) << envelope.error().Text();
    EXPECT_EQ(envelope->subject, "Grüße aus Gent");
    ASSERT_EQ(envelope->from.size(), 1u);
    EXPECT_EQ(envelope->from[0].name, "Jürgen");
    EXPECT_EQ(envelope->from[0].address, "jurgen@example.be");
    EXPECT_TRUE(envelope->sender.empty());
    // Five entries give three addresses: the marks that open and close the group leave none of
    // their own. Ann and bob stand between them and carry the group's name; carl follows the
    // closing mark and has no group.
    ASSERT_EQ(envelope->to.size(), 3u);
    EXPECT_EQ(envelope->to[0].group, "Garden Club");
    EXPECT_EQ(envelope->to[0].name, "Ann");
    EXPECT_EQ(envelope->to[1].address, "bob@club.be");
    EXPECT_EQ(envelope->to[2].group, "");
    EXPECT_EQ(envelope->to[2].address, "carl@example.org");
    EXPECT_EQ(envelope->messageID, "<id-1@example.be>");

    auto empty = ReadImapReply(source);
    ASSERT_TRUE(empty);
    auto nothing = ParseEnvelope(*FetchItem(*empty, "ENVELOPE"));
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->from.empty());
    EXPECT_EQ(nothing->subject, "");

    auto broken = ReadImapReply(source);
    // Two fields are still a well-formed list, so the reply reads; the wrong shape comes out in
    // ParseEnvelope.
    ASSERT_TRUE(broken);
    EXPECT_FALSE(ParseEnvelope(*FetchItem(*broken, "ENVELOPE")));
}

TEST(ImapReply, MalformedRepliesFail) {
    // In turn: a list left open, a string left open, a closing parenthesis too many, and a literal
    // count without its closing brace.
    for (const char* line :
         {"* LIST (\\Noselect", "* X \"open", "* 1 FETCH (A))", "* 1 FETCH {3 x"}) {
        TextSource source(std::string(line) + "\r\n");
        EXPECT_FALSE(ReadImapReply(source)) << line;
    }
}

TEST(ImapReply, QuotedStringsEscapeOrRefuse) {
    EXPECT_EQ(QuotedString("Sent Items"), "\"Sent Items\"");
    // Quote and backslash each get a backslash before them, inside the outer quotes.
    EXPECT_EQ(QuotedString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(QuotedString("line\r\nbreak"), std::nullopt);
    // The umlaut is outside 7-bit ASCII, so the text has no quoted form and must go out as a
    // literal.
    EXPECT_EQ(QuotedString("Entwürfe"), std::nullopt);
}

}  // namespace
}  // namespace kestrel::mail
