/*
 * Runs a MailSession against live mail servers and judges it by what it leaves behind: the IMAP
 * trace, the server's count of logins, the account's lock and problem flags, and the notes told to
 * the user. Tests that need other options or another address prepare the account, then call
 * MakeSession so that session_ works with them. Thread tests force an order by watching the number
 * of users at the gate. Where the server's side must change behind the session's back, a separate
 * admin connection does it, and its commands stay out of the session's trace.
 */
#include "kestrel/mail/core/MailSession.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/common/core/ProgramState.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailServerFolders.h"
#include "kestrel/mail/core/mail_account_test.h"

namespace kestrel::mail {
namespace {

using namespace std::chrono_literals;

class MailSessionTest : public testing::MailAccountTest {
  protected:
    // Waits (a little) for dovecot to write its log.
    std::size_t LoginsAfterAWhile(std::size_t expected) {
        // Gives up after 50 waits of 20 ms, about a second, and returns whatever count stands
        // then. A login logged after the expected count was reached is not waited for.
        for (int i = 0; i < 50 && Logins() < expected; ++i)
            std::this_thread::sleep_for(20ms);
        return Logins();
    }
    // Registers the name in the account as a mailbox the server has listed, with "/" as its
    // separator, and returns the account's map for it.
    MailMap* Listed(std::string_view name) {
        ImapMailbox mailbox{.name = std::string(name), .serverName = {}, .separator = "/"};
        return MapListedMailbox(*account_, mailbox);
    }
};

TEST(MailAddress, HostAndPort) {
    struct Case {
        const char* text;
        int defaultPort;
        const char* host;
        int port;
    };
    // Blanks around the text are dropped, and a written port wins over the default: "
    // localhost:1143 " gives 1143, not 993. A port that is no number is not cut off:
    // "mail.club.be:x" stays whole as the host, with default port 25.
    for (const Case& c : {Case{"imap.club.be:993", 143, "imap.club.be", 993},
                          Case{" localhost:1143 ", 993, "localhost", 1143},
                          Case{"mail.club.be", 993, "mail.club.be", 993},
                          Case{"mail.club.be:x", 25, "mail.club.be:x", 25}}) {
        const MailAddress address = ParseMailAddress(c.text, c.defaultPort);
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
    }
}

TEST(MailTrace, TheStandardOutputShowsTheStartAndTheEndOfALongTrace) {
    std::string trace;
    for (int n = 1; n <= 150; ++n)
        trace += "line " + std::to_string(n) + "\r\n";
    const std::string excerpt = TraceExcerpt(trace);
    EXPECT_TRUE(excerpt.starts_with("line 1\r\nline 2\r\n"));
    EXPECT_NE(excerpt.find("line 80\r\n . . . \r\nline 131\r\n"), std::string::npos) << excerpt;
    EXPECT_TRUE(excerpt.ends_with("\r\nline 150"));
    // 80 lines, the dots and 20 lines make 101; the excerpt ends without a line break, so no empty
    // line is added.
    EXPECT_EQ(data::SplitLines(excerpt).size(), 101u);
    const std::string shortTrace = "C: a1 NOOP\r\nS: a1 OK\r\n";
    // A trace within the limit comes back unchanged, its final CR LF included.
    EXPECT_EQ(TraceExcerpt(shortTrace), shortTrace);
}

TEST(MailTrace, Durations) {
    EXPECT_EQ(DurationText(1.5), "1.5s");
    // 123.25 is 2 * 60 + 3.25. Below, 0.004 vanishes in the rounding, and a full minute still
    // shows its zero seconds.
    EXPECT_EQ(DurationText(123.25), "2m3.25s");
    EXPECT_EQ(DurationText(0.004), "0s");
    EXPECT_EQ(DurationText(60), "1m0s");
}

TEST_F(MailSessionTest, TwoTasksShareOneSessionWithOneLoginAndOneLogout) {
    std::atomic<int> ran{0};
    auto task = [&] {
        auto done = session_->DoIMAP([&](ImapClient& client) -> data::Status {
            // The first user keeps the gate until the second has queued behind it.
            while (ran == 0 && session_->ImapUsers() < 2)
                std::this_thread::sleep_for(5ms);
            // Raising the count also frees the second task from the wait above: by then it may be
            // alone at the gate, and would otherwise wait forever for another user.
            ++ran;
            auto noop = client.Run("NOOP");
            if (!noop) return data::Fail(noop.error());
            return {};
        });
        EXPECT_TRUE(done) << done.error().Text();
    };
    std::thread first(task), second(task);
    first.join();
    second.join();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(LoginsAfterAWhile(1), 1u);
    const std::string trace = Trace();
    EXPECT_EQ(Sent(trace, "NOOP"), 2u) << trace;
    EXPECT_EQ(Sent(trace, "LOGOUT"), 1u) << trace;
    // The trace is kept from after the login on, so neither the command nor the password can turn
    // up in it.
    EXPECT_EQ(Count(trace, "LOGIN"), 0u) << trace;
    EXPECT_EQ(trace.find(kPassword), std::string::npos);
    EXPECT_FALSE(account_->IsLocked());
    EXPECT_EQ(session_->StatusIMAP(), "");
}

TEST_F(MailSessionTest, OpeningAndClosingASessionTellTheStatusWords) {
    // The SMTP servers know the plain user only; the IMAP session merely opens and closes.
    Credential stored;
    // SaveTo enciphers the pair into `stored`; the account takes its two fields from there, as it
    // never holds the plain text.
    Credential{"test", kPassword}.SaveTo(stored, testing::kTestCredentialKey);
    account_->User = stored.User;
    account_->Password = stored.Password;
    std::mutex lock;
    std::vector<std::string> told;
    MailSessionOptions options;
    options.localCache = false;
    options.statusChanged = [&](MailProvider& account) {
        EXPECT_EQ(&account, account_);
        std::lock_guard guard(lock);
        // Both words are recorded at each change, so the list shows the order as well as a word
        // left standing by the other protocol. session_ is read when the callback runs, which
        // makes it the session created below.
        told.push_back(session_->StatusIMAP() + "|" + session_->StatusSMTP());
    };
    MakeSession(std::move(options));
    std::string inside;
    auto done = session_->DoIMAP([&](ImapClient&) -> data::Status {
        inside = session_->StatusIMAP();
        return {};
    });
    ASSERT_TRUE(done) << done.error().Text();
    EXPECT_EQ(inside, "(RECEIVING)");
    auto sent = session_->DoSMTP([&](SmtpClient&) -> data::Status {
        inside = session_->StatusSMTP();
        return {};
    });
    EXPECT_TRUE(sent) << sent.error().Text();
    EXPECT_EQ(inside, "(SENDING)");
    std::lock_guard guard(lock);
    // Two calls for each protocol, one on opening and one on closing. The IMAP word is gone again
    // before SMTP opens.
    EXPECT_EQ(told, (std::vector<std::string>{"(RECEIVING)|", "|", "|(SENDING)", "|"}));
}

TEST_F(MailSessionTest, ATaskThatAnIdleHookQueuesKeepsTheSessionOpen) {
    std::atomic<bool> ranLater{false};
    session_->OnIdle([&] {
        // The action has to run on another thread: it waits at the gate until this hook has
        // returned, so calling DoIMAP here directly would block on itself.
        session_->Go([&] {
            auto later = session_->DoIMAP([&](ImapClient& client) -> data::Status {
                ranLater = true;
                auto noop = client.Run("NOOP");
                if (!noop) return data::Fail(noop.error());
                return {};
            });
            EXPECT_TRUE(later) << later.error().Text();
        });
        // The hook returns once the task waits at the gate: the session stays open for it.
        while (session_->ImapUsers() == 0)
            std::this_thread::sleep_for(1ms);
    });
    // Does nothing itself; its leaving makes the gate idle and so fires the hook.
    auto first = session_->DoIMAP([](ImapClient&) -> data::Status { return {}; });
    ASSERT_TRUE(first) << first.error().Text();
    // The first DoIMAP can return while the queued task is still running. That task writes to
    // locals of this test, so it must end before they are read or go out of scope.
    pool_.Wait();
    EXPECT_TRUE(ranLater);
    EXPECT_EQ(LoginsAfterAWhile(1), 1u);
    const std::string trace = Trace();
    // A single login and a single LOGOUT show that the second action ran in the first one's
    // session, not in a reopened one.
    EXPECT_EQ(Sent(trace, "LOGOUT"), 1u) << trace;
    EXPECT_EQ(Sent(trace, "NOOP"), 1u) << trace;
}

TEST_F(MailSessionTest, WhileTheProgramEndsNoImapActionRuns) {
    const ProgramState before = PsMain();
    SetPsMain(ProgramState::Stopping);
    bool ran = false;
    auto done = session_->DoIMAP([&](ImapClient&) -> data::Status {
        ran = true;
        return {};
    });
    // The state is shared by the whole program, so it is put back before the first ASSERT, which
    // could leave the test early and have later tests run as if the program were ending.
    SetPsMain(before);
    ASSERT_FALSE(done);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(account_->IsLocked());
    EXPECT_EQ(Logins(), 0u);
}

TEST_F(MailSessionTest, TheCommunicationTestFindsWhatIsWrong) {
    struct Case {
        const char* name;
        std::function<void(MailProvider&)> change;
        bool imap, smtp, login, data, locked;
    };
    // The flags follow the order imap, smtp, login, data, locked. Blank settings are reported
    // without locking the account; the refused login is the one case that locks it, and it stands
    // last because the loop does not unlock.
    const std::vector<Case> cases{
        {"all well", [](MailProvider&) {}, false, false, false, false, false},
        {"blank IMAP", [](MailProvider& a) { a.IMAP = " "; }, true, false, false, false, false},
        {"blank SMTP", [](MailProvider& a) { a.SMTP = ""; }, false, true, false, false, false},
        {"blank password", [](MailProvider& a) { a.Password = ""; }, false, false, true, true,
         false},
        {"refused login",
         [](MailProvider& a) {
             Credential stored;
             Credential{"nobody", "wrong"}.SaveTo(stored, testing::kTestCredentialKey);
             a.User = stored.User;
             a.Password = stored.Password;
         },
         false, false, true, true, true},
    };
    const MailAccount settings = *account_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigns the MailAccount part alone, which undoes the previous case's change to the
        // settings while the provider object, and the session that refers to it, stay the same.
        static_cast<MailAccount&>(*account_) = settings;
        // The SMTP servers know the plain user only; the IMAP server takes any "test@...".
        Credential stored;
        Credential{"test", kPassword}.SaveTo(stored, testing::kTestCredentialKey);
        account_->User = stored.User;
        account_->Password = stored.Password;
        // Comes after the working credential has been stored, or that would overwrite the blank
        // password or the wrong login of the case.
        c.change(*account_);
        session_->RunCommunicationTest();
        const MailProblem problem = session_->Problem();
        EXPECT_EQ(problem.imap, c.imap);
        EXPECT_EQ(problem.smtp, c.smtp);
        EXPECT_EQ(problem.login, c.login);
        EXPECT_EQ(problem.data, c.data);
        EXPECT_EQ(account_->IsLocked(), c.locked);
    }
}

TEST_F(MailSessionTest, AFailedOpeningIsTriedOnceToldOnceAndReturnedToEveryQueuedUser) {
    // Nothing listens on port 1 of the loopback: the connection is refused.
    account_->IMAP = "localhost:1";
    MailSessionOptions options;
    // The opener waits inside the gate until all three have queued.
    options.imapSecurity = [this](int port) {
        while (session_->ImapUsers() < 3)
            std::this_thread::sleep_for(5ms);
        return ImapClient::SecurityOf(port);
    };
    MakeSession(std::move(options));
    std::atomic<int> ran{0}, failed{0};
    auto task = [&] {
        auto done = session_->DoIMAP([&](ImapClient&) -> data::Status {
            ++ran;
            return {};
        });
        // Counts the opening's own error only. A user who came too late would get the "locked"
        // error instead and not be counted.
        if (!done && done.error().Text().find("connect localhost:1") != std::string::npos) ++failed;
    };
    std::thread a(task), b(task), c(task);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(failed, 3);
    EXPECT_TRUE(account_->IsLocked());
    // One opening failed for three users, so the account was locked and saved once.
    EXPECT_EQ(saved_, 1);
    EXPECT_TRUE(session_->Problem().imap);
    const std::vector<std::string> notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].starts_with("!IMAP Work, connect localhost:1 ERROR = ")) << notes[0];
    // Locked: a later user returns at once.
    auto later = session_->DoIMAP([&](ImapClient&) -> data::Status { return {}; });
    ASSERT_FALSE(later);
    EXPECT_NE(later.error().Text().find("locked"), std::string::npos);
}

