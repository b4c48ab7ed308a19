// The Email tab's tree and list over a running mail engine and the test's dovecot: the account's
// folders come from the server's listing, a chosen folder lists its mails, and a chosen mail is
// downloaded and shown in the mail view under the untrusted download flags.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/FileOps.h"
#include "data/Path.h"
#include "data/test_authority_test.h"
#include "gui/containers/splitter.h"
#include "gui/webview/fakebrowser_test.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/MailScreen.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/ImapClient.h"
#include "kestrel/mail/core/ImapReply.h"
#include "kestrel/mail/core/mail_servers_test.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/AreaContext_test.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {
namespace {

using testing::PumpUntil;

constexpr std::string_view kServerScreenKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kServerScreenPassword = "secret";

class MailScreenServerTest : public testing::ServiceWindowTest {
  protected:
    TestAreaContext area_{kestrelSettings()};
    static void SetUpTestSuite() { trust_ = std::make_unique<data::testing::TestAuthorityTrust>(); }
    static void TearDownTestSuite() { trust_.reset(); }
    void SetUp() override {
        ServiceWindowTest::SetUp();
        if (mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT") == 0) {
            GTEST_SKIP() << "KESTREL_TEST_IMAP_PORT not set: no mail test servers";
        }
        ASSERT_TRUE(trust_->status()) << trust_->status().error().Text();
        user_ = mail::testing::UniqueTestUser("win-screen");
        kestrelSettings().Mail.LastUsed = {};
        kestrelSettings().Mail.QuickView = true;
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
    void TearDown() override {
        form_.Dispose();
        engine_.reset();
        kestrelSettings().Mail.LastUsed = {};
        kestrelSettings().Mail.QuickView = false;
        ServiceWindowTest::TearDown();
    }

    std::unique_ptr<mail::ImapClient> Admin() {
        auto client =
            mail::ImapClient::Open("localhost", mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT"),
                                   data::TlsMode::Plain, std::chrono::seconds(10));
        EXPECT_TRUE(client) << client.error().Text();
        if (!client) return nullptr;
        auto login = (*client)->Login(user_, kServerScreenPassword);
        EXPECT_TRUE(login) << login.error().Text();
        return login ? std::move(*client) : nullptr;
    }
    // The fixture's mailbox: Sent, Drafts, Trash and Archief, and three mails in INBOX.
    void FillServer() {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        mail::testing::FillOfferMailbox(*admin);
    }
    // The program's start: the engine with the account (none when `withAccount_` is off), its
    // folders asked of the server; with a relay port, the account's session goes through that
    // relay.
    void StartEngine(int relayPort = 0, bool listAccounts = true) {
        mail::MailAccount account = TestAccount(relayPort);
        mail::MailEngineOptions options;
        options.session.credentialKey = std::string(kServerScreenKey);
        options.session.localCache = false;
        options.session.connectTimeout = std::chrono::seconds(10);
        options.poolSize = 4;
        if (relayPort != 0) {
            options.session.imapSecurity = [relayPort](int asked) {
                return asked == relayPort ? data::TlsMode::Implicit
                                          : mail::ImapClient::SecurityOf(asked);
            };
        }
        options.post = [](std::function<void()> work) { gui::Synchronize(std::move(work)); };
        engine_ = std::make_unique<mail::MailEngine>(std::move(options));
        std::vector<mail::MailAccount> accounts;
        if (withAccount_) accounts.push_back(std::move(account));
        ASSERT_TRUE(engine_->Start(std::move(accounts), {}).empty());
        if (listAccounts) engine_->ListAccounts();
    }
    // The test's account on the test server (through the relay when given).
    mail::MailAccount TestAccount(int relayPort = 0) {
        mail::MailAccount account{.Name = "Test", .Expand = expand_, .BlockSize = 10};
        account.IMAP =
            "localhost:" +
            std::to_string(relayPort != 0 ? relayPort
                                          : mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT"));
        mail::Credential stored;
        mail::Credential{user_, kServerScreenPassword}.SaveTo(stored, kServerScreenKey);
        account.User = stored.User;
        account.Password = stored.Password;
        if (sends_) {
            account.Myself = std::make_shared<mail::MailContact>(
                mail::MailContact{.Name = "Me", .Email = "test@localhost"});
            account.SMTP =
                "localhost:" + std::to_string(mail::testing::ServerPort("KESTREL_TEST_SMTP_PORT"));
        }
        account.MailsDirName = folder_ / "mails";
        account.ArchiveDirName = folder_ / "archive";
        return account;
    }
    MailScreen& Show() {
        gui::Splitter* mail =
            NewSplitter(*form_.ClientComposite(), "Vsplitter", gui::Orientation::Vertical);
        gui::Splitter* boxes = NewSplitter(*mail, "Hsplitter", gui::Orientation::Horizontal);
        gui::Composite* view = NewComposite(*mail, "View", gui::Orientation::Vertical, Box::Tight);
        MailScreenLinks links = links_;
        links.engine = engine_.get();
        links.viewPlace = view;
        links.viewsInside = [](std::string_view extension) {
            return FileTypes().Find(extension).ViewIntern;
        };
        screen_ = &MailScreen::BuildInto(*boxes, area_.Context(), &engine_->Model(), nullptr,
                                         std::move(links));
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 1000, 700}));
        form_.Show();
        return *screen_;
    }
    // Started, shown, INBOX chosen and its three mails listed.
    void ShowListedInbox(int relayPort = 0) {
        FillServer();
        StartEngine(relayPort);
        Show();
        ASSERT_TRUE(PumpUntil([&] { return AccountListed(); }, 15000));
        inbox_ = Account().inbox;
        ASSERT_NE(inbox_, nullptr);
        ASSERT_TRUE(screen_->Tree().SetCurrentItem(screen_->TreeModel().ItemOf(inbox_)));
        ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 3; }, 15000));
        // What the engine lists meanwhile leaves the chosen folder current.
        engine_->Wait();
        testing::PumpFor(100);
        ASSERT_EQ(screen_->Folder(), inbox_);
    }
    // Makes the rows selected, the last of them current (the list makes the last selected row
    // current).
    void Select(int current, const std::vector<int>& rows) {
        ASSERT_TRUE(screen_->Table().SetCurrentIndex(current));
        ASSERT_TRUE(screen_->Table().SetSelectedIndexes(rows));
        testing::PumpFor(50);
        ASSERT_EQ(screen_->Mail(), screen_->TableModel().MailAt(current));
        ASSERT_EQ(screen_->Table().SelectedIndexes(), rows);
    }
    // The server's flags of each message of the mailbox, by UID order, read by a client of its
    // own.
    std::vector<std::string> ServerFlags(std::string_view mailbox) {
        std::vector<std::string> all;
        auto admin = Admin();
        if (!admin || !admin->Select(mailbox, true)) return all;
        auto fetched = admin->Run("UID FETCH 1:* (FLAGS)");
        if (!fetched) return all;
        for (const mail::ImapReply& reply : fetched->untagged) {
            const mail::ImapValue* flags = mail::FetchItem(reply, "FLAGS");
            if (reply.Word() != "FETCH" || !flags) continue;
            std::string text;
            for (const mail::ImapValue& flag : flags->items)
                text += (text.empty() ? "" : " ") + flag.Text();
            all.push_back(text);
        }
        return all;
    }
    std::size_t ServerFlagged(std::string_view mailbox, std::string_view flag) {
        std::size_t count = 0;
        for (const std::string& flags : ServerFlags(mailbox))
            if (flags.find(flag) != std::string::npos) ++count;
        return count;
    }
    std::vector<std::string> Notes() const {
        std::vector<std::string> notes;
        for (const std::string& asked : asker_->Asked())
            if (asked.starts_with("Note: ")) notes.push_back(asked.substr(6));
        return notes;
    }

    // Makes the folder the tree's current item, as a click does.
    void Choose(mail::MailMap* folder) {
        ASSERT_TRUE(screen_->Tree().SetCurrentItem(screen_->TreeModel().ItemOf(folder)));
        ASSERT_TRUE(PumpUntil([&] { return screen_->Folder() == folder; }, 5000));
    }
    // The server's mailbox names, sorted, as a client of its own lists them.
    std::vector<std::string> ServerMailboxes() {
        auto admin = Admin();
        return admin ? mail::testing::ServerMailboxNames(*admin) : std::vector<std::string>{};
    }
    bool Said(std::string_view words) const {
        const std::vector<std::string> recorded = assist_->Recorded();
        return std::find(recorded.begin(), recorded.end(), "SpeakAssist: " + std::string(words)) !=
               recorded.end();
    }
    std::vector<std::string> RootChildNames() {
        std::vector<std::string> names;
        for (const mail::MailMap* child : Account().TopMap().Children())
            names.push_back(child->Name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Appends mails "Extra from" to "Extra to" to the server's mailbox.
    void AppendExtra(std::string_view mailbox, int from, int to) {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        for (int n = from; n <= to; ++n) {
            const std::string message = "From: Cy <cy@club.be>\r\nSubject: Extra " +
                                        std::to_string(n) + "\r\nMessage-ID: <extra" +
                                        std::to_string(n) + "@club.be>\r\n\r\nBody\r\n";
            ASSERT_TRUE(admin->Run("APPEND " + mail::ImapClient::MailboxArgument(mailbox) + " {" +
                                   std::to_string(message.size()) + "+}\r\n" + message));
        }
    }
    // The account's folder of that mailbox name, without making one.
    mail::MailMap* Listed(std::string_view mailbox) {
        mail::MailMap* found = nullptr;
        Account().TopMap().Walk([&](mail::MailMap& folder) {
            if (folder.Mailbox == mailbox) found = &folder;
            return !found;
        });
        return found;
    }

    // Whether the view shows the current mail's own page, not the folder's picture.
    bool ShowsItsMail() {
        const mail::MailRef mail = screen_->Mail();
        return mail && !mail->dir.empty() && screen_->ShownFile().starts_with(mail->dir);
    }
    mail::MailProvider& Account() { return *engine_->Model().Providers().front(); }
    std::vector<std::string> RootTexts() {
        gui::TreeItem* root = screen_->TreeModel().ItemOf(&Account().TopMap());
        std::vector<std::string> texts;
        for (int i = 0; root && i < root->ChildCount(); ++i)
            texts.push_back(root->ChildAt(i)->Text());
        return texts;
    }
    // The account's five folders stand in the tree from the start; the server's counts show once
    // its listing is in.
    bool AccountListed() {
        const std::vector<std::string> texts = RootTexts();
        return texts.size() == 5 && texts.front() == "INBOX [3]";
    }

    std::string user_;
    // What the screen reaches beyond the engine and the view place; the account's Expand mark.
    MailScreenLinks links_;
    bool expand_ = false;
    bool withAccount_ = true;
    bool sends_ = false;  // the account sends through the test SMTP server
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist_{assist_};
    gui::Form form_;
    std::unique_ptr<mail::MailEngine> engine_;
    MailScreen* screen_ = nullptr;
    mail::MailMap* inbox_ = nullptr;
    static inline std::unique_ptr<data::testing::TestAuthorityTrust> trust_;
};

TEST_F(MailScreenServerTest, TheServersFoldersListAChosenFolderAndShowAChosenMail) {
    FillServer();
    StartEngine();
    Show();
    ASSERT_TRUE(PumpUntil([&] { return AccountListed(); }, 15000))
        << ::testing::PrintToString(RootTexts());
    EXPECT_EQ(RootTexts(),
              (std::vector<std::string>{"INBOX [3]", "Sent", "Drafts", "Trash", "Archief"}));

    mail::MailMap* inbox = Account().inbox;
    ASSERT_NE(inbox, nullptr);
    ASSERT_TRUE(screen_->Tree().SetCurrentItem(screen_->TreeModel().ItemOf(inbox)));
    ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 3; }, 15000))
        << screen_->TableModel().RowCount();
    EXPECT_EQ(inbox->mails.Size(), 3u);

    ASSERT_NE(screen_->MailView(), nullptr);
    ASSERT_FALSE(browsers_.empty());
    gui::testing::FakeBrowser& browser = *browsers_.back().get();
    ASSERT_TRUE(screen_->Table().SetCurrentIndex(0));
    // The chosen folder's picture shows until the mail's own page does.
    ASSERT_TRUE(PumpUntil([&] { return ShowsItsMail(); }, 15000)) << screen_->ShownFile();
    const mail::MailRef first = screen_->Mail();
    ASSERT_TRUE(first);
    ASSERT_TRUE(PumpUntil([&] { return !browser.Navigations().empty(); }, 5000));
    EXPECT_EQ(browser.LastDownloadControl(),
              std::optional<LONG>(static_cast<LONG>(gui::kUntrustedDownloadControl)));

    // The next mail replaces the first in the view, under the same flags.
    const std::size_t navigations = browser.Navigations().size();
    ASSERT_TRUE(screen_->Table().SetCurrentIndex(1));
    ASSERT_TRUE(PumpUntil([&] { return browser.Navigations().size() > navigations; }, 15000));
    EXPECT_NE(screen_->Mail(), first);
    EXPECT_TRUE(screen_->ShownFile().starts_with(screen_->Mail()->dir)) << screen_->ShownFile();
    EXPECT_EQ(browser.LastDownloadControl(),
              std::optional<LONG>(static_cast<LONG>(gui::kUntrustedDownloadControl)));
}

