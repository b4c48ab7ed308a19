// Kestrel.exe as a user starts it with one mail account on the test's dovecot: its Email tab,
// opened by View ▸ Email's key, shows the server's folders with their counts; the unread mails
// of the last run's cache are told at the start when the account was polled within the hour; and
// a new user's journey with mail, from a new account to a restart, driven by keys and mouse alone.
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
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/Time.h"
#include "data/Utf.h"
#include "data/test_authority_test.h"
#include "kestrel/app/KestrelControls_test.h"
#include "kestrel/app/KestrelInput_test.h"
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

// ---- a user's journey ----

// The account tree's item whose text begins so (the account's root or one of its folders) and
// its tree; nulls when the tree shows none.
std::pair<HWND, HTREEITEM> TreeItemOf(HWND main, HANDLE process, std::wstring_view account,
                                      std::wstring_view text) {
    RemoteTreeItem remote(process);
    for (HWND tree : ChildWindows(main, WC_TREEVIEWW)) {
        auto* root =
            reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        if (!root || !remote.Text(tree, root).starts_with(account)) continue;
        if (remote.Text(tree, root).starts_with(text)) return {tree, root};
        for (auto* child = reinterpret_cast<HTREEITEM>(
                 ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
             child; child = reinterpret_cast<HTREEITEM>(::SendMessageW(
                        tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))))
            if (remote.Text(tree, child).starts_with(text)) return {tree, child};
    }
    return {};
}

// Clicks the account's folder whose text begins so in the tree; false when it is not shown.
bool ClickFolder(HWND main, HANDLE process, std::wstring_view account, std::wstring_view text,
                 bool right = false) {
    const auto [tree, item] = TreeItemOf(main, process, account, text);
    if (!item) return false;
    RemoteRecord remote(process);
    RECT rect{};
    *reinterpret_cast<HTREEITEM*>(&rect) = item;
    if (!remote.Put(rect) || !::SendMessageW(tree, TVM_GETITEMRECT, TRUE, remote.Address()) ||
        !remote.Get(rect))
        return false;
    ClickAt(OnScreen(tree, rect), right);
    return true;
}

// The subjects the mail list shows, top to bottom.
std::vector<std::string> ListedSubjects(HWND main, HANDLE process) {
    return ColumnTexts(ListWithColumn(main, process, L"From"), process, 2);
}

// Clicks the list's row whose subject begins so; false when the list shows none.
bool ClickMail(HWND main, HANDLE process, std::string_view subject, bool right = false) {
    const std::vector<std::string> subjects = ListedSubjects(main, process);
    const auto found = std::ranges::find_if(
        subjects, [&](const std::string& shown) { return shown.starts_with(subject); });
    if (found == subjects.end()) return false;
    return ClickRow(ListWithColumn(main, process, L"From"), process,
                    static_cast<int>(found - subjects.begin()), right);
}

// The title and the texts of the window in front (a note's words), for a failure's message.
std::string FrontWindowWords() {
    HWND front = ::GetForegroundWindow();
    std::string words = "\"" + WindowText(front) + "\"";
    for (HWND label : ChildWindows(front, L"Static"))
        if (const std::string text = WindowText(label); !text.empty()) words += " " + text;
    return words;
}

// A logged-in client of the test's user on the test's dovecot.
std::unique_ptr<mail::ImapClient> ServerClient(const std::string& user) {
    auto client =
        mail::ImapClient::Open("localhost", mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT"),
                               data::TlsMode::Plain, std::chrono::seconds(10));
    EXPECT_TRUE(client) << client.error().Text();
    if (!client || !(*client)->Login(user, kKestrelMailPassword)) return nullptr;
    return std::move(*client);
}

// The numbers of the mailbox's mails that the search finds ("ALL", "ANSWERED FROM x").
std::vector<std::string> ServerSearch(const std::string& user, std::string_view mailbox,
                                      std::string_view criteria) {
    std::vector<std::string> found;
    auto client = ServerClient(user);
    if (!client || !client->Select(mailbox, true)) return found;
    auto searched = client->Run("SEARCH " + std::string(criteria));
    if (!searched) return found;
    for (const mail::ImapReply& reply : searched->untagged) {
        // "* SEARCH 2 5": the numbers after the word.
        const std::vector<std::string> words = data::SplitWords(reply.firstLine);
        if (!words.empty() && words[0] == "SEARCH") found.assign(words.begin() + 1, words.end());
    }
    return found;
}