TEST_F(MailSessionTest, FolderOperationsSeeTheOpeningsError) {
    account_->IMAP = "localhost:1";
    MakeSession(MailSessionOptions{});
    MailMap* fresh = account_->MapByName("Projects");
    auto created = CreateIMAP(fresh);
    ASSERT_FALSE(created);
    EXPECT_NE(created.error().Text().find("connect localhost:1"), std::string::npos);
    EXPECT_FALSE(fresh->exists);

    // The failed create has locked the account; still locked, the rename would be turned away at
    // once, without a new opening or a second note.
    account_->SetLocked(false);
    MailMap* archive = Listed("Archive");
    // A filter that names the folder: a successful rename would rewrite it, so finding it
    // unchanged below shows that the filters are left alone when the server was not reached.
    account_->Views = JsonNode::Array({JsonNode::Object(
        {{"Action", JsonNode::Object({{"MoveToMailbox", JsonNode::String("Archive")}})}})});
    const JsonNode views = account_->Views;
    auto renamed = RenameIMAP(archive, "Old/Archive");
    ASSERT_FALSE(renamed);
    EXPECT_EQ(account_->Views, views);
    EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(MailSessionTest, WrongHostAndUnknownAuthorityFailBeforeTheLoginAndLock) {
    for (const char* port : {"KESTREL_TEST_WRONG_HOST_PORT", "KESTREL_TEST_UNKNOWN_CA_PORT"}) {
        SCOPED_TRACE(port);
        account_->SetLocked(false);
        account_->IMAP = "localhost:" + std::to_string(testing::ServerPort(port));
        MailSessionOptions options;
        // The test servers listen on ports of their own, for which the default rule would choose
        // STARTTLS unless the port were 993.
        options.imapSecurity = [](int) { return data::TlsMode::Implicit; };
        MakeSession(std::move(options));
        bool ran = false;
        auto done = session_->DoIMAP([&](ImapClient&) -> data::Status {
            ran = true;
            return {};
        });
        ASSERT_FALSE(done);
        EXPECT_NE(done.error().Text().find("certificate"), std::string::npos)
            << done.error().Text();
        EXPECT_FALSE(ran);
        EXPECT_TRUE(account_->IsLocked());
        EXPECT_TRUE(session_->Problem().imap);
        // The certificate is checked before the credentials are used, so the finding concerns the
        // server and not the login.
        EXPECT_FALSE(session_->Problem().login);
    }
    // A connection's trace is kept once it has logged in, and neither of these got that far.
    EXPECT_EQ(Trace(), "");
    EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(MailSessionTest, ARefusedLoginLocksWithALoginFinding) {
    Credential stored;
    Credential{user_, "wrong"}.SaveTo(stored, testing::kTestCredentialKey);
    account_->Password = stored.Password;
    auto done = session_->DoIMAP([](ImapClient&) -> data::Status { return {}; });
    ASSERT_FALSE(done);
    EXPECT_TRUE(account_->IsLocked());
    EXPECT_TRUE(session_->Problem().login);
    EXPECT_TRUE(session_->Problem().data);
    const std::vector<std::string> notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].starts_with("!IMAP Work, login localhost:")) << notes[0];
    // The note goes to the user and names the step and the server, but must not repeat the
    // password that was tried.
    EXPECT_EQ(notes[0].find("wrong"), std::string::npos);
}