// A folder stands in the tree before the server's listing says it exists there (read from the
// cache file, or met by the listing before its counts); chosen that early, it is listed once the
// account's listing is in.
TEST_F(MailScreenServerTest, AFolderChosenBeforeItsAccountWasListedIsListedAfterwards) {
    FillServer();
    StartEngine(0, false);
    Show();
    mail::MailMap* inbox = Account().MapByName("INBOX");
    screen_->TreeModel().ResetBelow(&Account().TopMap());
    ASSERT_TRUE(screen_->Tree().SetCurrentItem(screen_->TreeModel().ItemOf(inbox)));
    testing::PumpFor(200);
    EXPECT_EQ(screen_->TableModel().RowCount(), 0);
    engine_->ListAccounts();
    ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 3; }, 15000))
        << screen_->TableModel().RowCount();
    EXPECT_EQ(screen_->Folder(), inbox);
    EXPECT_EQ(Account().inbox, inbox);
}

// A folder the listing already named but whose counts had not come yet was chosen: its list
// found no messages to fetch, and nothing listed it once the counts came.
TEST_F(MailScreenServerTest, AFolderChosenBeforeItsCountsCameIsListedOnceTheyDo) {
    FillServer();
    StartEngine(0, false);
    Show();
    mail::MailMap* inbox = Account().MapByName("INBOX");
    inbox->exists = true;
    ASSERT_TRUE(inbox->IsSelectable());
    screen_->TreeModel().ResetBelow(&Account().TopMap());
    ASSERT_TRUE(screen_->Tree().SetCurrentItem(screen_->TreeModel().ItemOf(inbox)));
    engine_->Wait();
    testing::PumpFor(200);
    EXPECT_EQ(screen_->TableModel().RowCount(), 0);
    engine_->ListAccounts();
    ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 3; }, 15000))
        << screen_->TableModel().RowCount();
    EXPECT_EQ(screen_->Folder(), inbox);
}

