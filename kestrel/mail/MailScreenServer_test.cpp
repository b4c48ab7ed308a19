// The Email tab's tree and list over a running mail engine and the test's dovecot: the account's
// folders come from the server's listing, a chosen folder lists its mails, and a chosen mail is
// downloaded and shown in the mail view under the untrusted download flags.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/test_authority_test.h"
#include "gui/containers/splitter.h"
#include "gui/webview/fakebrowser_test.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/MailScreen.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/ImapClient.h"
#include "kestrel/mail/core/mail_servers_test.h"

namespace kestrel {
namespace {

using testing::PumpUntil;

constexpr std::string_view kServerScreenKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kServerScreenPassword = "secret";

class MailScreenServerTest : public testing::ServiceWindowTest {
  protected:
    static void SetUpTestSuite() { trust_ = std::make_unique<data::testing::TestAuthorityTrust>(); }
    static void TearDownTestSuite() { trust_.reset(); }
    void SetUp() override {
        ServiceWindowTest::SetUp();
        if (mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT") == 0) {
            GTEST_SKIP() << "KESTREL_TEST_IMAP_PORT not set: no mail test servers";
        }
        ASSERT_TRUE(trust_->status()) << trust_->status().error().Text();
        static std::atomic<int> count{0};
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        user_ = "test@win-screen-" +
                std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) +
                "-" + std::to_string(++count);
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
        for (std::string_view box : {"Sent", "Drafts", "Trash", "Archief"})
            ASSERT_TRUE(admin->Run("CREATE " + std::string(box)));
        for (int n = 1; n <= 3; ++n) {
            const std::string message =
                "From: Ann <ann@club.be>\r\nTo: test@localhost\r\nSubject: Offer " +
                std::to_string(n) + "\r\nDate: Thu, 7 Mar 2024 09:0" + std::to_string(n) +
                ":00 +0100\r\nMessage-ID: <offer" + std::to_string(n) +
                "@club.be>\r\nContent-Type: text/plain\r\n\r\nBody " + std::to_string(n) + "\r\n";
            ASSERT_TRUE(
                admin->Run("APPEND INBOX {" + std::to_string(message.size()) + "+}\r\n" + message));
        }
    }
    // The program's start: the engine with the account, its folders asked of the server.
    void StartEngine() {
        mail::MailAccount account{.Name = "Test", .BlockSize = 10};
        account.IMAP =
            "localhost:" + std::to_string(mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT"));
        mail::Credential stored;
        mail::Credential{user_, kServerScreenPassword}.SaveTo(stored, kServerScreenKey);
        account.User = stored.User;
        account.Password = stored.Password;
        account.MailsDirName = folder_ / "mails";
        account.ArchiveDirName = folder_ / "archive";
        mail::MailEngineOptions options;
        options.session.credentialKey = std::string(kServerScreenKey);
        options.session.localCache = false;
        options.session.connectTimeout = std::chrono::seconds(10);
        options.poolSize = 4;
        options.post = [](std::function<void()> work) { gui::Synchronize(std::move(work)); };
        engine_ = std::make_unique<mail::MailEngine>(std::move(options));
        ASSERT_TRUE(engine_->Start({account}, {}).empty());
        engine_->ListAccounts();
    }
    MailScreen& Show() {
        gui::Splitter* mail =
            NewSplitter(*form_.ClientComposite(), "Vsplitter", gui::Orientation::Vertical);
        gui::Splitter* boxes = NewSplitter(*mail, "Hsplitter", gui::Orientation::Horizontal);
        gui::Composite* view = NewComposite(*mail, "View", gui::Orientation::Vertical, Box::Tight);
        screen_ = &MailScreen::BuildInto(*boxes, &engine_->Model(), nullptr,
                                         {.engine = engine_.get(), .viewPlace = view});
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 1000, 700}));
        form_.Show();
        return *screen_;
    }
    mail::MailProvider& Account() { return *engine_->Model().Providers().front(); }
    std::vector<std::string> RootTexts() {
        gui::TreeItem* root = screen_->TreeModel().ItemOf(&Account().TopMap());
        std::vector<std::string> texts;
        for (int i = 0; root && i < root->ChildCount(); ++i)
            texts.push_back(root->ChildAt(i)->Text());
        return texts;
    }

    std::string user_;
    gui::Form form_;
    std::unique_ptr<mail::MailEngine> engine_;
    MailScreen* screen_ = nullptr;
    static inline std::unique_ptr<data::testing::TestAuthorityTrust> trust_;
};

TEST_F(MailScreenServerTest, TheServersFoldersListAChosenFolderAndShowAChosenMail) {
    FillServer();
    StartEngine();
    Show();
    ASSERT_TRUE(PumpUntil([&] { return RootTexts().size() == 5; }, 15000))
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
    ASSERT_TRUE(PumpUntil([&] { return !screen_->ShownFile().empty(); }, 15000));
    const mail::MailRef first = screen_->Mail();
    ASSERT_TRUE(first);
    EXPECT_TRUE(screen_->ShownFile().starts_with(first->dir)) << screen_->ShownFile();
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

}  // namespace
}  // namespace kestrel