TEST_F(MailSessionTest, UseSelectsOnlyWhenTheSelectionDoesNotServe) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    ASSERT_TRUE(admin->Run("CREATE Other"));
    Append(*admin, "INBOX", 1, 2);
    MailMap* inbox = Listed("INBOX");
    MailMap* other = Listed("Other");
    auto done = session_->DoIMAP([&](ImapClient& client) -> data::Status {
        // The four calls need three commands. A read-write selection also serves the read-only
        // user after it, but the EXAMINE of Other does not serve the read-write user who follows,
        // so Other is selected again.
        EXPECT_TRUE(session_->Use(client, *inbox, false));  // SELECT
        EXPECT_TRUE(session_->Use(client, *inbox, true));   // served
        EXPECT_TRUE(session_->Use(client, *other, true));   // EXAMINE
        EXPECT_TRUE(session_->Use(client, *other, false));  // SELECT
        EXPECT_EQ(session_->Selected(), "Other");
        return {};
    });
    ASSERT_TRUE(done) << done.error().Text();
    EXPECT_EQ(inbox->Count.Messages, 2u);
    // Only a read-only selection counts as the folder's first counter check.
    EXPECT_FALSE(inbox->initialized);
    EXPECT_TRUE(other->initialized);
    const std::string trace = Trace();
    EXPECT_EQ(Count(trace, " SELECT \"INBOX\""), 1u) << trace;
    EXPECT_EQ(Count(trace, " EXAMINE \"Other\""), 1u) << trace;
    EXPECT_EQ(Count(trace, " SELECT \"Other\""), 1u) << trace;
    // The selection ends with the connection, so nothing is selected once the last user has left.
    EXPECT_EQ(session_->Selected(), "");
}

