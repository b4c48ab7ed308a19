#include "kestrel/mail/core/MailEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/mail/core/mail_account_test.h"

namespace kestrel::mail {
namespace {

using namespace std::chrono_literals;

// The engine over an account of the test servers; what it hands to its owner waits in a queue
// that the test runs as the GUI thread would.
class MailEngineTest : public testing::MailAccountTest {
  protected:
    void SetUp() override {
        MailAccountTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        stored_ = static_cast<const MailAccount&>(*account_);
        stored_.Name = "Test";
    }
    void TearDown() override {
        engine_.reset();
        MailAccountTest::TearDown();
    }

    // From the next start on the account's IMAP session goes through a relay that answers NO to
    // the command whose tagged OK reads `completed` ("Expunge completed").
    void RefuseAtServer(std::string_view completed) {
        const int port =
            testing::RelayPort("REPLACE (\\S+) OK (\\[.*\\] )?" + std::string(completed) +
                               ".*\t\\1 NO [SERVERBUG] Refused by the test");
        ASSERT_NE(port, 0);
        stored_.IMAP = "localhost:" + std::to_string(port);
        relayPort_ = port;
    }

    MailEngine& Started(bool enabled = true) {
        MailEngineOptions options;
        if (relayPort_ != 0) {
            options.session.imapSecurity = [port = relayPort_](int asked) {
                return asked == port ? data::TlsMode::Implicit : ImapClient::SecurityOf(asked);
            };
        }
        options.session.credentialKey = std::string(testing::kTestCredentialKey);
        options.session.localCache = localCache_;
        options.session.debug = traced_;
        options.session.connectTimeout = std::chrono::seconds(10);
        options.cache.enabled = enabled;
        options.cache.host = "host";
        options.cache.user = "user";
        options.poolSize = poolSize_;
        options.post = [this](std::function<void()> work) {
            std::lock_guard lock(postedLock_);
            posted_.push_back(std::move(work));
        };
        engine_.reset();
        listed_.clear();
        engine_ = std::make_unique<MailEngine>(std::move(options));
        std::vector<MailAccount> accounts;
        if (withAccount_) accounts.push_back(stored_);
        EXPECT_TRUE(engine_->Start(std::move(accounts), {}).empty());
        listedSubscription_ = engine_->FolderListed().Subscribe(
            [this](MailMap* folder) { listed_.push_back(folder); });
        return *engine_;
    }
    // Waits for the engine's background work, then runs what it handed over.
    void Settle() {
        engine_->Wait();
        std::vector<std::function<void()>> posted;
        {
            std::lock_guard lock(postedLock_);
            posted.swap(posted_);
        }
        for (auto& work : posted)
            work();
    }
    MailProvider& Account() { return *engine_->Model().Providers().front(); }
    // The server's INBOX of three messages and an empty "Archief".
    void FillServer() {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        ASSERT_TRUE(admin->Run("CREATE Archief"));
        Append(*admin, "INBOX", 1, 3);
    }

