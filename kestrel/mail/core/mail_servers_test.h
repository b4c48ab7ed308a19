#pragma once
// The mail test servers of scripts/test-mail-servers.py, which scripts/test starts and names in
// KESTREL_TEST_* variables, for the tests of the mail clients natively and under Wine. Each
// fixture logs in as a user of its own ("test@<unique>"), so that test programs running at once
// never share a mailbox.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/TlsStream.h"
#include "data/test_authority_test.h"
#include "kestrel/mail/core/ImapClient.h"

namespace kestrel::mail::testing {

inline int ServerPort(const char* variable) {
    const std::string value = data::testing::Environment(variable);
    return value.empty() ? 0 : std::stoi(value);
}

// A relay of the test's own before dovecot: implicit TLS under the "localhost" certificate and a
// rule on what dovecot says ("CUT 40": the first connection that passes 40 envelopes is cut behind
// the 40th; "REPLACE <regex>\t<line>": every server line the regex matches whole becomes the
// line, where a backslash and a digit stand for the regex's group of that number). Its port, or 0
// when none could be made.
inline int RelayPort(std::string_view rule) {
    auto control = data::TlsStream::Connect("127.0.0.1", ServerPort("KESTREL_TEST_IMAP_RELAY_PORT"),
                                            data::TlsMode::Plain, std::chrono::seconds(10));
    if (!control || !(*control)->Write(std::string(rule) + "\n")) return 0;
    auto port = (*control)->ReadLine(16);
    return port ? std::atoi(port->c_str()) : 0;
}

// The server's mailbox names as the client lists them, sorted.
inline std::vector<std::string> ServerMailboxNames(ImapClient& client) {
    std::vector<std::string> names;
    auto listed = client.List("*");
    EXPECT_TRUE(listed) << listed.error().Text();
    if (!listed) return names;
    for (const ImapMailbox& mailbox : *listed)
        names.push_back(mailbox.name);
    std::sort(names.begin(), names.end());
    return names;
}

// The Email tab's fixture mailbox: Sent, Drafts, Trash and Archief, and in INBOX three offers from
// Ann ("Offer 1" to "Offer 3").
inline void FillOfferMailbox(ImapClient& client) {
    for (std::string_view box : {"Sent", "Drafts", "Trash", "Archief"})
        ASSERT_TRUE(client.Run("CREATE " + std::string(box)));
    for (int n = 1; n <= 3; ++n) {
        const std::string message =
            "From: Ann <ann@club.be>\r\nTo: test@localhost\r\nSubject: Offer " + std::to_string(n) +
            "\r\nDate: Thu, 7 Mar 2024 09:0" + std::to_string(n) +
            ":00 +0100\r\nMessage-ID: <offer" + std::to_string(n) +
            "@club.be>\r\nContent-Type: text/plain\r\n\r\nBody " + std::to_string(n) + "\r\n";
        ASSERT_TRUE(
            client.Run("APPEND INBOX {" + std::to_string(message.size()) + "+}\r\n" + message));
    }
}

// A mail user of its own for each test, so that tests never meet each other's mailboxes on the
// shared server: "test@<tag>-<microseconds>-<count>".
inline std::string UniqueTestUser(std::string_view tag) {
    static std::atomic<int> count{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return "test@" + std::string(tag) + "-" +
           std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) +
           "-" + std::to_string(++count);
}

class MailServersTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { trust_ = std::make_unique<data::testing::TestAuthorityTrust>(); }
    static void TearDownTestSuite() { trust_.reset(); }
    void SetUp() override {
        if (ServerPort("KESTREL_TEST_IMAPS_PORT") == 0) {
            GTEST_SKIP() << "KESTREL_TEST_IMAPS_PORT not set: no mail test servers";
        }
        ASSERT_TRUE(trust_->status()) << trust_->status().error().Text();
#ifdef _WIN32
        user_ = UniqueTestUser("win");
#else
        user_ = UniqueTestUser("native");
#endif
    }

    std::string user_;
    static constexpr const char* kPassword = "secret";
    static inline std::unique_ptr<data::testing::TestAuthorityTrust> trust_;
};

}  // namespace kestrel::mail::testing