TEST_F(MailScreenServerTest, TheListsKeysFlagExpungeAndDeleteOnTheServer) {
    ShowListedInbox();
    // Nothing flagged: Shift+Delete only tells so.
    Select(0, {0});
    screen_->Commands().KeyReleased(VK_DELETE, false, true);
    EXPECT_EQ(Notes(), std::vector<std::string>{std::string(mail::kNothingToExpunge)});

    // Delete on two selected rows flags both at the server.
    Select(2, {1, 2});
    screen_->Commands().KeyReleased(VK_DELETE, false, false);
    ASSERT_TRUE(PumpUntil([&] { return ServerFlagged("INBOX", "\\Deleted") == 2; }, 15000))
        << ::testing::PrintToString(ServerFlags("INBOX"));

    // Ctrl+Delete on the third while two wait for expunge: the warning, nothing deleted.
    Select(0, {0});
    screen_->Commands().KeyReleased(VK_DELETE, true, false);
    ASSERT_EQ(Notes().size(), 2u);
    EXPECT_TRUE(Notes()[1].starts_with("!First expunge or undelete these 2 emails:")) << Notes()[1];

    // Space makes it seen at the server.
    screen_->Commands().KeyReleased(VK_SPACE, false, false);
    ASSERT_TRUE(PumpUntil([&] { return ServerFlagged("INBOX", "\\Seen") == 1; }, 15000))
        << ::testing::PrintToString(ServerFlags("INBOX"));

    // Shift+Delete expunges the two once the user agrees; the list follows the server.
    asker_->Push(true);
    screen_->Commands().KeyReleased(VK_DELETE, false, true);
    ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 1; }, 15000));
    EXPECT_EQ(ServerFlags("INBOX").size(), 1u);
    EXPECT_EQ(asker_->Unexpected(), 0);
}