    // The account listed, its INBOX fetched.
    MailMap& ListedInbox() {
        MailEngine& engine = Started();
        engine.ListAccounts();
        Settle();
        engine.ListFolder(*Account().inbox);
        Settle();
        return *Account().inbox;
    }
    // Runs a server command of the engine to its end on the owner's side.
    data::Status Ended(const std::function<void(MailEngine::Done)>& command) {
        std::optional<data::Status> ended;
        command([&](const data::Status& status) { ended = status; });
        engine_->Wait();
        EXPECT_FALSE(ended) << "told before the owner ran it";
        Settle();
        EXPECT_TRUE(ended);
        return ended.value_or(data::Status{});
    }
    // Runs the engine's create to its end on the owner's side.
    data::Result<MailMap*> CreatedBelow(MailMap& parent, std::string name) {
        std::optional<data::Result<MailMap*>> ended;
        engine_->CreateFolder(parent, std::move(name),
                              [&](const data::Result<MailMap*>& made) { ended = made; });
        engine_->Wait();
        EXPECT_FALSE(ended) << "told before the owner ran it";
        Settle();
        EXPECT_TRUE(ended);
        return ended.value_or(data::Result<MailMap*>(nullptr));
    }
    // The server's mailbox names, as another client lists them.
    std::vector<std::string> ServerMailboxes() {
        auto admin = Admin();
        return admin ? testing::ServerMailboxNames(*admin) : std::vector<std::string>{};
    }
    static std::vector<std::string> ChildNames(const MailMap& folder) {
        std::vector<std::string> names;
        for (const MailMap* child : folder.Children())
            names.push_back(child->Name);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Subjects(const MailMap& folder) {
        std::vector<std::string> subjects;
        for (const MailRef& mail : folder.mails.Snapshot())
            subjects.push_back(mail->Subject);
        return subjects;
    }

    MailAccount stored_;
    bool withAccount_ = true;  // the engine starts with the stored account
    int relayPort_ = 0;
    bool traced_ = false;  // the sessions write their trace file
    bool localCache_ = false;
    int poolSize_ = 4;
    std::unique_ptr<MailEngine> engine_;
    std::mutex postedLock_;
    std::vector<std::function<void()>> posted_;
    std::vector<MailMap*> listed_;
    data::Subscription listedSubscription_;
};

TEST_F(MailEngineTest, ListingTheAccountsBringsTheServersFoldersAndTellsTheOwnerOfTheRoot) {
    FillServer();
    MailEngine& engine = Started();
    ASSERT_EQ(engine.Model().Providers().size(), 1u);
    EXPECT_FALSE(Account().initialized);
    engine.ListAccounts();
    engine.Wait();
    // Nothing is told on the pool's threads: only once the owner runs what was posted.
    EXPECT_TRUE(listed_.empty());
    Settle();
    EXPECT_EQ(listed_, std::vector<MailMap*>{&Account().TopMap()});
    EXPECT_TRUE(Account().initialized);
    ASSERT_NE(Account().inbox, nullptr);
    EXPECT_EQ(Account().inbox->Count.Messages, 3u);
    EXPECT_TRUE(Account().MapByName("Archief")->exists);
    EXPECT_TRUE(Account().inbox->mails.IsEmpty());
}

// An account added after the start (the Settings tab's Insert) is started at once: once the
// accounts are listed it is listed too, and a refresh of its root lists its folders, with the
// owner told of its root each time. It did nothing until a restart.
TEST_F(MailEngineTest, AnAccountAddedAfterTheStartIsListedAndRefreshedAtOnce) {
    FillServer();
    withAccount_ = false;
    (void)Started();
    std::vector<std::pair<MailAccountChange, MailProvider*>> told;
    const data::Subscription changes = engine_->Model().AccountsChanged().Subscribe(
        [&told](MailAccountChange change, MailProvider* account) {
            told.emplace_back(change, account);
        });
    engine_->ListAccounts();
    Settle();
    EXPECT_TRUE(listed_.empty());

    MailProvider& added = engine_->Model().AddProvider(stored_);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], std::pair(MailAccountChange::Added, &added));
    Settle();
    EXPECT_NE(std::find(listed_.begin(), listed_.end(), &added.TopMap()), listed_.end());
    EXPECT_TRUE(added.initialized);
    ASSERT_NE(added.inbox, nullptr);
    EXPECT_EQ(added.inbox->Count.Messages, 3u);
    ASSERT_NE(added.MapByName("Archief"), nullptr);

    listed_.clear();
    engine_->RefreshFolder(added.TopMap(), {.pause = {}});
    Settle();
    EXPECT_NE(std::find(listed_.begin(), listed_.end(), &added.TopMap()), listed_.end());
    EXPECT_FALSE(added.inbox->mails.IsEmpty());

    // Taken out again, it is told, and the accounts stored at the end are those of the list.
    ASSERT_TRUE(engine_->Model().RemoveProvider(0));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], std::pair(MailAccountChange::Removed, &added));
    EXPECT_TRUE(engine_->StoredAccounts().empty());
}