// A mail as a Windows program sends it: a windows-1252 text and a PDF named in the
// charset-tagged form, continued.
std::string OfferFromAndre() {
    return "From: =?windows-1252?Q?Andr=E9_Dupont?= <andre@dupont.be>\r\n"
           "To: me@journey.example.org\r\n"
           "Subject: =?windows-1252?Q?Offerte_=80_12?=\r\n"
           "Date: Thu, 17 Dec 2026 17:13:00 +0100\r\n"
           "Message-ID: <offer-1252@dupont.be>\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"part\"\r\n"
           "\r\n"
           "--part\r\n"
           "Content-Type: text/plain; charset=\"windows-1252\"\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n"
           "\r\n"
           "Price: =80 12 =96 Caf=E9\r\n"
           "--part\r\n"
           "Content-Type: application/pdf; name*=UTF-8''%C3%9Cberweisung%20M%C3%A4rz.pdf\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment;\r\n"
           "\tfilename*0*=UTF-8''%C3%9Cberweisung;\r\n"
           "\tfilename*1*=%20M%C3%A4rz.pdf\r\n"
           "\r\n"
           "JVBERi0xLjQgYWJj\r\n"
           "--part--\r\n";
}

std::string NoteFromBob(int n) {
    const std::string number = std::to_string(n);
    return "From: Bob <bob@club.be>\r\nTo: me@journey.example.org\r\nSubject: Match " + number +
           "\r\nDate: Thu, 17 Dec 2026 18:0" + number + ":00 +0100\r\nMessage-ID: <match" + number +
           "@club.be>\r\nContent-Type: text/plain\r\n\r\nPlay at " + number + "\r\n";
}

void PutOnServer(const std::string& user, const std::vector<std::string>& messages) {
    auto client = ServerClient(user);
    ASSERT_TRUE(client);
    for (const std::string& message : messages) {
        auto appended = client->Append("INBOX", "", message);
        EXPECT_TRUE(appended) << appended.error().Text();
    }
}

// The names of the files (or folders) below the folder, at any depth.
std::vector<std::string> NamesBelow(const std::string& folder, bool folders) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(data::Wide(folder)), ignored)) {
        if (folders ? entry.is_directory(ignored) : entry.is_regular_file(ignored))
            names.push_back(data::Utf8(entry.path().filename().wstring()));
    }
    return names;
}

bool Holds(const std::vector<std::string>& names, std::string_view part) {
    return std::ranges::any_of(names, [&](const std::string& name) { return name.contains(part); });
}

// The SMTP test server's stored message that holds the text; "" when none does.
std::string SentThrough(int port, std::string_view text) {
    const std::string store =
        "Z:" +
        data::JoinPath(data::testing::Environment("KESTREL_TEST_SMTP_STORE"), std::to_string(port));
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(store, ignored)) {
        if (entry.path().extension() != ".eml") continue;
        std::string message = data::ReadWholeFileOrEmpty(entry.path().string(), 1 << 20);
        if (message.contains(text)) return message;
    }
    return {};
}

// The tree's texts once the account's INBOX reads so.
std::vector<std::string> TreeOnceInbox(HWND main, HANDLE process, std::string_view inbox) {
    std::vector<std::string> texts;
    WaitUntil([&] {
        texts = AccountTreeTexts(main, process, L"Test");
        return std::ranges::find(texts, inbox) != texts.end();
    });
    return texts;
}