TEST_F(MailScreenServerTest, MovedMailsLeaveTheListOnceTheServerMovedThem) {
    ShowListedInbox();
    Select(1, {0, 1});
    asker_->Push(Selection{"Archief", 3});
    screen_->Commands().Move();
    ASSERT_TRUE(PumpUntil([&] { return screen_->Folder() != inbox_; }, 15000));
    EXPECT_EQ(screen_->Folder(), Account().MapByName("Archief"))
        << ::testing::PrintToString(asker_->Asked());
    EXPECT_EQ(inbox_->mails.Size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 2; }, 15000));
    EXPECT_EQ(ServerFlags("Archief").size(), 2u);
    ASSERT_FALSE(asker_->Asked().empty());
    EXPECT_EQ(asker_->Asked().front(), "Select: Move 2 emails from \"INBOX\" to:");
}

// The server refuses the expunge: the list keeps its rows and the server's words show.
TEST_F(MailScreenServerTest, ARefusedExpungeKeepsTheListAndShowsTheServersWords) {
    const int relay = mail::testing::RelayPort(
        "REPLACE (\\S+) OK Expunge completed.*\t\\1 NO [SERVERBUG] Refused by the test");
    ASSERT_NE(relay, 0);
    ShowListedInbox(relay);
    Select(0, {0});
    screen_->Commands().KeyReleased(VK_DELETE, false, false);
    ASSERT_TRUE(PumpUntil([&] { return ServerFlagged("INBOX", "\\Deleted") == 1; }, 15000));
    asker_->Push(true);
    screen_->Commands().KeyReleased(VK_DELETE, false, true);
    ASSERT_TRUE(
        PumpUntil([&] { return !Notes().empty() && Notes().back().starts_with("!"); }, 15000));
    EXPECT_NE(Notes().back().find("Refused by the test"), std::string::npos) << Notes().back();
    EXPECT_EQ(screen_->TableModel().RowCount(), 3);
    EXPECT_EQ(inbox_->mails.Size(), 3u);
}

// A refused name, then a folder made, renamed and deleted with its three mails, each on the server
// first.
TEST_F(MailScreenServerTest, AFolderIsCreatedRenamedAndDeletedOnTheServerFirst) {
    ShowListedInbox();
    mail::MailMap& root = Account().TopMap();
    Choose(&root);
    asker_->Push(std::string("a/b"));
    screen_->TreeCommands().Create();
    EXPECT_EQ(Notes(), std::vector<std::string>{"Name contains invalid characters"});

    asker_->Push(std::string("Reports"));
    screen_->TreeCommands().Create();
    ASSERT_TRUE(PumpUntil([&] { return screen_->Folder() != &root; }, 15000));
    mail::MailMap* reports = screen_->Folder();
    EXPECT_EQ(reports->Mailbox, "Reports");
    EXPECT_EQ(screen_->Tree().CurrentItem(), screen_->TreeModel().ItemOf(reports));
    EXPECT_EQ(ServerMailboxes(),
              (std::vector<std::string>{"Archief", "Drafts", "INBOX", "Reports", "Sent", "Trash"}));

    asker_->Push(std::string("Reports 2024"));
    screen_->TreeCommands().Rename();
    ASSERT_TRUE(PumpUntil([&] { return reports->Name == "Reports 2024"; }, 15000));
    EXPECT_EQ(reports->Mailbox, "Reports 2024");
    EXPECT_EQ(screen_->Tree().CurrentItem()->Text(), "Reports 2024");
    EXPECT_EQ(kestrelSettings().Mail.LastUsed.Mailbox, "Reports 2024");
    EXPECT_EQ(ServerMailboxes(), (std::vector<std::string>{"Archief", "Drafts", "INBOX",
                                                           "Reports 2024", "Sent", "Trash"}));

    {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        for (int n = 1; n <= 3; ++n) {
            const std::string message = "From: Bo <bo@club.be>\r\nSubject: Report " +
                                        std::to_string(n) + "\r\n\r\nBody\r\n";
            ASSERT_TRUE(admin->Run("APPEND \"Reports 2024\" {" + std::to_string(message.size()) +
                                   "+}\r\n" + message));
        }
    }
    engine_->ListAccounts();
    ASSERT_TRUE(PumpUntil([&] { return reports->Count.Messages == 3; }, 15000));
    asker_->Push(true);
    asker_->Push(std::string("i am sure"));
    asker_->Push(true);
    screen_->TreeCommands().Delete();
    ASSERT_TRUE(PumpUntil([&] { return Notes().size() == 2; }, 15000));
    EXPECT_EQ(Notes()[1], "!MailMap \"Reports 2024\" removed from server");
    const std::vector<std::string> asked = asker_->Asked();
    ASSERT_GE(asked.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(asked.end() - 4, asked.end() - 1),
              (std::vector<std::string>{
                  "Confirm: Delete MailMap \"Reports 2024\" containing 3 e-mails?",
                  "Question: " + std::string(mail::kDeleteMailMapSureQuestion),
                  "Confirm: Final confirmation to delete 1 MailMaps and to delete 3 e-mails?"}));
    EXPECT_EQ(ServerMailboxes(),
              (std::vector<std::string>{"Archief", "Drafts", "INBOX", "Sent", "Trash"}));
    EXPECT_EQ(RootChildNames(),
              (std::vector<std::string>{"Archief", "Drafts", "INBOX", "Sent", "Trash"}));
    EXPECT_EQ(screen_->Folder(), &root);
    EXPECT_EQ(asker_->Unexpected(), 0);
    EXPECT_FALSE(Said("Not deleted"));
}