// An account edited on the Settings tab while its session is open (a listing, a poll) is served
// with its new servers from the next user on: the session held by a user inside is closed after
// it and opened again, where the open session went on serving the old server until a restart.
TEST_F(MailEngineTest, AnEditedAccountsNextUserOpensTheSessionWithItsNewSettings) {
    MailEngine& engine = Started();
    MailSession& session = *Account().session;
    std::atomic<bool> inside{false}, release{false};
    std::thread first([&] {
        auto done = session.DoIMAP([&](ImapClient& client) -> data::Status {
            // Held open until the edit is told and the next user waits behind it.
            inside = true;
            while (!release)
                std::this_thread::sleep_for(5ms);
            auto noop = client.Run("NOOP");
            if (!noop) return data::Fail(noop.error());
            return {};
        });
        EXPECT_TRUE(done) << done.error().Text();
    });
    while (!inside)
        std::this_thread::sleep_for(5ms);
    const std::string server = Account().IMAP;
    {
        // Nothing listens on port 1 of the loopback: the new setting is plain to see.
        std::lock_guard lock(Account().mailMutex);
        Account().IMAP = "localhost:1";
    }
    engine.Model().TellAccountEdited(Account());
    std::optional<data::Status> second;
    std::thread next([&] { second = session.DoIMAP([](ImapClient&) { return data::Status{}; }); });
    while (session.ImapUsers() < 2)
        std::this_thread::sleep_for(5ms);
    release = true;
    first.join();
    next.join();
    ASSERT_TRUE(second);
    ASSERT_FALSE(*second);
    EXPECT_NE(second->error().Text().find("connect localhost:1"), std::string::npos)
        << second->error().Text();

    // Edited back and unlocked, as the dialog's OK leaves it: the next user is served again.
    {
        std::lock_guard lock(Account().mailMutex);
        Account().IMAP = server;
    }
    Account().SetLocked(false);
    engine.Model().TellAccountEdited(Account());
    auto again = session.DoIMAP([](ImapClient& client) -> data::Status {
        auto noop = client.Run("NOOP");
        if (!noop) return data::Fail(noop.error());
        return {};
    });
    EXPECT_TRUE(again) << again.error().Text();
    Settle();
}

// With mail disabled an account added later is not started: nothing is listed.
TEST_F(MailEngineTest, WithMailDisabledAnAddedAccountIsNotStarted) {
    MailEngine& engine = Started(false);
    engine.ListAccounts();
    (void)engine.Model().AddProvider(stored_);
    Settle();
    EXPECT_TRUE(listed_.empty());
}

TEST_F(MailEngineTest, ASessionOpenedAndClosedIsToldOnTheOwnerThread) {
    FillServer();
    MailEngine& engine = Started();
    std::vector<MailProvider*> told;
    const data::Subscription changed =
        engine.SessionChanged().Subscribe([&](MailProvider* account) { told.push_back(account); });
    engine.ListAccounts();
    engine.Wait();
    EXPECT_TRUE(told.empty());
    Settle();
    // Each session of the listing opened and closed: the status line reads the words anew.
    EXPECT_FALSE(told.empty());
    EXPECT_EQ(told.size() % 2, 0u);
    EXPECT_EQ(std::count(told.begin(), told.end(), &Account()),
              static_cast<std::ptrdiff_t>(told.size()));
    ASSERT_NE(Account().session, nullptr);
    EXPECT_EQ(Account().session->StatusIMAP(), "");
}

TEST_F(MailEngineTest, AListedFolderFetchesItsMailsAndTellsTheOwnerOfTheFolder) {
    FillServer();
    MailEngine& engine = Started();
    engine.ListAccounts();
    Settle();
    MailMap& inbox = *Account().inbox;
    listed_.clear();
    engine.ListFolder(inbox);
    Settle();
    EXPECT_EQ(listed_, std::vector<MailMap*>{&inbox});
    ASSERT_EQ(inbox.mails.Size(), 3u);
    // A view or a root is not a server folder: nothing is asked, nothing told.
    listed_.clear();
    engine.ListFolder(Account().TopMap());
    Settle();
    EXPECT_TRUE(listed_.empty());
}