TEST_F(MailSessionTest, DeletingAMailboxDeletedBehindTheSessionsBackSendsNothingAfterTheSelection) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    ASSERT_TRUE(admin->Run("CREATE Gone"));
    MailMap* inbox = Listed("INBOX");
    MailMap* gone = Listed("Gone");
    auto done = session_->DoIMAP([&](ImapClient& client) -> data::Status {
        EXPECT_TRUE(session_->Use(client, *inbox, false));
        // Sent over the admin's connection while the session still has INBOX selected, so the
        // session cannot know that the folder is gone.
        EXPECT_TRUE(admin->Run("DELETE Gone"));
        // Inside the same session: the refused selection leaves none selected.
        auto used = session_->Use(client, *gone, false);
        EXPECT_FALSE(used);
        EXPECT_EQ(session_->Selected(), "");
        return {};
    });
    ASSERT_TRUE(done);
    // Puts the map back to believing in the folder, so that DeleteIMAP turns to the server and
    // learns there that the mailbox is missing.
    gone->exists = true;
    auto deleted = DeleteIMAP(gone);
    ASSERT_FALSE(deleted);
    EXPECT_NE(deleted.error().Text().find("SELECT failed"), std::string::npos)
        << deleted.error().Text();
    EXPECT_FALSE(gone->exists);
    const std::string trace = Trace();
    // DeleteIMAP stops at the refused selection. The admin's own DELETE went over another
    // connection and does not count here.
    EXPECT_EQ(Count(trace, " DELETE "), 0u) << trace;
    // A command refused inside an open session is the caller's error; the account is locked by
    // failed openings.
    EXPECT_FALSE(account_->IsLocked());
}