// The server refuses each folder command (the relay turns its OK into a NO): the tree and the
// current folder stay as they were, the server's words show and nothing says "Done".
TEST_F(MailScreenServerTest, RefusedFolderCommandsLeaveTheTreeAndShowTheServersWords) {
    const int relay = mail::testing::RelayPort(
        "REPLACE (\\S+) OK (\\[.*\\] )?(Create|Rename|Delete) completed.*\t\\1 NO "
        "[SERVERBUG] Refused by the test");
    ASSERT_NE(relay, 0);
    ShowListedInbox(relay);
    mail::MailMap* archief = Account().MapByName("Archief");
    const std::vector<std::string> names = RootChildNames();

    asker_->Push(std::string("Reports"));
    screen_->TreeCommands().Create();
    ASSERT_TRUE(PumpUntil([&] { return Notes().size() == 1; }, 15000));
    EXPECT_NE(Notes()[0].find("Refused by the test"), std::string::npos) << Notes()[0];
    EXPECT_EQ(screen_->Folder(), inbox_);
    EXPECT_TRUE(inbox_->Children().empty());

    Choose(archief);
    asker_->Push(std::string("Old"));
    screen_->TreeCommands().Rename();
    ASSERT_TRUE(PumpUntil([&] { return Notes().size() == 2; }, 15000));
    EXPECT_NE(Notes()[1].find("Refused by the test"), std::string::npos) << Notes()[1];
    EXPECT_TRUE(Said("Not renamed"));
    EXPECT_EQ(archief->Name, "Archief");
    EXPECT_EQ(archief->Mailbox, "Archief");

    // Another folder: the server did rename the first one behind the relay's NO.
    mail::MailMap* drafts = Account().MapByName("Drafts");
    Choose(drafts);
    asker_->Push(true);
    screen_->TreeCommands().Delete();
    ASSERT_TRUE(PumpUntil([&] { return Notes().size() == 3; }, 15000));
    EXPECT_NE(Notes()[2].find("Refused by the test"), std::string::npos) << Notes()[2];
    EXPECT_TRUE(Said("Not deleted"));
    EXPECT_TRUE(drafts->exists);
    EXPECT_EQ(screen_->Folder(), drafts);
    EXPECT_EQ(RootChildNames(), names);
    EXPECT_FALSE(Said("Done"));
    EXPECT_EQ(asker_->Unexpected(), 0);
}

// A folder the server never held (left from an earlier run) leaves the tree at once, without a
// word to the server.
TEST_F(MailScreenServerTest, AFolderNeverOnTheServerLeavesTheTreeAtOnce) {
    ShowListedInbox();
    mail::MailMap* local = Account().MapByName("Local");
    ASSERT_FALSE(local->exists);
    screen_->TreeModel().ResetBelow(&Account().TopMap());
    Choose(local);
    asker_->Push(true);
    screen_->TreeCommands().Delete();
    EXPECT_EQ(RootChildNames(),
              (std::vector<std::string>{"Archief", "Drafts", "INBOX", "Sent", "Trash"}));
    EXPECT_EQ(screen_->Folder(), &Account().TopMap());
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(asker_->Unexpected(), 0);
}

// A locked account's folder is not renamed: nothing is asked and nothing reaches the server.
TEST_F(MailScreenServerTest, ARenameInALockedAccountSendsNothing) {
    ShowListedInbox();
    mail::MailMap* archief = Account().MapByName("Archief");
    Choose(archief);
    Account().SetLocked(true);
    screen_->TreeCommands().Rename();
    EXPECT_TRUE(Said("Not renamed"));
    EXPECT_TRUE(asker_->Asked().empty());
    EXPECT_EQ(archief->Name, "Archief");
    engine_->Wait();
    Account().SetLocked(false);
    EXPECT_EQ(ServerMailboxes(),
              (std::vector<std::string>{"Archief", "Drafts", "INBOX", "Sent", "Trash"}));
}

// A folder goes below another with its sub-folder, on the server first, and stays current.
TEST_F(MailScreenServerTest, AFolderMovesBelowAnotherOnTheServerAndStaysCurrent) {
    ShowListedInbox();
    {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        ASSERT_TRUE(admin->Run("CREATE Reports"));
        ASSERT_TRUE(admin->Run("CREATE Reports/Q1"));
    }
    engine_->ListAccounts();
    // The tree shows the new folders once the listing told of the root.
    engine_->Wait();
    testing::PumpFor(200);
    mail::MailMap* reports = Listed("Reports");
    mail::MailMap* quarter = Listed("Reports/Q1");
    mail::MailMap* archief = Listed("Archief");
    ASSERT_TRUE(reports && quarter && archief);
    Choose(reports);

    asker_->Push(Selection{"Archief", 3});
    screen_->TreeCommands().Move();
    ASSERT_TRUE(PumpUntil([&] { return reports->Parent() == archief; }, 15000));
    ASSERT_FALSE(asker_->Asked().empty());
    EXPECT_EQ(asker_->Asked().front(), "Select: Move mailbox \"Reports\" to:");
    EXPECT_EQ(reports->Mailbox, "Archief/Reports");
    EXPECT_EQ(quarter->Mailbox, "Archief/Reports/Q1");
    EXPECT_EQ(ServerMailboxes(),
              (std::vector<std::string>{"Archief", "Archief/Reports", "Archief/Reports/Q1",
                                        "Drafts", "INBOX", "Sent", "Trash"}));
    EXPECT_EQ(RootChildNames(),
              (std::vector<std::string>{"Archief", "Drafts", "INBOX", "Sent", "Trash"}));
    EXPECT_EQ(screen_->Folder(), reports);
    EXPECT_EQ(screen_->Tree().CurrentItem(), screen_->TreeModel().ItemOf(reports));
    EXPECT_EQ(kestrelSettings().Mail.LastUsed.Mailbox, "Archief/Reports");
    EXPECT_FALSE(Said("Not moved"));
    EXPECT_FALSE(Said("Not renamed"));
    EXPECT_EQ(asker_->Unexpected(), 0);
}