TEST_F(MailEngineTest, ADownloadedMailIsShownOnTheOwnerThreadOnly) {
    FillServer();
    const MailRef mail = ListedInbox().mails.First();
    MailEngine& engine = *engine_;
    ASSERT_TRUE(mail);
    std::vector<std::string> shown;
    engine.DownloadMail(mail, {.quickView = true,
                               .isSelected = [](const Mail&) { return false; },
                               .show = [&](std::string_view path) { shown.emplace_back(path); }});
    engine.Wait();
    EXPECT_TRUE(shown.empty());
    Settle();
    // The owner decides what is still selected: the pool never asks.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(shown.front())) << shown.front();
    EXPECT_TRUE(shown.front().starts_with(stored_.MailsDirName)) << shown.front();
    EXPECT_FALSE(mail->dir.empty());
}

TEST_F(MailEngineTest, TheCachesSavedAtTheEndShowTheFoldersAndMailsAtTheNextStart) {
    FillServer();
    ListedInbox();
    MailEngine& engine = *engine_;
    EXPECT_TRUE(engine.SaveCaches().empty());
    const std::vector<const MailAccount*> accounts = engine.StoredAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts.front()->Name, "Test");

    // The next run: no server asked yet.
    Started();
    MailMap* inbox = Account().MapByName("INBOX");
    ASSERT_NE(inbox, nullptr);
    EXPECT_EQ(inbox->mails.Size(), 3u);
    EXPECT_NE(Account().MapByName("Archief"), nullptr);
    EXPECT_TRUE(listed_.empty());
}

// The poller waits for the next full minute: ending the engine stops it at once.
TEST_F(MailEngineTest, ThePollerStartsOnceAndStopsWithTheEngine) {
    MailEngine& engine = Started();
    EXPECT_FALSE(engine.Polling());
    engine.StartPolling({.enabled = [] { return true; }}, "boip");
    EXPECT_TRUE(engine.Polling());
    engine.StartPolling({}, "boip");
    engine.Wait();
    engine_.reset();
}

TEST_F(MailEngineTest, WithMailDisabledNothingIsBuiltAndNothingWaits) {
    MailEngine& engine = Started(false);
    engine.StartPolling({}, "boip");
    EXPECT_FALSE(engine.Polling());
    EXPECT_TRUE(engine.Model().Providers().empty());
    engine.ListAccounts();
    Settle();
    EXPECT_TRUE(listed_.empty());
    EXPECT_TRUE(engine.StoredAccounts().empty());
    EXPECT_TRUE(engine.SaveCaches().empty());
}

TEST_F(MailEngineTest, MovedMailsFollowTheServerIntoTheTargetsList) {
    FillServer();
    MailMap& inbox = ListedInbox();
    MailMap& archive = *Account().MapByName("Archief");
    const std::vector<MailRef> moved{inbox.mails.Snapshot()[0], inbox.mails.Snapshot()[2]};
    EXPECT_TRUE(Ended([&](auto done) { engine_->MoveMails(moved, inbox, archive, done); }));
    EXPECT_EQ(Subjects(inbox), std::vector<std::string>{"Message 2"});
    EXPECT_EQ(Subjects(archive), (std::vector<std::string>{"Message 1", "Message 3"}));
    EXPECT_EQ(inbox.Count.Messages, 1u);
    EXPECT_EQ(archive.Count.Messages, 2u);
    EXPECT_EQ(moved[0]->Folder(), &archive);
    auto admin = Admin();
    ASSERT_TRUE(admin);
    auto status = admin->Status("Archief");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->messages, 2u);
}

TEST_F(MailEngineTest, ExpungedAndDeletedMailsLeaveTheListOnceTheServerDidIt) {
    FillServer();
    MailMap& inbox = ListedInbox();
    const std::vector<MailRef> mails = inbox.mails.Snapshot();
    Account().SetFlagged(mails[0], "deleted", true, false);
    engine_->Wait();
    EXPECT_TRUE(Ended([&](auto done) { engine_->ExpungeMails(inbox, {mails[0]}, done); }));
    EXPECT_EQ(Subjects(inbox), (std::vector<std::string>{"Message 2", "Message 3"}));
    EXPECT_EQ(mails[1]->Seq(), 1u);

    EXPECT_TRUE(Ended([&](auto done) { engine_->DeleteMail(mails[2], done); }));
    EXPECT_EQ(Subjects(inbox), std::vector<std::string>{"Message 2"});
    EXPECT_EQ(inbox.Count.Messages, 1u);
}