TEST_F(MailSessionTest, CreateRenameExpungeAndDeleteOnTheServer) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* archive = account_->MapByName("Archive");
    ASSERT_TRUE(CreateIMAP(archive));
    EXPECT_TRUE(archive->exists);
    EXPECT_TRUE(CreateIMAP(archive));  // exists already: nothing sent
    Append(*admin, "Archive", 1, 3);

    // Builds a filter with one entry: "Action", "MoveToMailbox", "archive" gives {"Action":
    // {"MoveToMailbox": "archive"}}.
    auto filter = [](const char* part, const char* member, const char* mailbox) {
        return JsonNode::Object({{part, JsonNode::Object({{member, JsonNode::String(mailbox)}})}});
    };
    // The rename must find the folder whatever the case of its letters, here "archive" for
    // Archive, but compare whole names: Archive2 below stays as it is.
    account_->Views = JsonNode::Array({filter("Action", "MoveToMailbox", "archive")});
    account_->Actions = JsonNode::Array(
        {filter("Check", "Mailbox", "Archive"), filter("Check", "Mailbox", "Archive2")});
    ASSERT_TRUE(RenameIMAP(archive, "Old/Archive"));
    EXPECT_EQ(account_->Views, JsonNode::Array({filter("Action", "MoveToMailbox", "Old/Archive")}));
    EXPECT_EQ(account_->Actions, JsonNode::Array({filter("Check", "Mailbox", "Old/Archive"),
                                                  filter("Check", "Mailbox", "Archive2")}));
    // Set by hand after the rename, so that the expunge and the deletion below address the mailbox
    // by its new name.
    archive->Mailbox = "Old/Archive";

    ASSERT_TRUE(admin->Select("Old/Archive"));
    // Marks two of the three messages; the expunge then leaves the count of 1 checked below.
    ASSERT_TRUE(admin->Run("STORE 1:2 +FLAGS (\\Deleted)"));
    ASSERT_TRUE(ExpungeIMAP(archive));
    EXPECT_EQ(archive->Count.Messages, 1u);
    // The admin still has the mailbox selected and leaves before it is deleted.
    ASSERT_TRUE(admin->Logout());

    ASSERT_TRUE(DeleteIMAP(archive));
    EXPECT_FALSE(archive->exists);
    const std::string trace = Trace();
    EXPECT_EQ(Count(trace, " CREATE \"Archive\""), 1u) << trace;
    EXPECT_EQ(Count(trace, " RENAME \"Archive\" \"Old/Archive\""), 1u) << trace;
    EXPECT_EQ(Sent(trace, "EXPUNGE"), 1u) << trace;
    EXPECT_EQ(Count(trace, " DELETE \"Old/Archive\""), 1u) << trace;

    account_->SetLocked(true);
    // With the folder marked as existing again, the lock is what keeps the expunge from the
    // server. It reports success then, whereas DoIMAP returns an error for a locked account.
    archive->exists = true;
    EXPECT_TRUE(ExpungeIMAP(archive));  // a locked account: nothing sent
    EXPECT_EQ(Sent(Trace(), "EXPUNGE"), 1u);
}

}  // namespace
}  // namespace kestrel::mail