// Nothing to move (an account's root), no folder to go to or a cancelled choice: "Not moved",
// and nothing reaches the server.
TEST_F(MailScreenServerTest, AMoveWithoutAFolderOrAChoiceSpeaksNotMoved) {
    ShowListedInbox();
    Choose(&Account().TopMap());
    screen_->TreeCommands().Move();
    EXPECT_TRUE(Said("Not moved"));
    EXPECT_TRUE(asker_->Asked().empty());

    Choose(inbox_);
    asker_->Push(Selection{"", -1});
    screen_->TreeCommands().Move();
    ASSERT_EQ(asker_->Asked().size(), 1u);
    EXPECT_EQ(asker_->Asked().front(), "Select: Move mailbox \"INBOX\" to:");
    EXPECT_EQ(inbox_->Parent(), &Account().TopMap());
    engine_->Wait();
    EXPECT_EQ(ServerMailboxes(),
              (std::vector<std::string>{"Archief", "Drafts", "INBOX", "Sent", "Trash"}));
    EXPECT_EQ(asker_->Unexpected(), 0);
}

// The server refuses the move (the relay turns its OK into a NO): the folder stays where it was,
// the server's words show and "Not renamed" is spoken.
TEST_F(MailScreenServerTest, ARefusedMoveLeavesTheFolderWhereItWas) {
    const int relay = mail::testing::RelayPort(
        "REPLACE (\\S+) OK (\\[.*\\] )?Rename completed.*\t\\1 NO [SERVERBUG] Refused by the test");
    ASSERT_NE(relay, 0);
    ShowListedInbox(relay);
    mail::MailMap* archief = Listed("Archief");
    Choose(archief);
    asker_->Push(Selection{"INBOX", 0});
    screen_->TreeCommands().Move();
    ASSERT_TRUE(PumpUntil([&] { return !Notes().empty(); }, 15000));
    EXPECT_NE(Notes()[0].find("Refused by the test"), std::string::npos) << Notes()[0];
    EXPECT_TRUE(Said("Not renamed"));
    EXPECT_EQ(archief->Parent(), &Account().TopMap());
    EXPECT_EQ(archief->Mailbox, "Archief");
    EXPECT_EQ(screen_->Folder(), archief);
    EXPECT_TRUE(inbox_->Children().empty());
}

// "is View" asks, then the folder sorts among the views and the check mark follows it.
TEST_F(MailScreenServerTest, TheViewSwitchAsksAndTheFolderSortsAmongTheViews) {
    ShowListedInbox();
    mail::MailMap* archief = Listed("Archief");
    Choose(archief);
    EXPECT_FALSE(screen_->TreeCommands().ViewEntry()->Checked());
    asker_->Push(false);
    screen_->TreeCommands().ToggleView();
    EXPECT_FALSE(archief->IsView);
    asker_->Push(true);
    screen_->TreeCommands().ToggleView();
    EXPECT_TRUE(archief->IsView);
    EXPECT_TRUE(screen_->TreeCommands().ViewEntry()->Checked());
    EXPECT_EQ(RootTexts(),
              (std::vector<std::string>{"INBOX [3]", "Sent", "Archief", "Drafts", "Trash"}));
    EXPECT_EQ(screen_->Folder(), archief);
    EXPECT_EQ(screen_->Tree().CurrentItem(), screen_->TreeModel().ItemOf(archief));

    // Another folder's mark is its own; back on the view, it asks the other way round.
    Choose(inbox_);
    EXPECT_FALSE(screen_->TreeCommands().ViewEntry()->Checked());
    Choose(archief);
    EXPECT_TRUE(screen_->TreeCommands().ViewEntry()->Checked());
    asker_->Push(true);
    screen_->TreeCommands().ToggleView();
    EXPECT_FALSE(archief->IsView);
    EXPECT_FALSE(screen_->TreeCommands().ViewEntry()->Checked());
    const std::vector<std::string> asked = asker_->Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0],
              "Confirm: Mail map \" Archief \" contain ONLY e-mails that are ALREADY shown in "
              "other mail-maps?");
    EXPECT_EQ(asked[2],
              "Confirm: Mail map \" Archief \" contains e-mails that are not shown in other "
              "mail-maps?");
    EXPECT_EQ(asker_->Unexpected(), 0);
}

// Refresh brings the folder's next block into the list on screen; the root, not chosen, reads its
// number; a rebuild of a folder that lost its list fetches it whole without a question, and above
// a hundred messages it asks first.
TEST_F(MailScreenServerTest, RefreshAndRebuildShowTheFoldersNewList) {
    ShowListedInbox();
    EXPECT_EQ(screen_->TreeModel().ItemOf(&Account().TopMap())->Text(), "Test [3]");
    AppendExtra("INBOX", 1, 12);
    engine_->ListAccounts();
    ASSERT_TRUE(PumpUntil([&] { return inbox_->Count.Messages == 15; }, 15000));
    screen_->TreeCommands().Refresh();
    ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 13; }, 15000))
        << screen_->TableModel().RowCount();
    EXPECT_EQ(screen_->TreeModel().ItemOf(&Account().TopMap())->Text(), "Test [13]");

    // A rebuild waits for no resynchronisation of the folder: those the listing started end first.
    engine_->Wait();
    for (const mail::MailRef& mail : inbox_->mails.Snapshot())
        (void)inbox_->mails.Remove(mail);
    screen_->ResetRows();
    ASSERT_EQ(screen_->TableModel().RowCount(), 0);
    screen_->TreeCommands().Rebuild();
    ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 15; }, 15000))
        << screen_->TableModel().RowCount();
    EXPECT_TRUE(asker_->Asked().empty());

    inbox_->Count.Messages = 150;
    asker_->Push(false);
    screen_->TreeCommands().Rebuild();
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Confirm: Download MailMap \"INBOX\" again ?"});
    EXPECT_EQ(asker_->Unexpected(), 0);
}