// The server refuses one command of each: the lists stay as they were and the owner is told the
// server's words.
TEST_F(MailEngineTest, ARefusedServerCommandLeavesTheListsAsTheyWere) {
    struct Case {
        std::string_view refused;
        std::function<void(MailEngine&, MailMap& inbox, MailEngine::Done)> command;
    };
    const std::vector<Case> cases{
        {"Copy completed",
         [](MailEngine& engine, MailMap& inbox, MailEngine::Done done) {
             engine.MoveMails({inbox.mails.First()}, inbox, *inbox.provider->MapByName("Archief"),
                              done);
         }},
        {"Expunge completed",
         [](MailEngine& engine, MailMap& inbox, MailEngine::Done done) {
             engine.ExpungeMails(inbox, {inbox.mails.First()}, done);
         }},
        {"Store completed",
         [](MailEngine& engine, MailMap& inbox, MailEngine::Done done) {
             engine.DeleteMail(inbox.mails.Last(), done);
         }},
    };
    FillServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        RefuseAtServer(c.refused);
        MailMap& inbox = ListedInbox();
        ASSERT_EQ(inbox.mails.Size(), 3u);
        const data::Status ended = Ended([&](auto done) { c.command(*engine_, inbox, done); });
        ASSERT_FALSE(ended);
        EXPECT_NE(ended.error().Text().find("Refused by the test"), std::string::npos)
            << ended.error().Text();
        EXPECT_EQ(Subjects(inbox),
                  (std::vector<std::string>{"Message 1", "Message 2", "Message 3"}));
        EXPECT_EQ(inbox.Count.Messages, 3u);
        EXPECT_TRUE(Account().MapByName("Archief")->mails.IsEmpty());
    }
}

TEST_F(MailEngineTest, FolderCommandsChangeTheTreeOnlyOnceTheServerDidThem) {
    FillServer();
    MailEngine& engine = Started();
    engine.ListAccounts();
    Settle();
    MailMap& root = Account().TopMap();

    const data::Result<MailMap*> reports = CreatedBelow(root, "Reports");
    ASSERT_TRUE(reports) << reports.error().Text();
    MailMap& made = **reports;
    EXPECT_EQ(made.Mailbox, "Reports");
    EXPECT_TRUE(made.exists);
    EXPECT_EQ(made.Parent(), &root);
    const data::Result<MailMap*> quarter = CreatedBelow(made, "Q1");
    ASSERT_TRUE(quarter) << quarter.error().Text();
    EXPECT_EQ((*quarter)->Mailbox, "Reports/Q1");
    EXPECT_EQ(ServerMailboxes(),
              (std::vector<std::string>{"Archief", "INBOX", "Reports", "Reports/Q1"}));

    ASSERT_TRUE(Ended([&](auto done) { engine.RenameFolder(made, "Reports 2024", done); }));
    EXPECT_EQ(made.Name, "Reports 2024");
    EXPECT_EQ(made.Mailbox, "Reports 2024");
    EXPECT_EQ((*quarter)->Mailbox, "Reports 2024/Q1");
    EXPECT_EQ(ServerMailboxes(),
              (std::vector<std::string>{"Archief", "INBOX", "Reports 2024", "Reports 2024/Q1"}));

    ASSERT_TRUE(Ended([&](auto done) { engine.DeleteFolder(**quarter, done); }));
    ASSERT_TRUE(Ended([&](auto done) { engine.DeleteFolder(made, done); }));
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Archief", "INBOX"}));
    EXPECT_EQ(ServerMailboxes(), (std::vector<std::string>{"Archief", "INBOX"}));
    // The node stays readable for whatever still points at it.
    EXPECT_EQ(made.Name, "Reports 2024");
    EXPECT_FALSE(made.exists);
}

