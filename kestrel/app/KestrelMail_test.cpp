// Kestrel.exe as a user starts it with one mail account on the test's dovecot: its Email tab,
// opened by View ▸ Email's key, shows the server's folders with their counts; the unread mails
// of the last run's cache are told at the start when the account was polled within the hour.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/Time.h"
#include "data/Utf.h"
#include "data/test_authority_test.h"
#include "kestrel/app/ProgramMail.h"
#include "kestrel/app/StartedKestrel_test.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/ImapClient.h"
#include "kestrel/mail/core/MailCache.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/mail/core/mail_servers_test.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"

namespace kestrel {
namespace {

constexpr const char* kKestrelMailPassword = "secret";

// Memory of the other process for one item of its tree view, freed at the end.
class RemoteTreeItem {
  public:
    explicit RemoteTreeItem(HANDLE process)
        : process_(process),
          memory_(::VirtualAllocEx(process, nullptr, kSize, MEM_COMMIT | MEM_RESERVE,
                                   PAGE_READWRITE)) {}
    ~RemoteTreeItem() {
        if (memory_) ::VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    }
    RemoteTreeItem(const RemoteTreeItem&) = delete;
    RemoteTreeItem& operator=(const RemoteTreeItem&) = delete;

    // The item's text as the tree shows it; "" when it could not be read.
    std::wstring Text(HWND tree, HTREEITEM item) {
        if (!memory_) return {};
        auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(memory_) + kTextOffset);
        TVITEMW asked{};
        asked.mask = TVIF_TEXT | TVIF_HANDLE;
        asked.hItem = item;
        asked.pszText = remoteText;
        asked.cchTextMax = kTextChars;
        if (!::WriteProcessMemory(process_, memory_, &asked, sizeof asked, nullptr)) return {};
        if (!::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(memory_))) return {};
        TVITEMW answered{};
        if (!::ReadProcessMemory(process_, memory_, &answered, sizeof answered, nullptr)) return {};
        wchar_t text[kTextChars] = {};
        if (!::ReadProcessMemory(process_, answered.pszText, text, sizeof text - sizeof(wchar_t),
                                 nullptr))
            return {};
        return text;
    }

  private:
    static constexpr int kTextChars = 256;
    static constexpr std::size_t kTextOffset = 256;  // behind the item record
    static constexpr std::size_t kSize = kTextOffset + kTextChars * sizeof(wchar_t);
    HANDLE process_;
    void* memory_;
};

struct FoundTrees {
    std::vector<HWND> trees;
};

BOOL CALLBACK CollectVisibleTrees(HWND window, LPARAM data) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (std::wstring_view(name) == WC_TREEVIEWW && ::IsWindowVisible(window))
        reinterpret_cast<FoundTrees*>(data)->trees.push_back(window);
    return TRUE;
}

// The texts of the first visible tree whose first root reads so at its start: that root's, then
// its children's (the root opened first); empty when there is none.
std::vector<std::string> AccountTreeTexts(HWND main, HANDLE process, std::wstring_view root) {
    FoundTrees found;
    ::EnumChildWindows(main, CollectVisibleTrees, reinterpret_cast<LPARAM>(&found));
    RemoteTreeItem remote(process);
    for (HWND tree : found.trees) {
        auto* first =
            reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        if (!first || !remote.Text(tree, first).starts_with(root)) continue;
        ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(first));
        std::vector<std::string> texts{data::Utf8(remote.Text(tree, first))};
        for (auto* child = reinterpret_cast<HTREEITEM>(::SendMessageW(
                 tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(first)));
             child; child = reinterpret_cast<HTREEITEM>(::SendMessageW(
                        tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))))
            texts.push_back(data::Utf8(remote.Text(tree, child)));
        return texts;
    }
    return {};
}