// An account added on the Settings tab after the start stands in the tree at once, its folders
// come from the server, and its root's Refresh completes them; the Email tab stayed empty and
// Refresh did nothing until a restart.
TEST_F(MailScreenServerTest, AnAccountAddedAfterTheStartShowsItsFoldersAndRefreshes) {
    FillServer();
    withAccount_ = false;
    StartEngine();
    Show();
    EXPECT_EQ(screen_->TreeModel().RootCount(), 0);
    (void)engine_->Model().AddProvider(TestAccount());
    EXPECT_EQ(screen_->TreeModel().RootCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return AccountListed(); }, 15000))
        << ::testing::PrintToString(RootTexts());
    Choose(&Account().TopMap());
    AppendExtra("Archief", 1, 12);
    mail::MailMap* archief = Listed("Archief");
    ASSERT_NE(archief, nullptr);
    screen_->TreeCommands().Refresh();
    ASSERT_TRUE(PumpUntil([&] { return archief->mails.Size() == 12; }, 15000))
        << archief->mails.Size();
    engine_->Wait();
}

// The root's refresh completes the account folder by folder, and the tree shows each folder as its
// turn comes: Archief, listed only in part, becomes current. A chosen folder shows its picture.
TEST_F(MailScreenServerTest, TheRootsRefreshShowsTheFolderItCompletesAndAChosenFolderItsPicture) {
    ShowListedInbox();
    AppendExtra("Archief", 1, 12);
    engine_->ListAccounts();
    mail::MailMap* archief = Listed("Archief");
    ASSERT_NE(archief, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return archief->Count.Messages == 12; }, 15000));
    Choose(&Account().TopMap());
    // A chosen folder shows the folder picture until one of its mails is chosen.
    EXPECT_TRUE(screen_->ShownFile().ends_with("Folder.png")) << screen_->ShownFile();
    screen_->TreeCommands().Refresh();
    ASSERT_TRUE(PumpUntil([&] { return screen_->Folder() == archief; }, 15000));
    EXPECT_EQ(screen_->Tree().CurrentItem(), screen_->TreeModel().ItemOf(archief));
    ASSERT_TRUE(PumpUntil([&] { return archief->mails.Size() == 12; }, 15000));
    engine_->Wait();
}

// Once a poll ended, its counters show in the tree and the list on screen is built again with
// what the poll brought.
TEST_F(MailScreenServerTest, APollShowsItsCountersAndRebuildsTheList) {
    ShowListedInbox();
    AppendExtra("INBOX", 1, 2);
    // Half a second before a full minute, and the account never polled: due at once.
    const auto started = std::chrono::steady_clock::now();
    const data::ScopedClock clock([started] {
        return data::Time::Date(2024, 3, 7, 9, 14, 59)
            .Add(std::chrono::milliseconds(500) + (std::chrono::steady_clock::now() - started));
    });
    const int builds = screen_->RowBuilds();
    engine_->StartPolling({}, "blib");
    ASSERT_TRUE(PumpUntil([&] { return screen_->RowBuilds() > builds; }, 20000));
    EXPECT_EQ(RootTexts().front(), "INBOX [5]");
    EXPECT_EQ(screen_->Folder(), inbox_);
}

// The look: INBOX listed from the server, its second mail chosen and shown.
// The program's navigation as the Email tab meets it: the folders gone to.
class ServerScreenNavigation final : public Navigation {
  public:
    void GotoDir(std::string_view path) override { dirs.emplace_back(path); }
    void GotoDirExpanded(std::string_view) override {}
    void GotoFile(std::string_view) override {}
    void ShowTab(std::string_view) override {}
    void UpdateStatus() override {}
    std::vector<std::string> dirs;
};

// Posts to the toolkit's synchronise queue, which the pumps of the test run, while it lives.
class ServerScreenPoster : public Poster {
  public:
    bool Post(std::function<void()> action) override {
        gui::Synchronize(std::move(action));
        return true;
    }
};
class ServerScreenPosting {
  public:
    ServerScreenPosting() : previous_(SetPoster(std::make_shared<ServerScreenPoster>())) {}
    ~ServerScreenPosting() { SetPoster(previous_); }
    ServerScreenPosting(const ServerScreenPosting&) = delete;
    ServerScreenPosting& operator=(const ServerScreenPosting&) = delete;

  private:
    std::shared_ptr<Poster> previous_;
};

TEST_F(MailScreenServerTest, AnExpandedAccountOpensItsTreeAndReselectsTheLastUsedFolder) {
    FillServer();
    {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        ASSERT_TRUE(admin->Run("CREATE Archief/2024"));
    }
    kestrelSettings().Mail.LastUsed = {.Provider = "Test", .Mailbox = "Archief/2024"};
    expand_ = true;
    StartEngine();
    Show();
    ASSERT_TRUE(PumpUntil(
        [&] { return screen_->Folder() && screen_->Folder()->Mailbox == "Archief/2024"; }, 15000));
    EXPECT_EQ(screen_->Tree().CurrentItem(), screen_->TreeModel().ItemOf(screen_->Folder()));
    EXPECT_TRUE(screen_->Tree().Expanded(screen_->TreeModel().ItemOf(&Account().TopMap())));
    EXPECT_TRUE(screen_->Tree().Expanded(screen_->TreeModel().ItemOf(Listed("Archief"))));
}

