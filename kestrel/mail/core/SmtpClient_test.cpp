/*
 * Checks the framing of a message on its own, then runs whole SMTP sessions against test servers
 * whose ports are looked up by name. The session tests open their client through the fixture,
 * which gathers the client's trace in trace_. Their assertions compare two views: the commands the
 * trace shows, and the message and envelope files the server left on disk. Stored mails are found
 * by a marker built from user_ and put in the subject, so a marker has to belong to one message.
 */
#include "kestrel/mail/core/SmtpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kestrel/mail/core/mail_servers_test.h"

namespace kestrel::mail {
namespace {

using namespace std::chrono_literals;

TEST(SmtpData, DoublesLeadingDotsAndEndsWithALineEnd) {
    struct Case {
        const char* message;
        const char* data;
    };
    // In the fourth case each line that starts with a dot gains one, so the lone "." becomes ".."
    // and can't end the data early, and "end" gets its missing line end. An empty message gives
    // the final ".\r\n" alone, with no blank line before it.
    const Case cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n.\r\n"},
        {"a\r\nb", "a\r\nb\r\n.\r\n"},
        {"a\nb\n", "a\r\nb\r\n.\r\n"},
        {".hidden\r\n..two\r\n.\r\nend", "..hidden\r\n...two\r\n..\r\nend\r\n.\r\n"},
        {"x\r\n.\r\n", "x\r\n..\r\n.\r\n"},
        {"", ".\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmtpData(c.message), c.data) << c.message;
}

// What the test SMTP server stored: the message and its envelope, found by a text in the message.
struct Stored {
    std::string message, envelope;
};

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps CR LF as stored on every platform; the searches for "\r\n" depend on it.
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened reads as an empty string, in which no marker is found.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives the first match in directory order, which is unspecified.
std::optional<Stored> FindStored(int port, std::string_view marker) {
    std::string folder =
        data::testing::Environment("KESTREL_TEST_SMTP_STORE") + "/" + std::to_string(port);
#ifdef _WIN32
    folder = "Z:" + folder;
#endif
    // With the error code a missing folder makes an empty iteration instead of an exception, so it
    // counts as "not stored".
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // The envelope leads to its message of the same name, so each mail is looked at once.
        if (entry.path().extension() != ".envelope") continue;
        std::filesystem::path message = entry.path();
        message.replace_extension(".eml");
        std::string text = ReadFile(message);
        if (text.find(marker) != std::string::npos)
            return Stored{std::move(text), ReadFile(entry.path())};
    }
    return std::nullopt;
}

class SmtpClientTest : public testing::MailServersTest {
  protected:
    data::Result<std::unique_ptr<SmtpClient>> Open(const char* port, data::TlsMode mode) {
        // The sink holds this fixture, so a client must not outlive it; the tests keep theirs as
        // locals of the body.
        return SmtpClient::Open("localhost", testing::ServerPort(port), mode, "kestrel.test", 10s,
                                [this](std::string_view line) { trace_.emplace_back(line); });
    }
    // The commands sent, by their first word.
    std::vector<std::string> Commands() const {
        std::vector<std::string> words;
        for (const std::string& line : trace_) {
            if (!line.starts_with("C: ")) continue;
            // In "C: MAIL FROM:<a>" the blank is at 7, so 4 characters from position 3 give
            // "MAIL". In "C: DATA" nothing is found; the count is then huge and substr stops at
            // the line's end.
            words.push_back(line.substr(3, line.find_first_of(" :", 3) - 3));
        }
        return words;
    }
    std::string Message(std::string_view marker) const {
        // The dot line and the missing last line end make the sending depend on SmtpData's work.
        return "From: Test <" + user_ +
               ">\r\nTo: Ann <ann@club.be>\r\nCc: bob@club.be\r\nSubject: " + std::string(marker) +
               "\r\n\r\nFirst line\r\n.hidden\r\nLast line";
    }
    std::vector<std::string> trace_;
};

TEST_F(SmtpClientTest, StartTlsAuthAndEveryRecipient) {
    auto client = Open("KESTREL_TEST_SMTP_PORT", data::TlsMode::Plain);
    ASSERT_TRUE(client) << client.error().Text();
    ASSERT_TRUE((*client)->Login("test", kPassword));
    const std::string marker = "Marker " + user_;
    // The third recipient is in no header, as a blind copy: it may show up in the envelope only.
    auto sent =
        (*client)->Send(user_, {"ann@club.be", "bob@club.be", "secret@club.be"}, Message(marker));
    ASSERT_TRUE(sent) << sent.error().Text();
    ASSERT_TRUE((*client)->Quit());
    // EHLO comes again after STARTTLS, on the encrypted connection. The words with a parenthesis
    // begin the lines the trace holds in place of the credentials and the message.
    EXPECT_EQ(Commands(),
              (std::vector<std::string>{"EHLO", "STARTTLS", "EHLO", "(authentication", "MAIL",
                                        "RCPT", "RCPT", "RCPT", "DATA", "(data", "QUIT"}));
    for (const std::string& line : trace_) {
        EXPECT_EQ(line.find("AUTH PLAIN "), std::string::npos) << line;
    }
    auto stored = FindStored(testing::ServerPort("KESTREL_TEST_SMTP_PORT"), marker);
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->message.find("\r\nTo: Ann <ann@club.be>\r\nCc: bob@club.be\r\n"),
              std::string::npos);
    EXPECT_EQ(stored->message.find("Bcc"), std::string::npos);
    // The server has taken the doubled dot off again, and the last line has gained its line end.
    EXPECT_NE(stored->message.find("\r\n.hidden\r\nLast line\r\n"), std::string::npos)
        << stored->message;
    EXPECT_EQ(stored->envelope,
              "MAIL FROM " + user_ +
                  "\nRCPT TO ann@club.be\nRCPT TO bob@club.be\nRCPT TO secret@club.be\n");
}

TEST_F(SmtpClientTest, ImplicitTls) {
    auto client = Open("KESTREL_TEST_SMTPS_PORT", data::TlsMode::Implicit);
    ASSERT_TRUE(client) << client.error().Text();
    ASSERT_TRUE((*client)->Login("test", kPassword));
    const std::string marker = "Implicit " + user_;
    ASSERT_TRUE((*client)->Send(user_, {"ann@club.be"}, Message(marker)));
    EXPECT_TRUE(FindStored(testing::ServerPort("KESTREL_TEST_SMTPS_PORT"), marker));
    EXPECT_EQ(Commands().front(), "EHLO");
}

TEST_F(SmtpClientTest, AServerWithoutStartTlsGetsNothing) {
    auto client = Open("KESTREL_TEST_SMTP_PLAIN_PORT", data::TlsMode::Plain);
    ASSERT_FALSE(client);
    EXPECT_TRUE(client.error().Text().ends_with(": the server offers no STARTTLS"))
        << client.error().Text();
    // The trace outlives the failed Open because the fixture owns it, so it can show that nothing
    // followed the greeting's EHLO.
    EXPECT_EQ(Commands(), std::vector<std::string>{"EHLO"});
}

TEST_F(SmtpClientTest, ARefusedRecipientSendsToNobody) {
    auto client = Open("KESTREL_TEST_SMTP_PORT", data::TlsMode::Plain);
    ASSERT_TRUE(client) << client.error().Text();
    ASSERT_TRUE((*client)->Login("test", kPassword));
    const std::string marker = "Refused " + user_;
    auto sent = (*client)->Send(user_, {"ann@club.be", "refuse@club.be"}, Message(marker));
    ASSERT_FALSE(sent);
    EXPECT_TRUE(sent.error().Text().starts_with("RCPT refused: 550")) << sent.error().Text();
    EXPECT_EQ(sent.error().Code(), 550);
    EXPECT_EQ(std::ranges::count(Commands(), "DATA"), 0);
    // This has to come before the next sending, whose subject contains this marker too.
    EXPECT_FALSE(FindStored(testing::ServerPort("KESTREL_TEST_SMTP_PORT"), marker));
    // The session goes on: a later mail passes.
    ASSERT_TRUE((*client)->Send(user_, {"ann@club.be"}, Message(marker + " again")));
}

TEST_F(SmtpClientTest, AWrongPasswordFails) {
    auto client = Open("KESTREL_TEST_SMTP_PORT", data::TlsMode::Plain);
    ASSERT_TRUE(client) << client.error().Text();
    auto login = (*client)->Login("test", "wrong");
    ASSERT_FALSE(login);
    EXPECT_TRUE(login.error().Text().starts_with("AUTH refused: 535")) << login.error().Text();
    for (const std::string& line : trace_)
        EXPECT_EQ(line.find("wrong"), std::string::npos);
}

}  // namespace
}  // namespace kestrel::mail
