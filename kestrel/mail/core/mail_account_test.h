#pragma once
// A mail account on the mail test servers for the tests of sessions, listings and searches: the
// model with one account whose IMAP address is the STARTTLS dovecot port, its session in debug
// mode (the trace file in a temporary mails folder), a background pool, a scripted asker that
// writes the notes down, and an administrating client of the same user that fills mailboxes.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "data/Path.h"
#include "data/Strings.h"
#include "data/Throttle.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/ImapClient.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/MailSync.h"
#include "kestrel/mail/core/mail_servers_test.h"

namespace kestrel::mail::testing {

inline constexpr std::string_view kTestCredentialKey = "0123456789abcdef0123456789abcdef";

class MailAccountTest : public MailServersTest {
  protected:
    void SetUp() override {
        MailServersTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MailAccount settings{.Name = "Work", .BlockSize = 10};
        settings.IMAP = "localhost:" + std::to_string(ServerPort("KESTREL_TEST_IMAP_PORT"));
        settings.SMTP = "localhost:" + std::to_string(ServerPort("KESTREL_TEST_SMTP_PORT"));
        Credential stored;
        Credential{user_, kPassword}.SaveTo(stored, kTestCredentialKey);
        settings.User = stored.User;
        settings.Password = stored.Password;
        settings.MailsDirName = folder_ / "mails";
        settings.ArchiveDirName = folder_ / "archive";
        account_ = &model_.AddProvider(std::move(settings));
        // No resynchronisation starts behind the tests' backs unless they ask for it.
        MailSessionOptions options;
        options.localCache = false;
        MakeSession(std::move(options));
    }
    void TearDown() override {
        pool_.Wait();
        session_.reset();
    }

    void MakeSession(MailSessionOptions options) {
        session_.reset();
        options.credentialKey = std::string(kTestCredentialKey);
        options.debug = true;
        options.pool = &pool_;
        options.connectTimeout = std::chrono::seconds(10);
        options.saveAccount = [this](MailProvider&) { ++saved_; };
        options.asker = asker_.get();
        session_ = std::make_unique<MailSession>(*account_, std::move(options));
    }

    // From now on the account's IMAP session goes through a relay with the rule.
    void UseRelay(std::string_view rule) {
        const int port = RelayPort(rule);
        ASSERT_NE(port, 0) << rule;
        account_->IMAP = "localhost:" + std::to_string(port);
        MailSessionOptions options;
        options.localCache = false;
        options.imapSecurity = [port](int asked) {
            return asked == port ? data::TlsMode::Implicit : ImapClient::SecurityOf(asked);
        };
        MakeSession(std::move(options));
    }

    // A client of the same user outside the account's session.
    std::unique_ptr<ImapClient> Admin() {
        auto client = ImapClient::Open("localhost", ServerPort("KESTREL_TEST_IMAP_PORT"),
                                       data::TlsMode::Plain, std::chrono::seconds(10));
        EXPECT_TRUE(client) << client.error().Text();
        if (!client) return nullptr;
        auto login = (*client)->Login(user_, kPassword);
        EXPECT_TRUE(login) << login.error().Text();
        return login ? std::move(*client) : nullptr;
    }
    static std::string Message(int n) {
        return "From: Ann <ann@club.be>\r\nTo: test@localhost\r\nSubject: Message " +
               std::to_string(n) + "\r\nDate: Thu, 7 Mar 2024 09:05:00 +0100\r\nMessage-ID: <m" +
               std::to_string(n) + "@club.be>\r\n\r\nBody " + std::to_string(n) + "\r\n";
    }
    static void Append(ImapClient& client, std::string_view mailbox, int from, int to) {
        for (int n = from; n <= to; ++n) {
            const std::string message = Message(n);
            auto appended = client.Run("APPEND " + ImapClient::MailboxArgument(mailbox) + " {" +
                                       std::to_string(message.size()) + "+}\r\n" + message);
            ASSERT_TRUE(appended) << appended.error().Text();
        }
    }

    // An inbox of `count` messages on the server, its folder listed and its list empty.
    MailMap* ListedInbox(ImapClient& admin, int count) {
        Append(admin, "INBOX", 1, count);
        EXPECT_TRUE(ListMailMaps(*account_));
        EXPECT_TRUE(account_->inbox);
        return account_->inbox;
    }
    // An inbox of `count` messages on the server, listed whole.
    MailMap* RebuiltInbox(ImapClient& admin, int count) {
        MailMap* inbox = ListedInbox(admin, count);
        if (!inbox) return nullptr;
        ListMails(*inbox, false, true, true);
        pool_.Wait();
        EXPECT_EQ(inbox->mails.Size(), static_cast<std::size_t>(count));
        return inbox;
    }
    // What the sessions appended to the trace file so far (written on the pool).
    std::string Trace() {
        pool_.Wait();
        return ReadFile(data::JoinPath(account_->MailsDirName, kImapTraceFile));
    }
    static std::size_t Count(std::string_view text, std::string_view part) {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string_view::npos;
             at = text.find(part, at + part.size()))
            ++count;
        return count;
    }
    // The commands of the trace that are `command` ("NOOP", "EXPUNGE") or start with it and a
    // blank.
    static std::size_t Sent(std::string_view trace, std::string_view command) {
        std::size_t count = 0;
        for (const std::string& line : data::SplitLines(trace)) {
            if (!line.starts_with("C: ")) continue;
            const std::size_t blank = line.find(' ', 3);
            if (blank == std::string::npos) continue;
            const std::string_view sent = std::string_view(line).substr(blank + 1);
            if (sent == command || sent.starts_with(std::string(command) + " ")) ++count;
        }
        return count;
    }
    // Dovecot's logins of this test's user.
    std::size_t Logins() {
        const std::string config = data::testing::Environment("KESTREL_TEST_DOVECOT_CONFIG");
        std::string log = config.substr(0, config.rfind('/')) + "/dovecot.log";
#ifdef _WIN32
        log = "Z:" + log;
#endif
        return Count(ReadFile(log), "Login: user=<" + user_ + ">");
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Notes() {
        pool_.Wait();
        std::vector<std::string> notes;
        for (const std::string& asked : asker_->Asked()) {
            if (asked.starts_with("Note: ")) notes.push_back(asked.substr(6));
        }
        return notes;
    }

    TemporaryFolder folder_{"mail-account"};
    MailModel model_;
    MailProvider* account_ = nullptr;
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker_{asker_};
    std::atomic<int> saved_{0};
    data::Throttle pool_{4};
    std::unique_ptr<MailSession> session_;
};

}  // namespace kestrel::mail::testing