TEST_F(MailScreenServerTest, AnAccountNotMarkedToExpandLeavesItsTreeShut) {
    FillServer();
    kestrelSettings().Mail.LastUsed = {.Provider = "Test", .Mailbox = "INBOX"};
    StartEngine();
    Show();
    ASSERT_TRUE(PumpUntil([&] { return AccountListed(); }, 15000));
    engine_->Wait();
    testing::PumpFor(100);
    EXPECT_EQ(screen_->Folder(), nullptr);
    EXPECT_FALSE(screen_->Tree().Expanded(screen_->TreeModel().ItemOf(&Account().TopMap())));
}

TEST_F(MailScreenServerTest, ArchiveCopiesTheSelectedMailsLinkedPicturesIntoTheirFolders) {
    std::atomic<int> fetched = 0;
    links_.images.hostAllowed = [](std::string_view) { return true; };
    links_.images.fetch = [&](std::string_view) -> data::Result<std::string> {
        ++fetched;
        return std::string("GIF89a\x01\x00\x01\x00", 10) + std::string(8, '\0');
    };
    ShowListedInbox();
    Select(0, {0});
    ASSERT_TRUE(PumpUntil([&] { return ShowsItsMail(); }, 15000)) << screen_->ShownFile();
    const std::string dir = screen_->Mail()->dir;
    ASSERT_TRUE(data::SetFileContent(data::JoinPath(dir, "email.html"),
                                     "<img src=\"https://club.be/logo.gif\">"));
    screen_->Commands().Archive();
    engine_->Wait();
    EXPECT_EQ(fetched, 1);
    EXPECT_TRUE(data::PathExists(data::JoinPath(dir, "inline001 logo.gif")));
    EXPECT_TRUE(Said("Archiving mails"));
    EXPECT_TRUE(Said("Done"));
}

TEST_F(MailScreenServerTest, AMailChosenAWhileMakesItsFolderTheProgramsCurrentOne) {
    const ServerScreenPosting posting;
    ServerScreenNavigation navigation;
    links_.navigation = &navigation;
    links_.shown = [] { return true; };
    kestrelSettings().Mail.SelectDir = true;
    ShowListedInbox();
    Select(0, {0});
    ASSERT_TRUE(PumpUntil([&] { return ShowsItsMail(); }, 15000)) << screen_->ShownFile();
    ASSERT_TRUE(PumpUntil([&] { return !navigation.dirs.empty(); }, 5000));
    kestrelSettings().Mail.SelectDir = false;
    EXPECT_EQ(navigation.dirs, (std::vector<std::string>{screen_->Mail()->dir}));
    form_.Dispose();
}

class MailServerLookTest : public MailScreenServerTest {
  protected:
    void SetUp() override {
        MailScreenServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
        SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    }
};

TEST_F(MailServerLookTest, EmailTabWithAListedFolderAndAnOpenMailShot) {
    ShowListedInbox();
    ASSERT_TRUE(
        screen_->Tree().SetExpanded(screen_->TreeModel().ItemOf(&Account().TopMap()), true));
    Select(1, {1});
    ASSERT_TRUE(PumpUntil([&] { return ShowsItsMail(); }, 15000));
    gui::testing::KeepUpForLooking();
}

// Opens the view's context menu as a right click does, and closes it when the look ends.
void OpenMailContextMenu(gui::WindowBase& view, HWND owner) {
    RECT box{};
    ::GetWindowRect(view.Handle(), &box);
    ::PostMessageW(view.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view.Handle()),
                   MAKELPARAM(box.left + 60, box.top + 40));
    ::SetTimer(owner, 9, 1000 * gui::testing::ShowSeconds(),
               [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
                   ::KillTimer(hwnd, id);
                   ::EndMenu();
               });
}

TEST_F(MailServerLookTest, TheFolderTreesMenuShot) {
    ShowListedInbox();
    ASSERT_TRUE(
        screen_->Tree().SetExpanded(screen_->TreeModel().ItemOf(&Account().TopMap()), true));
    OpenMailContextMenu(screen_->Tree(), form_.Handle());
    gui::testing::KeepUpForLooking();
}

TEST_F(MailServerLookTest, TheMailListsMenuShot) {
    ShowListedInbox();
    Select(1, {1});
    OpenMailContextMenu(screen_->Table(), form_.Handle());
    gui::testing::KeepUpForLooking();
}

// A reply sent from the list leaves its copy in Sent: the tree counts it there at once, beside
// the account's root, without waiting for the next listing.
TEST_F(MailScreenServerTest, ASentReplyIsCountedInTheSentFolderAtOnce) {
    if (mail::testing::ServerPort("KESTREL_TEST_SMTP_PORT") == 0)
        GTEST_SKIP() << "KESTREL_TEST_SMTP_PORT not set: no mail test servers";
    sends_ = true;
    ShowListedInbox();
    mail::MailMap* sent = Account().outbox;
    ASSERT_NE(sent, nullptr);
    ASSERT_EQ(sent->Count.Messages, 0u);
    gui::TreeItem* sentItem = screen_->TreeModel().ItemOf(sent);
    ASSERT_EQ(sentItem->Text(), "Sent");
    std::vector<std::string> changed;
    const data::Subscription watched =
        screen_->TreeModel().ItemChanged().Subscribe([&](gui::TreeItem* item) {
            if (item) changed.push_back(item->Text());
        });

    Select(0, {0});
    WhenFormRuns("MailDialog", [](gui::FormBase& dialog) { testing::ClickButton(dialog, "Send"); });
    screen_->Commands().Reply();
    ASSERT_TRUE(testing::AllStepsRan());
    EXPECT_TRUE(Notes().empty()) << Notes().front();
    EXPECT_EQ(sent->Count.Messages, 1u);
    EXPECT_EQ(sentItem->Text(), "Sent [1]");
    EXPECT_TRUE(std::ranges::find(changed, "Sent [1]") != changed.end())
        << ::testing::PrintToString(changed);
}

}  // namespace
}  // namespace kestrel