// Of the first visible tree whose first root reads so at its start: the current item's text and
// whether that root is open, as the user sees them (nothing is opened here); "" when there is no
// such tree or no current item.
std::pair<std::string, bool> AccountTreeCurrent(HWND main, HANDLE process, std::wstring_view root) {
    FoundTrees found;
    ::EnumChildWindows(main, CollectVisibleTrees, reinterpret_cast<LPARAM>(&found));
    RemoteTreeItem remote(process);
    for (HWND tree : found.trees) {
        auto* first =
            reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        if (!first || !remote.Text(tree, first).starts_with(root)) continue;
        const bool open = (::SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(first),
                                          TVIS_EXPANDED) &
                           TVIS_EXPANDED) != 0;
        auto* current =
            reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        return {current ? data::Utf8(remote.Text(tree, current)) : std::string(), open};
    }
    return {};
}

class KestrelMailTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT") == 0) {
            GTEST_SKIP() << "KESTREL_TEST_IMAP_PORT not set: no mail test servers";
        }
        ASSERT_TRUE(trust_.status()) << trust_.status().error().Text();
        user_ = mail::testing::UniqueTestUser("win-kestrel");
    }

    // The fixture's mailbox: Sent, Drafts, Trash and Archief, and three mails in INBOX.
    void FillServer() {
        auto client =
            mail::ImapClient::Open("localhost", mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT"),
                                   data::TlsMode::Plain, std::chrono::seconds(10));
        ASSERT_TRUE(client) << client.error().Text();
        ASSERT_TRUE((*client)->Login(user_, kKestrelMailPassword));
        mail::testing::FillOfferMailbox(**client);
    }

    // The settings file of one account "Test" on the server, its credentials enciphered under
    // the settings folder's key; `shape` sets more of the account, `more` more of the settings.
    void WriteAccount(PrivateSettingsFolder& settings,
                      const std::function<void(mail::MailAccount&)>& shape = {},
                      const std::function<void(KestrelSettings&)>& more = {}) {
        auto key = mail::LoadCredentialKey(settings.Folder());
        ASSERT_TRUE(key) << key.error().Text();
        mail::MailAccount account{.Name = "Test", .BlockSize = 10};
        if (shape) shape(account);
        account.IMAP =
            "localhost:" + std::to_string(mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT"));
        mail::Credential stored;
        mail::Credential{user_, kKestrelMailPassword}.SaveTo(stored, *key);
        account.User = stored.User;
        account.Password = stored.Password;
        account.MailsDirName = mails_ / "mails";
        account.ArchiveDirName = mails_ / "archive";
        auto providers = mail::WriteMailAccounts({&account});
        ASSERT_TRUE(providers) << providers.error().Text();
        settings.WriteSettings([&](KestrelSettings& record) {
            record.Mail.Enabled = true;
            record.Mail.Providers = *providers;
            if (more) more(record);
        });
    }

    data::testing::TestAuthorityTrust trust_;
    data::testing_support::TempFolder mails_;
    std::string user_;
};

TEST_F(KestrelMailTest, TheEmailTabShowsTheServersFoldersAndCounts) {
    testing::RegisteredRecordingVoice voice;
    PrivateSettingsFolder settings;
    FillServer();
    WriteAccount(settings);
    if (HasFatalFailure()) return;
    std::unique_ptr<StartedKestrel> kestrel = StartKestrel();
    ASSERT_TRUE(kestrel);
    HWND main = kestrel->WaitForWindow(L"QVN Kestrel");
    ASSERT_TRUE(main) << "Kestrel.exe showed no main window";
    // View ▸ Email's key, as the user presses it (the menu lives in the other process).
    ::PostMessageW(main, WM_KEYDOWN, VK_F4, 0x003E0001);
    ::PostMessageW(main, WM_KEYUP, VK_F4, 0xC03E0001);

    // The account's listing comes in the background: INBOX reads its count once it is in.
    std::vector<std::string> texts;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        texts = AccountTreeTexts(main, kestrel->process.get(), L"Test");
        if (texts.size() == 6 && texts[1] == "INBOX [3]") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kestrel->EndsWithin(120'000, 0));
    voice.Forget(kestrel->id);

    ASSERT_EQ(texts.size(), 6u) << (texts.empty() ? "no tree of account Test" : texts.front());
    EXPECT_TRUE(texts[0].starts_with("Test")) << texts[0];
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()),
              (std::vector<std::string>{"INBOX [3]", "Sent", "Drafts", "Trash", "Archief"}));
}

