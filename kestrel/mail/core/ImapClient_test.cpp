/*
 * Runs the client against live mail servers whose ports come from the test environment. The
 * fixture opens or logs in a client and collects its trace lines in trace_, so a test can check
 * both the returned values and what went over the wire. The tests cover the TLS upgrade and
 * refused certificates, listing and counting with non-ASCII names, the state after a failed
 * selection, and fetching while another session adds mail.
 */
#include "kestrel/mail/core/ImapClient.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kestrel/mail/core/mail_servers_test.h"

namespace kestrel::mail {
namespace {

using namespace std::chrono_literals;

// The trace sink captures the fixture, so a client must not outlive its test; the tests hold
// theirs in local variables.
class ImapClientTest : public testing::MailServersTest {
  protected:
    std::unique_ptr<ImapClient> Open(int port, data::TlsMode mode = data::TlsMode::Plain) {
        auto client = ImapClient::Open("localhost", port, mode, 10s, [this](std::string_view line) {
            trace_.emplace_back(line);
        });
        EXPECT_TRUE(client) << client.error().Text();
        if (!client) return nullptr;
        return std::move(*client);
    }
    // On failure it records the error and returns null, so callers assert the pointer before using
    // it.
    std::unique_ptr<ImapClient> LoggedIn() {
        auto client = Open(testing::ServerPort("KESTREL_TEST_IMAP_PORT"));
        if (!client) return nullptr;
        auto login = client->Login(user_, kPassword);
        EXPECT_TRUE(login) << login.error().Text();
        return login ? std::move(client) : nullptr;
    }
    // Lines end in CRLF as on the wire, and the text depends on n alone, so a test can build the
    // same message again and compare it byte for byte with the fetched one.
    static std::string Message(int n) {
        return "From: Ann <ann@club.be>\r\nTo: test@localhost\r\nSubject: Message " +
               std::to_string(n) + "\r\nMessage-ID: <m" + std::to_string(n) +
               "@club.be>\r\n\r\nBody " + std::to_string(n) + "\r\n";
    }
    // The "+" in the size lets command and message go out in one Run. With a plain size the server
    // would answer "+" first, which Exchange takes for a failure. The ASSERT leaves only this
    // helper, not the test that called it.
    static void Append(ImapClient& client, std::string_view mailbox, int n) {
        const std::string message = Message(n);
        auto appended = client.Run("APPEND " + ImapClient::MailboxArgument(mailbox) + " {" +
                                   std::to_string(message.size()) + "+}\r\n" + message);
        ASSERT_TRUE(appended) << appended.error().Text();
    }
    // Searches in the exact case given, which the check for " LOGIN " relies on: the trace's own
    // lower-case "(login not traced)" must not match it.
    bool Traced(std::string_view part) const {
        return std::ranges::any_of(
            trace_, [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    std::vector<std::string> trace_;
};

TEST_F(ImapClientTest, StartTlsOrImplicitTlsBeforeTheLoginWhichIsNeverTraced) {
    struct Case {
        const char* port;
        data::TlsMode mode;
    };
    for (const Case& c : {Case{"KESTREL_TEST_IMAP_PORT", data::TlsMode::Plain},
                          Case{"KESTREL_TEST_IMAPS_PORT", data::TlsMode::Implicit}}) {
        SCOPED_TRACE(c.port);
        trace_.clear();
        auto client = Open(testing::ServerPort(c.port), c.mode);
        ASSERT_TRUE(client);
        // STARTTLS is a1 if the greeting named the capabilities and a2 if a CAPABILITY command had
        // to come first. On the implicit port neither line may appear.
        EXPECT_EQ(Traced("C: a1 STARTTLS") || Traced("C: a2 STARTTLS"),
                  c.mode == data::TlsMode::Plain);
        ASSERT_TRUE(client->Login(user_, kPassword));
        EXPECT_TRUE(client->HasCapability("UIDPLUS"));
        EXPECT_FALSE(Traced(" LOGIN "));
        // Covers both directions, as the server's replies are in the same trace.
        EXPECT_FALSE(Traced(user_));
        EXPECT_FALSE(Traced(kPassword));
        ASSERT_TRUE(client->Logout());
        // Shows that the trace was recording; without this, an empty trace would pass the checks
        // above.
        EXPECT_TRUE(Traced("C: a"));
        EXPECT_TRUE(Traced("LOGOUT"));
    }
}

TEST_F(ImapClientTest, RefusesAWrongHostAndAnUnknownAuthorityBeforeTheLogin) {
    // Both connections have to fail inside Open, so there is never a client on which Login could
    // be called. Looking for "certificate" in the error tells this from a port that merely doesn't
    // answer.
    for (const char* port : {"KESTREL_TEST_WRONG_HOST_PORT", "KESTREL_TEST_UNKNOWN_CA_PORT"}) {
        auto client =
            ImapClient::Open("localhost", testing::ServerPort(port), data::TlsMode::Implicit, 10s);
        ASSERT_FALSE(client) << port;
        EXPECT_NE(client.error().Text().find("certificate"), std::string::npos)
            << client.error().Text();
    }
}

TEST_F(ImapClientTest, ListsStatusesAndNamesInModifiedUtf7) {
    auto client = LoggedIn();
    ASSERT_TRUE(client);
    for (const char* name : {"Sent Items", "Deleted Items", "Entwürfe", "Archive/2023"}) {
        ASSERT_TRUE(client->Run("CREATE " + ImapClient::MailboxArgument(name)));
    }
    // The ü is U+00FC, in UTF-16 the bytes 00 FC, which Base64 writes as APw; modified UTF-7 puts
    // that between "&" and "-".
    EXPECT_TRUE(Traced("C: a5 CREATE \"Entw&APw-rfe\"") || Traced("CREATE \"Entw&APw-rfe\""));
    Append(*client, "Entwürfe", 1);
    Append(*client, "Entwürfe", 2);
    auto mailboxes = client->List("*");
    ASSERT_TRUE(mailboxes) << mailboxes.error().Text();
    std::vector<std::string> names, selectable;
    for (const ImapMailbox& mailbox : *mailboxes) {
        names.push_back(mailbox.name);
        if (mailbox.Selectable()) selectable.push_back(mailbox.name);
        EXPECT_EQ(mailbox.separator, "/");
    }
    std::ranges::sort(names);
    std::ranges::sort(selectable);
    // Six names come from four CREATEs: INBOX is there anyway, and the server lists Archive as the
    // parent of Archive/2023. Both lists are sorted because the order of the LIST replies isn't
    // part of the test.
    EXPECT_EQ(names, (std::vector<std::string>{"Archive", "Archive/2023", "Deleted Items",
                                               "Entwürfe", "INBOX", "Sent Items"}));
    // Archive is missing here since it was never created itself and only holds its child.
    EXPECT_EQ(selectable, (std::vector<std::string>{"Archive/2023", "Deleted Items", "Entwürfe",
                                                    "INBOX", "Sent Items"}));
    // The server sends the encoded name, so the readable one in the list above must come from the
    // client's decoding.
    EXPECT_TRUE(Traced("S: * LIST (\\HasNoChildren) \"/\" Entw&APw-rfe"));
    auto status = client->Status("Entwürfe");
    ASSERT_TRUE(status) << status.error().Text();
    // The mailbox was just created and got two messages, with UIDs 1 and 2, which makes 3 the
    // next; nothing has read them, so both are unseen.
    EXPECT_EQ(status->messages, 2u);
    EXPECT_EQ(status->unseen, 2u);
    EXPECT_EQ(status->uidNext, 3u);
}

TEST_F(ImapClientTest, AFailedSelectLeavesNoMailboxSelected) {
    auto client = LoggedIn();
    ASSERT_TRUE(client);
    Append(*client, "INBOX", 1);
    auto inbox = client->Select("INBOX");
    ASSERT_TRUE(inbox) << inbox.error().Text();
    EXPECT_EQ(inbox->messages, 1u);
    EXPECT_EQ(client->Selected(), "INBOX");
    // Fails while INBOX is selected, so the empty name afterwards proves that the old selection
    // was dropped and not kept.
    auto missing = client->Select("Gone");
    ASSERT_FALSE(missing);
    EXPECT_EQ(client->Selected(), "");
    // The error of the command is wrapped inside that of Select, so its text must still be found
    // there.
    EXPECT_NE(missing.error().Text().find("SELECT failed: NO"), std::string::npos)
        << missing.error().Text();
    // The server agrees: no mailbox is selected, so a FETCH is refused.
    auto fetch = client->Run("FETCH 1 (UID)");
    ASSERT_FALSE(fetch);
}

TEST_F(ImapClientTest, FetchesEnvelopesAndBodiesWithUnsolicitedReplies) {
    auto client = LoggedIn();
    ASSERT_TRUE(client);
    for (int n = 1; n <= 3; ++n)
        Append(*client, "INBOX", n);
    ASSERT_TRUE(client->Select("INBOX"));
    // A message that arrives meanwhile is announced during the next command.
    {
        // A second session is needed, since INBOX has to grow without a command of the first one.
        // It ends with this block, before the fetch.
        auto other = LoggedIn();
        ASSERT_TRUE(other);
        Append(*other, "INBOX", 4);
    }
    auto fetched = client->Run("FETCH 2:3 (ENVELOPE FLAGS UID RFC822.SIZE BODY.PEEK[])");
    ASSERT_TRUE(fetched) << fetched.error().Text();
    std::vector<std::string> subjects, bodies;
    bool announced = false;
    for (const ImapReply& reply : fetched->untagged) {
        // An EXISTS reply may stand between the FETCH replies; picking replies by their word keeps
        // it from being taken for a message.
        if (reply.Word() == "EXISTS") announced = reply.Number() == 4u;
        if (reply.Word() != "FETCH") continue;
        auto envelope = ParseEnvelope(*FetchItem(reply, "ENVELOPE"));
        ASSERT_TRUE(envelope) << envelope.error().Text();
        subjects.push_back(envelope->subject);
        EXPECT_EQ(envelope->from.at(0).address, "ann@club.be");
        // In a mailbox where nothing was removed, UIDs and message numbers run alike, so each pair
        // must agree.
        EXPECT_EQ(FetchItem(reply, "UID")->Number(), reply.Number());
        // The request says BODY.PEEK[], but a server answers under the name BODY[].
        bodies.push_back(FetchItem(reply, "BODY[]")->text);
    }
    EXPECT_EQ(subjects, (std::vector<std::string>{"Message 2", "Message 3"}));
    EXPECT_EQ(bodies, (std::vector<std::string>{Message(2), Message(3)}));
    // Dovecot may tell of the new message during this command or the next.
    if (!announced) {
        // NOOP changes nothing and gives the server another chance to announce the message.
        auto noop = client->Run("NOOP");
        ASSERT_TRUE(noop);
        for (const ImapReply& reply : noop->untagged) {
            if (reply.Word() == "EXISTS") announced = reply.Number() == 4u;
        }
    }
    EXPECT_TRUE(announced);
}

}  // namespace
}  // namespace kestrel::mail
