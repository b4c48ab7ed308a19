/*
 * Exercises TlsStream against live local servers: TLS at once, a later upgrade, refused
 * certificates, time-outs, the line limit and a large exchange. The fixture skips when the IMAPS
 * port is not set. Open and Line wrap the usual connect and read steps and record failures with
 * the error's text, so the tests read as a dialogue with the server.
 */
#include "data/TlsStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/test_authority_test.h"

// These tests talk to the mail test servers (scripts/test-mail-servers.py) and the HTTP test
// server that scripts/test starts on 127.0.0.1; without them they skip. Servers are named
// "localhost", which their certificates are for.

namespace data {
namespace {

using namespace std::chrono_literals;
using testing::Environment;

int Port(const char* variable) {
    const std::string value = Environment(variable);
    // Port 0 stands for a variable that is not set; SetUp skips on it.
    return value.empty() ? 0 : std::stoi(value);
}

class TlsStreamTest : public ::testing::Test {
  protected:
    // One trust object serves the whole suite; SetUp checks its status before each test.
    static void SetUpTestSuite() { trust_ = std::make_unique<testing::TestAuthorityTrust>(); }
    static void TearDownTestSuite() { trust_.reset(); }
    void SetUp() override {
        if (Port("KESTREL_TEST_IMAPS_PORT") == 0) {
            GTEST_SKIP() << "KESTREL_TEST_IMAPS_PORT not set: no mail test servers";
        }
        ASSERT_TRUE(trust_->status()) << trust_->status().error().Text();
    }

    // ASSERT macros need a function that returns void, so this records the failure and returns
    // null, which callers must check.
    static std::unique_ptr<TlsStream> Open(const char* portVariable, TlsMode mode) {
        auto stream = TlsStream::Connect("localhost", Port(portVariable), mode, 10s);
        EXPECT_TRUE(stream) << stream.error().Text();
        if (!stream) return nullptr;
        (*stream)->SetTimeout(10s);
        return std::move(*stream);
    }

    static std::string Line(TlsStream& stream) {
        auto line = stream.ReadLine(4096);
        EXPECT_TRUE(line) << line.error().Text();
        // An empty line after a failure lets the caller's own check fail, and ends the header loop
        // further down.
        return line ? *line : "";
    }

    static inline std::unique_ptr<testing::TestAuthorityTrust> trust_;
};

TEST_F(TlsStreamTest, ImplicitTlsTalksToTheServer) {
    auto stream = Open("KESTREL_TEST_IMAPS_PORT", TlsMode::Implicit);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->Secure());
    EXPECT_TRUE(Line(*stream).starts_with("* OK ")) << "greeting";
    // Both commands go out in one write, so their answers may arrive together; each ReadLine must
    // take just one line and leave the rest buffered.
    ASSERT_TRUE(stream->Write("a LOGIN test secret\r\nb LOGOUT\r\n"));
    EXPECT_TRUE(Line(*stream).starts_with("a OK "));
    EXPECT_TRUE(Line(*stream).starts_with("* BYE"));
    EXPECT_TRUE(Line(*stream).starts_with("b OK "));
    // LOGOUT makes the server close, so the next read meets the end of the stream rather than a
    // time-out.
    auto after = stream->ReadLine(100);
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().Kind(), ErrorKind::EndOfInput);
    EXPECT_TRUE(stream->Closed());
}

TEST_F(TlsStreamTest, StartTlsUpgradesAPlainStream) {
    auto stream = Open("KESTREL_TEST_IMAP_PORT", TlsMode::Plain);
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->Secure());
    EXPECT_TRUE(Line(*stream).starts_with("* OK "));
    ASSERT_TRUE(stream->Write("b STARTTLS\r\n"));
    EXPECT_TRUE(Line(*stream).starts_with("b OK "));
    // Allowed only once the answer to STARTTLS has been read completely, since an unread byte
    // makes StartTls fail.
    ASSERT_TRUE(stream->StartTls());
    EXPECT_TRUE(stream->Secure());
    ASSERT_TRUE(stream->Write("c LOGIN test secret\r\n"));
    EXPECT_TRUE(Line(*stream).starts_with("c OK "));
}

TEST_F(TlsStreamTest, StartTlsRefusesWhatCameInClearBeforeIt) {
    // The server's answer to STARTTLS has a line behind it, sent in clear in the same write.
    auto stream = Open("KESTREL_TEST_STARTTLS_INJECTION_PORT", TlsMode::Plain);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(Line(*stream).starts_with("* OK "));
    ASSERT_TRUE(stream->Write("a STARTTLS\r\n"));
    EXPECT_TRUE(Line(*stream).starts_with("a OK "));
    // The extra line may already be in the stream's buffer or still in the socket; StartTls looks
    // at both, so the timing does not matter.
    auto secured = stream->StartTls();
    ASSERT_FALSE(secured);
    EXPECT_TRUE(secured.error().Text().ends_with(": the server sent data before the TLS handshake"))
        << secured.error().Text();
    EXPECT_FALSE(stream->Secure());
}