// Closes the program as the user does and waits for its end.
void CloseKestrel(const StartedKestrel& kestrel, HWND main,
                  testing::RegisteredRecordingVoice& voice) {
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kestrel.EndsWithin(120'000, 0));
    voice.Forget(kestrel.id);
}

// Closes the program and starts it again: the new start's main window, null when it showed none.
HWND RestartKestrel(std::unique_ptr<StartedKestrel>& kestrel, HWND main,
                    testing::RegisteredRecordingVoice& voice) {
    CloseKestrel(*kestrel, main, voice);
    kestrel = StartKestrel();
    return kestrel ? WaitForTitle(*kestrel, L"QVN Kestrel") : nullptr;
}

// A new user's day with mail, through the real Kestrel.exe, its keys and its mouse alone: the
// account added on the Settings tab and completed; a windows-1252 offer with a charset-tagged
// attachment name opened; a reply sent; two mails that arrive later listed by one Refresh; an
// action made from one of them run at once; a restart. The server, the disk and the list are
// checked after each step.
TEST_F(KestrelMailTest, AUsersJourneyFromANewAccountToARestartKeepsServerDiskAndListInStep) {
    testing::RegisteredRecordingVoice voice;
    PrivateSettingsFolder settings;
    {
        auto client = ServerClient(user_);
        ASSERT_TRUE(client);
        mail::testing::FillOfferMailbox(*client);
    }
    PutOnServer(user_, {OfferFromAndre()});
    settings.WriteSettings([](KestrelSettings& record) {
        record.Mail.Enabled = true;
        record.ViewSettings = true;
    });
    const std::string mailsDir = mails_ / "mails", archiveDir = mails_ / "archive";
    ASSERT_TRUE(data::MakeDirs(mailsDir));
    ASSERT_TRUE(data::MakeDirs(archiveDir));
    const int imapPort = mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT");
    const int smtpPort = mail::testing::ServerPort("KESTREL_TEST_SMTP_PORT");
    if (HasFatalFailure()) return;

    std::unique_ptr<StartedKestrel> kestrel = StartKestrel();
    ASSERT_TRUE(kestrel);
    HANDLE process = kestrel->process.get();
    HWND main = WaitForTitle(*kestrel, L"QVN Kestrel");
    ASSERT_TRUE(main);

    // Settings ▸ Email providers: Insert, the fields typed, Complete + Check, OK.
    // The tabs come with the window's first layout, a moment after its title.
    ASSERT_TRUE(WaitUntil([&] { return ClickTab(main, process, L"Settings"); }));
    HWND accounts = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (accounts = ListWithColumn(main, process, L"email")); }))
        << "no list of mail accounts on the Settings tab";
    ASSERT_TRUE(ClickInto(accounts));
    Type(main, 0, {VK_INSERT});
    HWND dialog = WaitForFront(*kestrel, main, L"MailProvider");
    ASSERT_TRUE(dialog);
    const std::vector<HWND> fields = ChildWindows(dialog, L"Edit");
    ASSERT_GE(fields.size(), 9u);
    const std::pair<std::size_t, std::string> typed[] = {
        {2, "Test"},
        {3, mailsDir},
        {4, archiveDir},
        {5, "localhost:" + std::to_string(imapPort)},
        {6, "localhost:" + std::to_string(smtpPort)},
        {7, user_},
        {8, kKestrelMailPassword},
        {0, "me@journey.example.org"}};
    for (const auto& [field, text] : typed) {
        ASSERT_TRUE(ClickInto(fields[field]));
        TypeText(dialog, text);
    }
    ASSERT_TRUE(PressButton(ButtonOf(dialog, "Complete + Check")));
    HWND note = WaitForFront(*kestrel, dialog);
    ASSERT_TRUE(note);
    std::string noted;
    for (HWND line : ChildWindows(note, L"Static"))
        noted += WindowText(line);
    EXPECT_TRUE(noted.contains("Good configuration")) << noted;
    Type(note, 0, {VK_RETURN});
    ASSERT_EQ(WaitForFront(*kestrel, note), dialog);
    EXPECT_EQ(WindowText(fields[1]), "me");
    ASSERT_TRUE(PressButton(ButtonOf(dialog, "OK")));
    ASSERT_TRUE(WaitForNoWindow(*kestrel, L"MailProvider"));
    // An account added while the program runs is served from the next start on.
    main = RestartKestrel(kestrel, main, voice);
    ASSERT_TRUE(main);
    process = kestrel->process.get();

    // The Email tab lists the account's folders; INBOX's mails come in the list.
    Type(main, 0, {VK_F4});
    ASSERT_TRUE(WaitUntil([&] { return ClickFolder(main, process, L"Test", L"INBOX [4]"); }))
        << ::testing::PrintToString(AccountTreeTexts(main, process, L"Test"));
    ASSERT_TRUE(WaitUntil([&] { return ListedSubjects(main, process).size() == 4; }))
        << ::testing::PrintToString(ListedSubjects(main, process));

    // The offer opens in the mail window: its text in its own characters, its attachment under
    // its own name on disk.
    const std::string offer = "Offerte \xE2\x82\xAC 12";
    ASSERT_TRUE(ClickMail(main, process, offer));
    Type(main, 0, {VK_RETURN});
    HWND shown = WaitForFront(*kestrel, main, L"Mail");
    ASSERT_TRUE(shown);
    std::string body;
    EXPECT_TRUE(WaitUntil([&] {
        for (HWND edit : ChildWindows(shown, L"Edit"))
            if (WindowText(edit).contains("Price:")) body = WindowText(edit);
        if (body.empty()) ClickTab(shown, process, L"email.TXT");
        return !body.empty();
    })) << "no text shown";
    EXPECT_TRUE(body.contains("Price: \xE2\x82\xAC 12 \xE2\x80\x93 Caf\xC3\xA9")) << body;
    Type(shown, 0, {VK_ESCAPE});
    ASSERT_TRUE(WaitForNoWindow(*kestrel, L"Mail"));
    EXPECT_TRUE(Holds(NamesBelow(mailsDir, false),
                      "\xC3\x9C"
                      "berweisung M\xC3\xA4rz.pdf"))
        << ::testing::PrintToString(NamesBelow(mailsDir, false));

    // The reply: Shift+Insert on the offer, a line typed above the quote, Send.
    Type(main, VK_SHIFT, {VK_INSERT});
    HWND reply = WaitForFront(*kestrel, main, L"Mail");
    ASSERT_TRUE(reply);
    ASSERT_TRUE(SelectTab(reply, process, L"email.TXT"));
    HWND text = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND edit : ChildWindows(reply, L"Edit"))
            if (::GetWindowLongW(edit, GWL_STYLE) & ES_MULTILINE) text = edit;
        return text != nullptr;
    }));
    ASSERT_TRUE(ClickInto(text));
    Type(reply, VK_CONTROL, {VK_HOME});
    TypeText(reply, "Agreed, thanks.\r");
    // Send once the typed line is in the field: a click behind keys still queued can go astray.
    ASSERT_TRUE(WaitUntil([&] { return WindowText(text).starts_with("Agreed, thanks."); }))
        << WindowText(text);
    ASSERT_TRUE(PressButton(ButtonOf(reply, "Send")));
    ASSERT_TRUE(WaitForNoWindow(*kestrel, L"Mail")) << "in front: " << FrontWindowWords();
    std::string sent;
    EXPECT_TRUE(WaitUntil([&] {
        return !(sent = SentThrough(smtpPort, "Agreed, thanks.")).empty();
    })) << "the reply did not reach the SMTP server";
    EXPECT_TRUE(sent.contains("In-Reply-To: <offer-1252@dupont.be>")) << sent;
    EXPECT_TRUE(WaitUntil([&] { return ServerSearch(user_, "Sent", "ALL").size() == 1; }))
        << "no copy in Sent";
    EXPECT_TRUE(WaitUntil([&] {
        return ServerSearch(user_, "INBOX", "ANSWERED FROM andre@dupont.be").size() == 1;
    })) << "the offer is not answered on the server";

    // Two mails arrive on the server; one Refresh of INBOX lists them.
    PutOnServer(user_, {NoteFromBob(1), NoteFromBob(2)});
    ChooseFromMenu([&] { return ClickFolder(main, process, L"Test", L"INBOX", true); }, 0);
    EXPECT_TRUE(WaitUntil([&] { return ListedSubjects(main, process).size() == 6; }))
        << ::testing::PrintToString(ListedSubjects(main, process));

    // An action made from Bob's mail ("Add action", the list menu's seventh entry from its end:
    // "Add view", "Archive", "Move", "Expunge", "Delete" and "Rebuild" follow) moves his mails to
    // Archief at once.
    ASSERT_TRUE(ClickMail(main, process, "Match 1"));
    ChooseFromMenu([&] { return ClickMail(main, process, "Match 1", true); }, -7);
    HWND told = WaitForFront(*kestrel, main, L"Info");
    ASSERT_TRUE(told);
    Type(told, 0, {VK_RETURN});
    HWND filter = WaitForFront(*kestrel, told, L"MailFilter");
    ASSERT_TRUE(filter);
    std::vector<HWND> editable;
    for (HWND combo : ChildWindows(filter, L"ComboBox"))
        if ((::GetWindowLongW(combo, GWL_STYLE) & 3) == CBS_DROPDOWN) editable.push_back(combo);
    ASSERT_FALSE(editable.empty());
    ASSERT_TRUE(ClickInto(editable.back()));
    TypeText(filter, "Archief");
    // The subject proposed from the mail is cleared: every mail from Bob is meant.
    for (HWND edit : ChildWindows(filter, L"Edit")) {
        if (WindowText(edit) != "Match 1") continue;
        ASSERT_TRUE(ClickInto(edit));
        Type(filter, 0, {VK_END});
        Type(filter, VK_SHIFT, {VK_HOME});
        Type(filter, 0, {VK_DELETE});
    }
    ASSERT_TRUE(PressButton(ButtonOf(filter, "Run now")));
    HWND confirm = WaitForFront(*kestrel, filter, L"Confirmation");
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(PressButton(ButtonOf(confirm, "Yes")));
    EXPECT_TRUE(WaitUntil([&] {
        return ServerSearch(user_, "Archief", "FROM bob@club.be").size() == 2 &&
               ServerSearch(user_, "INBOX", "FROM bob@club.be").empty();
    })) << "Bob's mails did not move to Archief";
    ASSERT_TRUE(PressButton(ButtonOf(filter, "OK")));
    ASSERT_TRUE(WaitForNoWindow(*kestrel, L"MailFilter"));
    HWND filters = WaitForFront(*kestrel, main, L"Mail Filters");
    ASSERT_TRUE(filters);
    Type(filters, 0, {VK_ESCAPE});
    ASSERT_TRUE(WaitForNoWindow(*kestrel, L"Mail Filters"));
    // The list moved on to Archief, which holds Bob's mails now; INBOX keeps the rest.
    EXPECT_TRUE(WaitUntil([&] {
        return ListedSubjects(main, process) == std::vector<std::string>{"Match 1", "Match 2"};
    })) << ::testing::PrintToString(ListedSubjects(main, process));
    const std::vector<std::string> before = TreeOnceInbox(main, process, "INBOX [4]");
    ASSERT_TRUE(ClickFolder(main, process, L"Test", L"INBOX"));
    EXPECT_TRUE(WaitUntil([&] { return ListedSubjects(main, process).size() == 4; }))
        << ::testing::PrintToString(ListedSubjects(main, process));

    // The restart shows what the server holds.
    main = RestartKestrel(kestrel, main, voice);
    ASSERT_TRUE(main);
    process = kestrel->process.get();
    Type(main, 0, {VK_F4});
    // The tree first shows the folders kept from the last run, in name order and without the
    // account's total; the listing at the start brings the server's special folders and counts.
    std::vector<std::string> after;
    EXPECT_TRUE(WaitUntil([&] {
        after = AccountTreeTexts(main, process, L"Test");
        return after == before;
    }));
    ASSERT_TRUE(WaitUntil([&] { return ClickFolder(main, process, L"Test", L"INBOX"); }));
    std::vector<std::string> listed;
    EXPECT_TRUE(WaitUntil([&] { return (listed = ListedSubjects(main, process)).size() == 4; }));
    CloseKestrel(*kestrel, main, voice);

    EXPECT_EQ(before, after);
    EXPECT_TRUE(Holds(after, "Archief [2]")) << ::testing::PrintToString(after);
    EXPECT_TRUE(Holds(after, "Sent [1]")) << ::testing::PrintToString(after);
    EXPECT_TRUE(Holds(listed, offer)) << ::testing::PrintToString(listed);
    EXPECT_FALSE(Holds(listed, "Match")) << ::testing::PrintToString(listed);
    EXPECT_EQ(ServerSearch(user_, "INBOX", "ALL").size(), 4u);
    // The sent reply's folder stays on disk beside the offer's attachment.
    EXPECT_TRUE(Holds(NamesBelow(mailsDir, true), "Re Offerte"))
        << ::testing::PrintToString(NamesBelow(mailsDir, true));
    EXPECT_TRUE(Holds(NamesBelow(mailsDir, false),
                      "\xC3\x9C"
                      "berweisung M\xC3\xA4rz.pdf"));
}

}  // namespace
}  // namespace kestrel