// The folder goes below another with what lies below it, on the server first; a folder below
// itself, in another account's place or in a locked account is not moved and nothing is sent.
TEST_F(MailEngineTest, AFolderMovesWithItsSubtreeOnceTheServerMovedIt) {
    FillServer();
    {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        for (const char* box : {"Reports", "Reports/Q1", "Reports/Q1/Week 1"})
            ASSERT_TRUE(admin->Run("CREATE \"" + std::string(box) + "\""));
    }
    traced_ = true;
    MailEngine& engine = Started();
    engine.ListAccounts();
    Settle();
    MailMap& root = Account().TopMap();
    MailMap* reports = Account().MapByName("Reports");
    MailMap* quarter = Account().MapByName("Reports/Q1");
    MailMap* week = Account().MapByName("Reports/Q1/Week 1");
    MailMap* archief = Account().MapByName("Archief");

    EXPECT_FALSE(Ended([&](auto done) { engine.MoveFolder(*reports, *quarter, done); }));
    EXPECT_FALSE(Ended([&](auto done) { engine.MoveFolder(*reports, *reports, done); }));
    Account().SetLocked(true);
    EXPECT_FALSE(Ended([&](auto done) { engine.MoveFolder(*reports, *archief, done); }));
    Account().SetLocked(false);
    EXPECT_EQ(Sent(Trace(), "RENAME"), 0u);
    EXPECT_EQ(reports->Parent(), &root);

    ASSERT_TRUE(Ended([&](auto done) { engine.MoveFolder(*reports, *archief, done); }));
    EXPECT_EQ(reports->Parent(), archief);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Archief", "INBOX"}));
    EXPECT_EQ(ChildNames(*archief), std::vector<std::string>{"Reports"});
    EXPECT_EQ(reports->Mailbox, "Archief/Reports");
    EXPECT_EQ(quarter->Mailbox, "Archief/Reports/Q1");
    EXPECT_EQ(week->Mailbox, "Archief/Reports/Q1/Week 1");
    EXPECT_EQ(Account().MapByName("Archief/Reports/Q1"), quarter);
    EXPECT_EQ(ServerMailboxes(),
              (std::vector<std::string>{"Archief", "Archief/Reports", "Archief/Reports/Q1",
                                        "Archief/Reports/Q1/Week 1", "INBOX"}));

    // And back to the root, whose mailbox name is blank.
    ASSERT_TRUE(Ended([&](auto done) { engine.MoveFolder(*quarter, root, done); }));
    EXPECT_EQ(quarter->Mailbox, "Q1");
    EXPECT_EQ(week->Mailbox, "Q1/Week 1");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Archief", "INBOX", "Q1"}));
    EXPECT_TRUE(reports->Children().empty());
}

TEST_F(MailEngineTest, ARefusedMoveLeavesTheFolderWhereItWas) {
    FillServer();
    {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        ASSERT_TRUE(admin->Run("CREATE Reports"));
    }
    RefuseAtServer("Rename completed");
    MailEngine& engine = Started();
    engine.ListAccounts();
    Settle();
    MailMap* reports = Account().MapByName("Reports");
    MailMap* archief = Account().MapByName("Archief");
    const data::Status ended =
        Ended([&](auto done) { engine.MoveFolder(*reports, *archief, done); });
    ASSERT_FALSE(ended);
    EXPECT_NE(ended.error().Text().find("Refused by the test"), std::string::npos)
        << ended.error().Text();
    EXPECT_EQ(reports->Parent(), &Account().TopMap());
    EXPECT_EQ(reports->Mailbox, "Reports");
    EXPECT_TRUE(archief->Children().empty());
}