TEST_F(TlsStreamTest, RefusesAWrongHostAndAnUnknownAuthority) {
    struct Case {
        const char* port;
        const char* what;
    };
    // One server's certificate is for another name, the other's comes from an authority that is
    // not trusted; both must fail inside Connect, during the handshake.
    for (const Case& refused : {Case{"KESTREL_TEST_WRONG_HOST_PORT", "wrong.test"},
                                Case{"KESTREL_TEST_UNKNOWN_CA_PORT", "self-signed"}}) {
        SCOPED_TRACE(refused.what);
        const int port = Port(refused.port);
        auto stream = TlsStream::Connect("localhost", port, TlsMode::Implicit, 10s);
        ASSERT_FALSE(stream);
        const std::string text = stream.error().Text();
        EXPECT_TRUE(text.starts_with("connect localhost:" + std::to_string(port) + ": ")) << text;
        // The word comes from the transport's "certificate refused: " prefix, which shows that
        // verification failed and not the connection.
        EXPECT_NE(text.find("certificate"), std::string::npos) << text;
    }
}

TEST_F(TlsStreamTest, AClosedPortFailsWithItsAddress) {
    // Port 1 (tcpmux) has no listener on a test machine.
    auto stream = TlsStream::Connect("localhost", 1, TlsMode::Plain, 10s);
    ASSERT_FALSE(stream);
    EXPECT_TRUE(stream.error().Text().starts_with("connect localhost:1: "))
        << stream.error().Text();
}

TEST_F(TlsStreamTest, ReadsTimeOutAndLinesAreCapped) {
    // The HTTP server says nothing before a request.
    auto silent =
        TlsStream::Connect("localhost", Port("KESTREL_TEST_HTTP_PORT"), TlsMode::Plain, 10s);
    ASSERT_TRUE(silent) << silent.error().Text();
    (*silent)->SetTimeout(200ms);
    auto nothing = (*silent)->ReadLine(100);
    ASSERT_FALSE(nothing);
    // The kind has to survive being passed from the transport through Fill and ReadLine.
    EXPECT_EQ(nothing.error().Kind(), ErrorKind::Timeout) << nothing.error().Text();

    auto stream = Open("KESTREL_TEST_IMAPS_PORT", TlsMode::Implicit);
    ASSERT_TRUE(stream);
    // The greeting is longer than 10 bytes, so the limit applies whether or not its line end has
    // arrived.
    auto capped = stream->ReadLine(10);
    ASSERT_FALSE(capped);
    EXPECT_NE(capped.error().Text().find("a line of more than 10 bytes"), std::string::npos);
}

TEST_F(TlsStreamTest, CarriesLargeBodiesBothWays) {
    auto stream = Open("KESTREL_TEST_HTTPS_PORT", TlsMode::Implicit);
    ASSERT_TRUE(stream);
    // 307207 bytes are more than four receive chunks of 64 KiB, so the answer needs at least five
    // fills.
    std::string body(300 * 1024 + 7, 'x');
    // Puts a changing letter every 1000 bytes, at 1000 an 'm' (1000 % 26 = 12), so that a lost or
    // shifted piece is noticed.
    for (std::size_t i = 0; i < body.size(); i += 1000)
        body[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(
        stream->Write("POST /echo HTTP/1.1\r\nHost: localhost\r\nContent-Type: text/plain\r\n"
                      "Content-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + body));
    EXPECT_EQ(Line(*stream), "HTTP/1.1 200 OK");
    std::size_t length = 0;
    // The headers end at the first empty line.
    for (std::string header = Line(*stream); !header.empty(); header = Line(*stream)) {
        // "Content-Length: " has 16 characters, so the number starts at index 16.
        if (header.starts_with("Content-Length: ")) length = std::stoul(header.substr(16));
    }
    const std::string echoed = "POST /echo\nContent-Type: text/plain\n\n" + body;
    ASSERT_EQ(length, echoed.size());
    // Begins with what ReadLine left in the buffer behind the headers, then receives the rest.
    auto got = stream->Read(length);
    ASSERT_TRUE(got) << got.error().Text();
    // Compared as a bool so that a mismatch does not print two strings of 300 KiB.
    EXPECT_TRUE(*got == echoed);
}

}  // namespace
}  // namespace data