// The last run ended in the folder Archief of an account marked to expand: this start opens the
// account's tree by itself and makes that folder current again.
TEST_F(KestrelMailTest, AtTheStartAnExpandedAccountOpensOnTheLastUsedFolder) {
    testing::RegisteredRecordingVoice voice;
    PrivateSettingsFolder settings;
    FillServer();
    WriteAccount(
        settings, [](mail::MailAccount& account) { account.Expand = true; },
        [](KestrelSettings& record) {
            record.Mail.LastUsed = {.Provider = "Test", .Mailbox = "Archief"};
        });
    if (HasFatalFailure()) return;
    std::unique_ptr<StartedKestrel> kestrel = StartKestrel();
    ASSERT_TRUE(kestrel);
    HWND main = kestrel->WaitForWindow(L"QVN Kestrel");
    ASSERT_TRUE(main) << "Kestrel.exe showed no main window";
    ::PostMessageW(main, WM_KEYDOWN, VK_F4, 0x003E0001);
    ::PostMessageW(main, WM_KEYUP, VK_F4, 0xC03E0001);

    std::pair<std::string, bool> current;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        current = AccountTreeCurrent(main, kestrel->process.get(), L"Test");
        if (current.first == "Archief" && current.second) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kestrel->EndsWithin(120'000, 0));
    voice.Forget(kestrel->id);
    EXPECT_EQ(current.first, "Archief");
    EXPECT_TRUE(current.second);
}

// The last run left the server's three unread offers from Ann in the account's cache and polled
// the account ten minutes before this start: the start tells of them, before any poll.
TEST_F(KestrelMailTest, AtTheStartItTellsTheUnreadMailsOfAnAccountPolledWithinTheHour) {
    testing::RegisteredRecordingVoice voice;
    PrivateSettingsFolder settings;
    FillServer();
    WriteAccount(settings, [](mail::MailAccount& account) {
        account.Speech = true;
        account.LastSync = data::Now().Add(-std::chrono::minutes(10));
    });
    if (HasFatalFailure()) return;
    {
        mail::MailModel model;
        mail::MailProvider& account =
            model.AddProvider(mail::MailAccount{.Name = "Test", .MailsDirName = mails_ / "mails"});
        ASSERT_TRUE(data::MakeDirs(account.MailsDirName));
        mail::MailMap* inbox = account.MapByName("INBOX");
        inbox->exists = true;
        inbox->Count = {.Messages = 3, .Unseen = 3, .UidNext = 4};
        const auto ann = std::make_shared<mail::MailContact>(
            mail::MailContact{.Name = "Ann", .Email = "ann@club.be"});
        for (std::uint32_t uid = 1; uid <= 3; ++uid) {
            auto mail = std::make_shared<mail::Mail>();
            mail->UID = uid;
            mail->SEQ = uid;
            mail->ID = "offer" + std::to_string(uid) + "@club.be";
            mail->Subject = "Offer " + std::to_string(uid);
            mail->Date = data::Time::Date(2024, 3, 7, 9, static_cast<int>(uid), 0);
            mail->Who.From = ann;
            mail->SetFolder(inbox);
            inbox->mails.Add(mail);
        }
        ASSERT_TRUE(mail::SaveMails(account, MailCacheOwner()));
    }
    std::unique_ptr<StartedKestrel> kestrel = StartKestrel();
    ASSERT_TRUE(kestrel);
    HWND main = kestrel->WaitForWindow(L"QVN Kestrel");
    ASSERT_TRUE(main) << "Kestrel.exe showed no main window";
    constexpr std::string_view kTold = "3 new  emails from Ann";
    std::vector<std::string> spoken;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        spoken = voice.Spoken(kestrel->id);
        if (std::ranges::find(spoken, kTold) != spoken.end()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kestrel->EndsWithin(120'000, 0));
    voice.Forget(kestrel->id);
    EXPECT_EQ(std::ranges::count(spoken, kTold), 1) << data::JoinWords(spoken);
}

}  // namespace
}  // namespace kestrel