// Refresh lists a folder's next missing block, the root's refresh completes every folder, and a
// rebuild fetches the whole list again; each tells the owner of the folder once it is done.
TEST_F(MailEngineTest, RefreshAndRebuildListTheFolderAndTellTheOwner) {
    {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        ASSERT_TRUE(admin->Run("CREATE Archief"));
        Append(*admin, "INBOX", 1, 25);
        Append(*admin, "Archief", 1, 12);
    }
    MailMap& inbox = ListedInbox();
    ASSERT_EQ(inbox.mails.Size(), 10u);  // one block
    listed_.clear();
    engine_->RefreshFolder(inbox);
    Settle();
    EXPECT_EQ(listed_, std::vector<MailMap*>{&inbox});
    EXPECT_EQ(inbox.mails.Size(), 20u);

    // The root: every incomplete folder of the account, to its end.
    listed_.clear();
    MailMap* archief = Account().MapByName("Archief");
    engine_->RefreshFolder(Account().TopMap(), {.pause = {}});
    Settle();
    EXPECT_EQ(listed_, std::vector<MailMap*>{&Account().TopMap()});
    EXPECT_EQ(inbox.mails.Size(), 25u);
    EXPECT_EQ(archief->mails.Size(), 12u);

    // A list that lost its mails is fetched whole again.
    for (const MailRef& mail : inbox.mails.Snapshot())
        if (mail->Subject != "Message 25") (void)inbox.mails.Remove(mail);
    ASSERT_EQ(inbox.mails.Size(), 1u);
    listed_.clear();
    engine_->RebuildFolder(inbox);
    Settle();
    EXPECT_EQ(listed_, std::vector<MailMap*>{&inbox});
    EXPECT_EQ(inbox.mails.Size(), 25u);

    // A folder the server does not hold is neither asked for nor told of.
    MailMap* local = Account().MapByName("Local");
    listed_.clear();
    engine_->RefreshFolder(*local);
    engine_->RebuildFolder(*local);
    Settle();
    EXPECT_TRUE(listed_.empty());
}

// Regression: with the local cache, the listing started a resynchronisation of each new folder
// from inside the session with a pool job that waits for a free slot; the jobs before it, waiting
// for the session, filled the pool, and the listing waited for ever.
TEST_F(MailEngineTest, AListingWithMoreNewFoldersThanThePoolHasSlotsEnds) {
    {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        for (const char* box : {"Archief", "Sent", "Drafts", "Trash", "Reports"})
            ASSERT_TRUE(admin->Run("CREATE " + std::string(box)));
        Append(*admin, "INBOX", 1, 3);
    }
    localCache_ = true;
    poolSize_ = 2;
    MailEngine& engine = Started();
    engine.ListAccounts();
    Settle();
    // The root once, and each folder whose list a resynchronisation brought in step.
    EXPECT_EQ(std::ranges::count(listed_, &Account().TopMap()), 1);
    EXPECT_EQ(std::ranges::count(listed_, Account().inbox), 1);
    // The resynchronisations ran after the listing: the inbox's mails are there.
    EXPECT_EQ(Subjects(*Account().inbox),
              (std::vector<std::string>{"Message 1", "Message 2", "Message 3"}));
}

// After each poll the owner hears of the polled account's root, so what it brought shows.
TEST_F(MailEngineTest, APollTellsTheOwnerOfTheAccountsRoot) {
    FillServer();
    MailEngine& engine = Started();
    engine.ListAccounts();
    Settle();
    listed_.clear();
    // Half a second before a full minute, and the account never polled: due at once.
    const auto started = std::chrono::steady_clock::now();
    const data::ScopedClock clock([started] {
        return data::Time::Date(2024, 3, 7, 9, 14, 59)
            .Add(std::chrono::milliseconds(500) + (std::chrono::steady_clock::now() - started));
    });
    engine.StartPolling({}, "blib");
    for (int step = 0; step < 100 && listed_.empty(); ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Settle();
    }
    EXPECT_EQ(listed_, std::vector<MailMap*>{&Account().TopMap()});
}

// An existing folder's create sends nothing and gives the folder; a new one in a locked account
// fails without a word to the server, and so do its rename and delete.
TEST_F(MailEngineTest, ALockedAccountsFolderCommandsSendNothing) {
    FillServer();
    traced_ = true;
    MailEngine& engine = Started();
    engine.ListAccounts();
    Settle();
    MailMap* archief = Account().MapByName("Archief");
    const data::Result<MailMap*> again = CreatedBelow(Account().TopMap(), "archief");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, archief);

    Account().SetLocked(true);
    const data::Result<MailMap*> refused = CreatedBelow(Account().TopMap(), "Reports");
    EXPECT_FALSE(refused);
    EXPECT_FALSE(Ended([&](auto done) { engine.RenameFolder(*archief, "Old", done); }));
    EXPECT_FALSE(Ended([&](auto done) { engine.DeleteFolder(*archief, done); }));
    EXPECT_EQ(archief->Name, "Archief");
    EXPECT_EQ(ChildNames(Account().TopMap()), (std::vector<std::string>{"Archief", "INBOX"}));
    const std::string trace = Trace();
    for (const char* command : {"CREATE", "RENAME", "DELETE"})
        EXPECT_EQ(Sent(trace, command), 0u) << command << "\n" << trace;
    Account().SetLocked(false);
    EXPECT_EQ(ServerMailboxes(), (std::vector<std::string>{"Archief", "INBOX"}));
}

// The server refuses (the relay turns its OK into a NO): no folder is left behind, none renamed,
// none taken out of the tree.
TEST_F(MailEngineTest, ARefusedFolderCommandLeavesTheTreeAsItWas) {
    FillServer();
    {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        ASSERT_TRUE(admin->Run("CREATE Spare"));
    }
    struct Case {
        const char* refused;
        const char* folder;  // the folder the command works on; none for create
    };
    for (const Case& c : {Case{"Create completed", nullptr}, Case{"Rename completed", "Archief"},
                          Case{"Delete completed", "Spare"}}) {
        SCOPED_TRACE(c.refused);
        RefuseAtServer(c.refused);
        MailEngine& engine = Started();
        engine.ListAccounts();
        Settle();
        MailMap& root = Account().TopMap();
        const std::vector<std::string> before = ChildNames(root);
        data::Status ended;
        MailMap* folder = c.folder ? Account().MapByName(c.folder) : nullptr;
        if (!folder) {
            const data::Result<MailMap*> made = CreatedBelow(root, "Reports");
            ended = made ? data::Status{} : data::Status(data::Fail(made.error()));
        } else if (std::string_view(c.refused).starts_with("Rename")) {
            ASSERT_TRUE(folder->exists);
            ended = Ended([&](auto done) { engine.RenameFolder(*folder, "Old", done); });
        } else {
            ASSERT_TRUE(folder->exists);
            ended = Ended([&](auto done) { engine.DeleteFolder(*folder, done); });
        }
        ASSERT_FALSE(ended);
        EXPECT_NE(ended.error().Text().find("Refused by the test"), std::string::npos)
            << ended.error().Text();
        EXPECT_EQ(ChildNames(root), before);
        if (folder) {
            EXPECT_EQ(folder->Mailbox, c.folder);
            EXPECT_EQ(folder->Name, c.folder);
            EXPECT_TRUE(folder->exists);
        }
    }
}

// The account list changed after the start (one account removed, the rest moved up): each
// account's filters are stored into that account at the end, and nothing reads past the list.
TEST(MailEngineAccounts, FiltersAreStoredIntoTheirOwnAccountsAfterTheListChanged) {
    const auto account = [](std::string name) {
        MailAccount stored{.Name = name};
        MailFilterRecord action{.ID = name + " action"};
        action.Check.From = name;
        action.Action.SetSeen = "ON";
        const std::vector<const MailFilterRecord*> records{&action};
        stored.Actions = *WriteMailFilters(records);
        return stored;
    };
    MailEngineOptions options;
    options.cache.enabled = true;
    options.post = [](std::function<void()>) {};
    MailEngine engine(std::move(options));
    ASSERT_TRUE(engine.Start({account("First"), account("Second")}, {}).empty());
    ASSERT_TRUE(engine.Model().RemoveProvider(0));
    const std::vector<const MailAccount*> stored = engine.StoredAccounts();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->Name, "Second");
    auto actions = ReadMailFilters(stored[0]->Actions);
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->size(), 1u);
    EXPECT_EQ(actions->front().ID, "Second action");
}

}  // namespace
}  // namespace kestrel::mail
