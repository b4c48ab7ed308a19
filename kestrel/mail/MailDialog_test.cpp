// The mail dialog over real windows: an account in memory whose mails folder lies in the test's
// folder, the Email tab's list that opens and steps through the dialog, the stand-in browser in
// both web views, and the dialog driven as a user would drive it.

#include "kestrel/mail/MailDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/Throttle.h"
#include "data/test_authority_test.h"
#include "gui/containers/splitter.h"
#include "gui/containers/tabwidget.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/imageview.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/textedit.h"
#include "gui/core/dpichild_test.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/mail/MailFilterDialog.h"
#include "kestrel/mail/MailScreen.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/MailCommands.h"
#include "kestrel/mail/core/MailFiles.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/mail_list_test.h"
#include "kestrel/mail/core/mail_servers_test.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/AreaContext_test.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {
namespace {

using testing::PumpFor;
using testing::PumpUntil;
using testing::WhenFormRuns;

// Hands work from other threads to the test's thread and counts what ran.
class MailDialogPoster : public Poster {
  public:
    bool Post(std::function<void()> action) override {
        gui::Synchronize([ran = ran_, action = std::move(action)] {
            action();
            ran->fetch_add(1);
        });
        return true;
    }
    int Ran() const { return ran_->load(); }

  private:
    // Shared with the queued work, which may run after the poster is gone.
    std::shared_ptr<std::atomic<int>> ran_ = std::make_shared<std::atomic<int>>(0);
};

// The toolkit's widgets of a kind below a window, in creation order.
template <class W>
std::vector<W*> WidgetsBelow(HWND root) {
    struct Found {
        std::vector<W*> widgets;
    } found;
    ::EnumChildWindows(
        root,
        [](HWND child, LPARAM data) -> BOOL {
            if (auto* widget = dynamic_cast<W*>(gui::WindowBase::FromHandle(child)))
                reinterpret_cast<Found*>(data)->widgets.push_back(widget);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.widgets;
}

// A click of the left mouse button inside the widget.
void ClickImage(gui::WindowBase& widget) {
    ::SendMessageW(widget.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(widget.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

// The dialog's widgets as a user meets them.
struct MailDialogWidgets {
    explicit MailDialogWidgets(gui::FormBase& dialog) : handle(dialog.Handle()) {
        const auto lines = WidgetsBelow<gui::LineEdit>(handle);
        if (lines.size() == 3) from = lines[0], to = lines[1], subject = lines[2];
        const auto tabList = WidgetsBelow<gui::TabWidget>(handle);
        if (!tabList.empty()) tabs = tabList.front();
        const auto texts = WidgetsBelow<gui::TextEdit>(handle);
        if (!texts.empty()) text = texts.front();
        // The four choices of the Files tab, in their order.
        for (std::string_view text :
             {"TXT (unformatted)", "HTML (formatted)", "Message", "Documents"}) {
            for (gui::CheckBox* check : WidgetsBelow<gui::CheckBox>(handle)) {
                if (check->Text() == text) checks.push_back(check);
            }
        }
    }
    // A step that stopped early still ends its dialog, so no test waits for a person.
    ~MailDialogWidgets() { ::PostMessageW(handle, WM_CLOSE, 0, 0); }
    MailDialogWidgets(const MailDialogWidgets&) = delete;
    MailDialogWidgets& operator=(const MailDialogWidgets&) = delete;
    bool Enabled(std::string_view button) const {
        return ::IsWindowEnabled(testing::FindChild(handle, L"Button", button)) != FALSE;
    }
    std::string IndexLabel() const {
        for (gui::Label* label : WidgetsBelow<gui::Label>(handle)) {
            const std::string text = label->Text();
            if (text.find('/') != std::string::npos) return text;
        }
        return {};
    }
    HWND handle;
    gui::LineEdit *from = nullptr, *to = nullptr, *subject = nullptr;
    gui::TabWidget* tabs = nullptr;
    gui::TextEdit* text = nullptr;
    std::vector<gui::CheckBox*> checks;  // TXT, HTML, Message, Documents
};

// A table that records what the dialog asks of it.
class RecordingMailFiles : public MailDialogFiles {
  public:
    void AddMailFile(std::string_view path) override { listed.emplace_back(path); }
    void RemoveMailFile(std::string_view path) override { std::erase(listed, std::string(path)); }
    void ResetRows() override { ++resets; }
    std::vector<std::string> listed;
    int resets = 0;
};

class MailDialogTest : public testing::ServiceWindowTest {
  protected:
    TestAreaContext area_{kestrelSettings()};
    void SetUp() override {
        ServiceWindowTest::SetUp();
        previousPoster_ = SetPoster(poster_);
        kestrelSettings().Mail.LastUsed = {};
        account_.account.MailsDirName = folder_ / "mails";
        ASSERT_TRUE(data::MakeDirs(account_.account.MailsDirName));
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
    void TearDown() override {
        form_.Dispose();
        SetPoster(previousPoster_);
        kestrelSettings().Mail.LastUsed = {};
        ServiceWindowTest::TearDown();
    }

    // Five received mails from Ann in INBOX, each with its folder; the first two with HTML.
    void AddReceived() {
        for (std::uint32_t uid = 1; uid <= 5; ++uid) {
            mail::MailRef mail = account_.AddMail(
                account_.inbox, {.from = ann_,
                                 .subject = "Offer " + std::to_string(uid),
                                 .date = data::Time::Date(2024, 3, 5, 8 + uid, 0, 0),
                                 .uid = uid,
                                 .seq = uid,
                                 .to = account_.me});
            mail->ID = "offer" + std::to_string(uid) + "@club.be";
            (void)account_.account.Store(mail);
            const std::string dir = mail::MailDirName(*mail);
            ASSERT_TRUE(data::MakeDirs(dir));
            ASSERT_TRUE(mail::SetMailText(dir, "Body " + std::to_string(uid)));
            if (uid <= 2) {
                ASSERT_TRUE(mail::SetMailHtml(dir, "<p>Body</p>"));
            }
        }
    }
    MailScreen& Show(MailDialogLinks dialog = {}) {
        gui::Splitter* boxes =
            NewSplitter(*form_.ClientComposite(), "Hsplitter", gui::Orientation::Horizontal);
        screen_ = &MailScreen::BuildInto(*boxes, area_.Context(), &account_.model, nullptr,
                                         {.dialog = std::move(dialog)});
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 1000, 500}));
        form_.Show();
        EXPECT_TRUE(screen_->Tree().SetCurrentItem(screen_->TreeModel().ItemOf(account_.inbox)));
        PumpUntil([&] { return screen_->Folder() == account_.inbox; }, 2000);
        return *screen_;
    }
    // A draft to Ann (as a reply has) in its "_new_" folder.
    mail::MailRef DraftToAnn() {
        mail::MailRef draft = mail::NewMailDraft(mail::MailDraftKind::New, *account_.inbox, nullptr,
                                                 data::Time::Date(2024, 3, 6, 9, 0, 0));
        draft->Who.To.push_back(ann_);
        auto dir = mail::DirForNewMail(account_.account, "");
        EXPECT_TRUE(dir);
        draft->dir = dir ? *dir : "";
        return draft;
    }
    void ComposeShot(int tab);
    void ToolShot(std::size_t image, const char* form);
    std::string LastNote() const {
        const auto asked = asker_->Asked();
        return asked.empty() ? "" : asked.back();
    }
    // The subject "Plan", the text "Hello", then Save (or the button given).
    static void WritePlanAndClick(gui::FormBase& dialog, const MailDialogWidgets& widgets,
                                  std::string_view button = "Save") {
        (void)widgets.subject->SetText("Plan");
        (void)widgets.text->SetText("Hello");
        testing::ClickButton(dialog, button);
    }
    static void SetHeader(const MailDialogWidgets& widgets, std::string_view from,
                          std::string_view to, std::string_view subject) {
        (void)widgets.from->SetText(from);
        (void)widgets.to->SetText(to);
        (void)widgets.subject->SetText(subject);
    }

    mail::testing::MailListAccount account_;
    const mail::ContactRef ann_ = mail::testing::Contact("Ann", "ann@x.org");
    gui::Form form_;
    MailScreen* screen_ = nullptr;
    std::shared_ptr<MailDialogPoster> poster_ = std::make_shared<MailDialogPoster>();
    std::shared_ptr<Poster> previousPoster_;
};

TEST_F(MailDialogTest, ANewMailShowsItsTextTabThenRendersTheHtmlAndCancelKeepsTheFiles) {
    Show();
    const int handed = poster_->Ran();
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        ASSERT_NE(widgets.tabs, nullptr);
        ASSERT_EQ(widgets.checks.size(), 4u);
        EXPECT_FALSE(widgets.checks[0]->Checked());
        EXPECT_FALSE(widgets.checks[1]->Checked());
        EXPECT_TRUE(widgets.checks[2]->Checked());
        // The first tab until the delayed selection has come to this thread, which on a loaded
        // machine may be before this step runs.
        if (poster_->Ran() == handed) {
            EXPECT_EQ(widgets.tabs->CurrentIndex(), 0);
        }
        EXPECT_TRUE(PumpUntil([&] { return widgets.tabs->CurrentIndex() == 1; }, 3000));
        EXPECT_FALSE(widgets.Enabled("Original"));
        EXPECT_EQ(widgets.from->Text(), "Me <me@test.org>");
        (void)widgets.text->SetText("# Hi");
        ASSERT_TRUE(widgets.tabs->SetCurrentIndex(2));
        PumpFor(50);
        testing::ClickButton(dialog, "Cancel");
    });
    screen_->Commands().NewMail();
    ASSERT_TRUE(testing::AllStepsRan());
    EXPECT_TRUE(account_.inbox->drafts.IsEmpty());
    // The visit wrote both files into the new mail's folder under "_new_"; Cancel kept them.
    const std::string drafts = data::JoinPath(account_.account.MailsDirName, "_new_");
    auto listed = data::ListDirectory(drafts);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    const std::string folder = data::JoinPath(drafts, listed->front().Name);
    EXPECT_EQ(mail::MailText(folder), "# Hi");
    EXPECT_NE(mail::MailHtml(folder).find("Hi</h1>"), std::string::npos) << mail::MailHtml(folder);
    // The HTML tab showed that file in a policed view without scripts.
    bool shown = false;
    for (const auto& browser : browsers_) {
        for (const std::wstring& url : browser->Navigations())
            shown = shown || url.find(L"_new_") != std::wstring::npos;
    }
    EXPECT_TRUE(shown);
}

TEST_F(MailDialogTest, SaveFilesTheDraftInItsOwnFolderAndItOpensAgainWhole) {
    const mail::MailRef draft = DraftToAnn();
    const std::string newDir = draft->dir;
    ASSERT_TRUE(data::SetFileContent(data::JoinPath(newDir, "notes.pdf"), "pdf"));
    MailDialogLinks links;
    links.newFiles = [](gui::ContainerBase&, const mail::MailRef&) {
        return std::make_shared<RecordingMailFiles>();
    };
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        WritePlanAndClick(dialog, widgets);
    });
    auto result = RunMailDialog(area_.Context(), draft, false, links);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 1);
    const std::string own =
        data::JoinPath(account_.account.MailsDirName, "Ann", "2024-03-06 09.00.00 Plan");
    EXPECT_EQ(draft->dir, own);
    EXPECT_FALSE(data::DirExists(newDir));
    EXPECT_EQ(mail::MailText(own), "Hello");
    EXPECT_NE(mail::MailHtml(own).find("Hello"), std::string::npos);

    auto files = std::make_shared<RecordingMailFiles>();
    links.newFiles = [files](gui::ContainerBase&, const mail::MailRef&) { return files; };
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        EXPECT_EQ(widgets.subject->Text(), "Plan");
        EXPECT_EQ(FromEditText(widgets.text->Text()), "Hello");
        EXPECT_TRUE(widgets.checks[0]->Checked());
        EXPECT_TRUE(widgets.checks[1]->Checked());
        testing::ClickButton(dialog, "Cancel");
    });
    result = RunMailDialog(area_.Context(), draft, false, links);
    ASSERT_TRUE(result);
    EXPECT_NE(*result, 1);
    std::vector<std::string> names;
    for (const std::string& path : files->listed)
        names.push_back(data::SplitPath(path).Name + "." + data::SplitPath(path).Extension);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"email.html", "email.txt", "notes.pdf"}));
}

TEST_F(MailDialogTest, AnInvalidHeaderIsShownAndTheDialogStaysOpen) {
    const mail::MailRef draft = DraftToAnn();
    draft->Who.CC.push_back(mail::testing::Contact("Cy", "cy@x.org"));
    struct Case {
        std::string from, to, subject, note;
    };
    const std::vector<Case> cases = {
        {"", "Ann <ann@x.org>", "Plan", "Note: !Mail from-contact required"},
        {"Me <me@test.org>", "", "Plan", "Note: !Mail to-contact required"},
        {"Me <me@test.org>", "XX: Ann <ann@x.org>", "Plan",
         "Note: !Unknown usage (XX), expecting (To / CC / BCC)"},
        {"Me <me@test.org>", "Bob <bob@x.org>", "Plan", "Note: !Unknown contact (Bob <bob@x.org>)"},
        {"Me <me@test.org>", "Ann <ann@x.org>, CC: Cy <cy@x.org>", "",
         "Note: !Mail subject required"},
    };
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        for (const Case& c : cases) {
            SetHeader(widgets, c.from, c.to, c.subject);
            testing::ClickButton(dialog, "Save");
            EXPECT_EQ(LastNote(), c.note) << c.to;
        }
        // A CC entry for a CC contact passes: the dialog closes saved.
        SetHeader(widgets, "Me <me@test.org>", "Ann <ann@x.org>, CC: Cy <cy@x.org>", "Plan");
        testing::ClickButton(dialog, "Save");
    });
    auto result = RunMailDialog(area_.Context(), draft, false, {});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 1);
    EXPECT_EQ(asker_->Asked().size(), cases.size());
    EXPECT_EQ(draft->Subject, "Plan");
}

// Send goes through the account's session to the test SMTP server (STARTTLS and a login): the
// server's copy carries the date, the sender, the recipient, the subject and a message ID of the
// program's form, and the dialog closes with 1 and no note.
TEST_F(MailDialogTest, ASentMailReachesTheServerWithItsHeadersAndTheDialogClosesWithOne) {
    const int port = mail::testing::ServerPort("KESTREL_TEST_SMTP_PORT");
    if (port == 0) GTEST_SKIP() << "KESTREL_TEST_SMTP_PORT not set: no mail test servers";
    const data::testing::TestAuthorityTrust trust;
    ASSERT_TRUE(trust.status()) << trust.status().error().Text();
    constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";
    mail::Credential stored;
    mail::Credential{"test", "secret"}.SaveTo(stored, kKey);  // the SMTP servers' one user
    account_.account.User = stored.User;
    account_.account.Password = stored.Password;
    account_.account.SMTP = "localhost:" + std::to_string(port);
    data::Throttle pool(2);
    mail::MailSessionOptions options;
    options.credentialKey = std::string(kKey);
    options.localCache = false;
    options.pool = &pool;
    options.connectTimeout = std::chrono::seconds(10);
    auto session = std::make_unique<mail::MailSession>(account_.account, std::move(options));
    // This account has no IMAP server: no sent folder takes a copy.
    account_.account.outbox = nullptr;

    const mail::MailRef draft = DraftToAnn();
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        WritePlanAndClick(dialog, MailDialogWidgets(dialog), "Send");
    });
    auto result = RunMailDialog(area_.Context(), draft, false, {});
    pool.Wait();
    session.reset();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 1);
    EXPECT_TRUE(asker_->Asked().empty()) << asker_->Asked().front();

    std::string store =
        data::JoinPath(data::testing::Environment("KESTREL_TEST_SMTP_STORE"), std::to_string(port));
    store = "Z:" + store;
    std::string message;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(store, ignored)) {
        if (entry.path().extension() != ".eml") continue;
        std::string text = data::ReadWholeFileOrEmpty(entry.path().string(), 1 << 20);
        if (!draft->ID.empty() && text.find(draft->ID) != std::string::npos) message = text;
    }
    ASSERT_FALSE(message.empty()) << "no message with the ID \"" << draft->ID << "\" in " << store;
    for (const char* header : {"\r\nDate: ", "\r\nFrom: ", "\r\nTo: ", "\r\nSubject: Plan\r\n"})
        EXPECT_NE(("\r\n" + message).find(header), std::string::npos) << header << message;
    EXPECT_NE(message.find("ann@x.org"), std::string::npos) << message;
    EXPECT_TRUE(
        std::regex_search(message, std::regex("\r\nMessage-I[Dd]: <[A-Za-z0-9]{20}@Kestrel>\r\n")))
        << message;
}

// Sending from a locked account is refused: the refusal shows even with speech off, nothing is
// sounded, and the dialog closes with the mail saved as a draft.
TEST_F(MailDialogTest, ARefusedSendShowsItsWarningAndClosesAsASavedDraft) {
    auto assist = std::make_shared<RecordingAssist>();
    ScopedAssist scoped(assist);
    account_.account.SetLocked(true);
    const mail::MailRef draft = DraftToAnn();
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        WritePlanAndClick(dialog, MailDialogWidgets(dialog), "Send");
    });
    auto result = RunMailDialog(area_.Context(), draft, false, {});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 1);
    EXPECT_EQ(asker_->Asked(), (std::vector<std::string>{"Note: !mail provider is locked"}));
    for (const std::string& line : assist->Recorded())
        EXPECT_FALSE(line.starts_with("SoundAssist")) << line;
    EXPECT_EQ(draft->Subject, "Plan");
    EXPECT_EQ(mail::MailText(draft->dir), "Hello");
}

TEST_F(MailDialogTest, AReceivedMailOpensReadOnlyOnItsHtmlAndStepsOnlyWhenAsked) {
    AddReceived();
    Show();
    ASSERT_EQ(screen_->TableModel().RowCount(), 5);
    ASSERT_TRUE(screen_->Table().SetCurrentIndex(0));
    const mail::MailRef first = screen_->Mail();
    ASSERT_TRUE(first);
    const std::string html = data::JoinPath(mail::MailDirName(*first), "email.html");
    ASSERT_TRUE(data::FileExists(html)) << html;
    asker_->Push(false);  // stay on the changed mail
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        EXPECT_FALSE(widgets.Enabled("Send"));
        EXPECT_FALSE(widgets.Enabled("Save"));
        EXPECT_TRUE(PumpUntil([&] { return widgets.tabs->CurrentIndex() == 2; }, 3000));
        bool shown = false;
        for (const auto& browser : browsers_) {
            for (const std::wstring& url : browser->Navigations()) {
                std::wstring lower = url;
                for (wchar_t& c : lower)
                    c = static_cast<wchar_t>(std::towlower(c));
                if (lower.find(L"email.html") == std::wstring::npos) continue;
                shown = true;
                EXPECT_EQ(browser->LastDownloadControl(),
                          std::optional<LONG>(static_cast<LONG>(gui::kUntrustedDownloadControl)));
            }
        }
        EXPECT_TRUE(shown);
        EXPECT_EQ(widgets.IndexLabel(), "1/5");
        // The images: the three header tools, then first, previous, next, last.
        const auto images = WidgetsBelow<gui::ImageView>(widgets.handle);
        ASSERT_EQ(images.size(), 7u);
        ClickImage(*images[4]);  // "go to previous email" on the first row does nothing
        EXPECT_EQ(widgets.IndexLabel(), "1/5");
        EXPECT_TRUE(asker_->Asked().empty());
        // An edit, then "go to next email": asked first, and No stays on the mail.
        (void)widgets.subject->SetText("Mine");
        ClickImage(*images[5]);
        EXPECT_EQ(asker_->Asked().size(), 1u);
        EXPECT_EQ(widgets.IndexLabel(), "1/5");
        EXPECT_EQ(screen_->Table().CurrentIndex(), 0);
        // Unchanged, next moves the list and the dialog along.
        (void)widgets.subject->SetText(first->Subject);
        ClickImage(*images[5]);
        EXPECT_EQ(widgets.IndexLabel(), "2/5");
        EXPECT_EQ(screen_->Table().CurrentIndex(), 1);
        EXPECT_EQ(widgets.subject->Text(), screen_->TableModel().MailAt(1)->Subject);
        testing::ClickButton(dialog, "Cancel");
    });
    screen_->Commands().OpenMail();
    ASSERT_TRUE(testing::AllStepsRan());
}

// Regression: a mail stepped to before it was downloaded showed an empty text and stayed so after
// its download ended; now it shows once the download tells of it.
TEST_F(MailDialogTest, AMailSteppedToBeforeItsDownloadShowsOnceTheDownloadEnded) {
    AddReceived();
    Show();
    ASSERT_TRUE(screen_->Table().SetCurrentIndex(0));
    const mail::MailRef last = screen_->TableModel().MailAt(4);
    ASSERT_TRUE(last);
    const std::string dir = mail::MailDirName(*last);
    std::filesystem::remove_all(std::filesystem::u8path(dir));  // not downloaded yet
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        const auto images = WidgetsBelow<gui::ImageView>(widgets.handle);
        ASSERT_EQ(images.size(), 7u);
        ClickImage(*images[6]);  // "goto last email"
        EXPECT_EQ(widgets.IndexLabel(), "5/5");
        EXPECT_EQ(widgets.text->Text(), "");
        ASSERT_TRUE(data::MakeDirs(dir));
        ASSERT_TRUE(mail::SetMailText(dir, "Body 5"));
        screen_->ShowFile(last, data::JoinPath(dir, "email.txt"));
        EXPECT_EQ(widgets.text->Text(), "Body 5");
        testing::ClickButton(dialog, "Cancel");
    });
    screen_->Commands().OpenMail();
    ASSERT_TRUE(testing::AllStepsRan());
}

// "Original" of a reply runs a read-only dialog of its own, whose table stands for the program's
// while it runs; once it closed the outer dialog's table is the program's again.
TEST_F(MailDialogTest, TheOriginalOpensReadOnlyAndGivesTheOuterTableBack) {
    AddReceived();
    const mail::MailRef reply = DraftToAnn();
    reply->RID = "offer1@club.be";
    Current<MailDialogFilesRef> current;
    std::vector<MailDialogFilesRef> made;
    MailDialogLinks links;
    links.currentFiles = &current;
    links.newFiles = [&made](gui::ContainerBase&, const mail::MailRef&) {
        made.push_back(std::make_shared<RecordingMailFiles>());
        return made.back();
    };
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(current.Get(), made[0]);
        MailDialogWidgets widgets(dialog);
        EXPECT_TRUE(widgets.Enabled("Original"));
        testing::ClickButton(dialog, "Original");
        EXPECT_EQ(made.size(), 2u);
        EXPECT_EQ(current.Get(), made[0]);
        testing::ClickButton(dialog, "Cancel");
    });
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(current.Get(), made[1]);
        MailDialogWidgets widgets(dialog);
        EXPECT_FALSE(widgets.Enabled("Send"));
        EXPECT_FALSE(widgets.Enabled("Save"));
        EXPECT_FALSE(widgets.Enabled("Original"));
        EXPECT_EQ(widgets.subject->Text(), "Offer 1");
        testing::ClickButton(dialog, "Cancel");
    });
    auto result = RunMailDialog(area_.Context(), reply, false, links);
    ASSERT_TRUE(result);
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_EQ(current.Get(), nullptr);
}

// The delayed tab selection of a dialog that closed within the second finds nothing to do.
TEST_F(MailDialogTest, ATabSelectionDueAfterTheDialogClosedDoesNothing) {
    const mail::MailRef draft = DraftToAnn();
    WhenFormRuns("MailDialog",
                 [](gui::FormBase& dialog) { testing::ClickButton(dialog, "Cancel"); });
    ASSERT_TRUE(RunMailDialog(area_.Context(), draft, false, {}));
    PumpFor(1500);
    EXPECT_TRUE(testing::AllStepsRan());
}

// Regression: text typed in the text tab went back to the form's older text when the user came
// back from the original or the Files tab, which had not taken it in; now every way out of the
// text tab keeps what was typed, and Save keeps what the text tab shows.
TEST_F(MailDialogTest, TextTypedInTheTextTabSurvivesEveryOtherTabAndIsSaved) {
    const mail::MailRef draft = DraftToAnn();
    ASSERT_TRUE(mail::SetMailText(draft->dir, "Draft"));  // the form's text at the start
    MailDialogLinks links;
    links.contacts.model = &account_.model;
    struct Case {
        const char* away;  // the way out of the text tab
        std::function<void(MailDialogWidgets&)> leave;
    };
    const auto toTab = [](int tab) {
        return
            [tab](MailDialogWidgets& widgets) { ASSERT_TRUE(widgets.tabs->SetCurrentIndex(tab)); };
    };
    const std::vector<Case> cases = {
        {"original", toTab(0)},
        {"Files", toTab(3)},
        {"HTML", toTab(2)},
        {"address editor",
         [](MailDialogWidgets& widgets) {
             WhenFormRuns("MailWhoDialog",
                          [](gui::FormBase& editor) { testing::ClickButton(editor, "OK"); });
             ClickImage(*WidgetsBelow<gui::ImageView>(widgets.handle).at(2));
             EXPECT_TRUE(testing::AllStepsRan());
         }},
        {"original again", toTab(0)},
    };
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        ASSERT_EQ(FromEditText(widgets.text->Text()), "Draft");
        ASSERT_TRUE(widgets.tabs->SetCurrentIndex(1));
        for (const Case& c : cases) {
            const std::string typed = std::string("Typed before the ") + c.away;
            testing::TypeText(widgets.text->Handle(), typed);
            c.leave(widgets);
            ASSERT_TRUE(widgets.tabs->SetCurrentIndex(1));
            EXPECT_EQ(FromEditText(widgets.text->Text()), typed);
        }
        (void)widgets.subject->SetText("Plan");
        testing::ClickButton(dialog, "Save");
    });
    auto result = RunMailDialog(area_.Context(), draft, false, links);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 1);
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_EQ(mail::MailText(draft->dir), "Typed before the original again");
    EXPECT_NE(mail::MailHtml(draft->dir).find("Typed before the original again"), std::string::npos)
        << mail::MailHtml(draft->dir);
}

// Regression: the tab selected a second after the dialog opened took the place of the tab that
// the user had chosen in that second; now the user's tab stays.
TEST_F(MailDialogTest, ATabChosenBeforeTheDelayedSelectionStays) {
    const mail::MailRef draft = DraftToAnn();
    MailDialogLinks links;
    links.newFiles = [](gui::ContainerBase&, const mail::MailRef&) {
        return std::make_shared<RecordingMailFiles>();
    };
    // Chosen as the dialog starts, well inside the second.
    links.started = [](gui::Dialog& dialog) {
        const auto tabs = WidgetsBelow<gui::TabWidget>(dialog.Handle());
        ASSERT_EQ(tabs.size(), 1u);
        ASSERT_TRUE(tabs.front()->SetCurrentIndex(3));
    };
    const int handed = poster_->Ran();
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        // Until the delayed selection came to this thread and ran.
        EXPECT_TRUE(PumpUntil([&] { return poster_->Ran() > handed; }, 5000));
        EXPECT_EQ(widgets.tabs->CurrentIndex(), 3);
        testing::ClickButton(dialog, "Cancel");
    });
    ASSERT_TRUE(RunMailDialog(area_.Context(), draft, false, links));
    EXPECT_TRUE(testing::AllStepsRan());
}

// A new mail addressed in its own window: the finder beside To files the typed name's contact,
// the address editor shows and keeps the header, a file added in the Files tab is listed, and
// Save files the draft with that file in its own folder.
TEST_F(MailDialogTest, ANewMailIsAddressedInTheWindowGetsAFileAndSavesWithIt) {
    const mail::ContactRef bob = mail::testing::Contact("Bob", "bob@x.org");
    account_.model.storedContacts.Replace({bob});
    const mail::MailRef draft = mail::NewMailDraft(mail::MailDraftKind::New, *account_.inbox,
                                                   nullptr, data::Time::Date(2024, 3, 6, 9, 0, 0));
    auto dir = mail::DirForNewMail(account_.account, "");
    ASSERT_TRUE(dir);
    draft->dir = *dir;
    const std::string outside = folder_ / "outside";
    ASSERT_TRUE(data::MakeDirs(outside));
    ASSERT_TRUE(data::SetFileContent(data::JoinPath(outside, "report.pdf"), "pdf"));
    MailDialogLinks links;
    links.contacts.model = &account_.model;
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        const auto images = WidgetsBelow<gui::ImageView>(widgets.handle);
        ASSERT_EQ(images.size(), 7u);
        // A name typed in the To line seeds the finder, which gives Bob as a recipient.
        (void)widgets.to->SetText("Bob");
        WhenFormRuns("FindMailContactDialog", [](gui::FormBase& finder) {
            HWND entry = testing::FindChildOfClass(finder.Handle(), L"Edit");
            wchar_t seeded[32] = {};
            ::GetWindowTextW(entry, seeded, 32);
            EXPECT_EQ(std::wstring(seeded), L"Bob");
            ::SetWindowTextW(entry, L"");
            testing::TypeText(entry, "Bob <bob@x.org>");
            testing::ClickButton(finder, "OK");
        });
        ClickImage(*images[1]);
        EXPECT_EQ(widgets.to->Text(), "Bob <bob@x.org>");
        // The address editor lists the header; OK keeps it.
        WhenFormRuns("MailWhoDialog", [](gui::FormBase& editor) {
            auto tables = WidgetsBelow<gui::TableView>(editor.Handle());
            ASSERT_EQ(tables.size(), 1u);
            EXPECT_EQ(tables.front()->ItemCount(), 2);
            testing::ClickButton(editor, "OK");
        });
        ClickImage(*images[2]);
        EXPECT_EQ(widgets.from->Text(), "Me <me@test.org>");
        EXPECT_EQ(widgets.to->Text(), "Bob <bob@x.org>");
        // Insert on the Files table adds a chosen file.
        ASSERT_TRUE(widgets.tabs->SetCurrentIndex(3));
        auto tables = WidgetsBelow<gui::TableView>(widgets.handle);
        ASSERT_EQ(tables.size(), 1u);
        const int before = tables.front()->ItemCount();
        asker_->Push(std::vector<std::string>{data::JoinPath(outside, "report.pdf")});
        ::SendMessageW(tables.front()->NormalListView(), WM_KEYUP, VK_INSERT, 0);
        EXPECT_EQ(tables.front()->ItemCount(), before + 1);
        WritePlanAndClick(dialog, widgets);
    });
    auto result = RunMailDialog(area_.Context(), draft, false, links);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 1);
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_EQ(draft->Who.To, (mail::MailContacts{bob}));
    const std::string own =
        data::JoinPath(account_.account.MailsDirName, "Bob", "2024-03-06 09.00.00 Plan");
    EXPECT_EQ(draft->dir, own);
    EXPECT_TRUE(data::FileExists(data::JoinPath(own, "report.pdf")));
    EXPECT_EQ(mail::MailText(own), "Hello");
    // The saved mail's attachment list holds the file the table added, not the list it had
    // when the dialog started.
    const bool saved = std::ranges::any_of(draft->attachments, [](const auto& row) {
        return row.ID == "report" && row.Ext == "pdf" && row.Size == 3;
    });
    EXPECT_TRUE(saved);
}

// Reply and forward from the list: a reply goes to the sender with "Re:" and its original, and
// joins the folder's drafts once saved; a cancelled forward without recipients adds nothing.
// Regression: the list read Shift at Insert's release, so Shift+Insert with Shift let go a moment
// before Insert opened a new mail instead of the reply.
TEST_F(MailDialogTest, ReplyAndForwardOpenADraftOfTheCurrentMail) {
    AddReceived();
    Show();
    ASSERT_TRUE(screen_->Table().SetCurrentIndex(0));
    const mail::MailRef first = screen_->Mail();
    ASSERT_TRUE(first);
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        EXPECT_EQ(MailDialogWidgets(dialog).subject->Text(), "Re: " + first->Subject);
        testing::ClickButton(dialog, "Cancel");
    });
    BYTE keys[256] = {};
    keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(keys));
    ::SendMessageW(screen_->Table().Handle(), WM_KEYDOWN, VK_INSERT, 1);
    keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
    ASSERT_TRUE(::SetKeyboardState(keys));
    ::SendMessageW(screen_->Table().Handle(), WM_KEYUP, VK_INSERT, 0xC0000001);
    ASSERT_TRUE(testing::AllStepsRan());
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        EXPECT_EQ(widgets.subject->Text(), "Fwd: " + first->Subject);
        EXPECT_EQ(widgets.to->Text(), "");
        EXPECT_TRUE(widgets.Enabled("Original"));
        testing::ClickButton(dialog, "Cancel");
    });
    screen_->Commands().KeyReleased(VK_INSERT, true, false);
    EXPECT_TRUE(account_.inbox->drafts.IsEmpty());
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        EXPECT_EQ(widgets.subject->Text(), "Re: " + first->Subject);
        EXPECT_EQ(widgets.to->Text(), "Ann <ann@x.org>");
        EXPECT_EQ(widgets.from->Text(), "Me <me@test.org>");
        EXPECT_TRUE(widgets.Enabled("Send"));
        EXPECT_TRUE(widgets.Enabled("Original"));
        (void)widgets.text->SetText("Yes");
        testing::ClickButton(dialog, "Save");
    });
    screen_->Commands().KeyReleased(VK_INSERT, false, true);
    ASSERT_TRUE(testing::AllStepsRan());
    const auto drafts = account_.inbox->drafts.Snapshot();
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0]->RID, first->ID);
    EXPECT_EQ(drafts[0]->Subject, "Re: " + first->Subject);
    // The reply's HTML ends with the original's block.
    const std::string html = mail::MailHtml(drafts[0]->dir);
    EXPECT_NE(html.find("<b>Subject:</b> " + first->Subject), std::string::npos) << html;
}

// A draft with a header and text, shown on one tab for a look.
void MailDialogTest::ComposeShot(int tab) {
    SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    const mail::MailRef draft = DraftToAnn();
    draft->Subject = "Plan for Saturday";
    ASSERT_TRUE(mail::SetMailText(draft->dir, "# Plan\n\nWe meet at *ten*."));
    WhenFormRuns("MailDialog", [tab](gui::FormBase& dialog) {
        MailDialogWidgets widgets(dialog);
        PumpFor(1200);  // past the delayed selection of the text tab
        ASSERT_TRUE(widgets.tabs->SetCurrentIndex(tab));
        gui::testing::KeepUpForLooking();
        testing::ClickButton(dialog, "Cancel");
    });
    (void)RunMailDialog(area_.Context(), draft, false, {});
}

TEST_F(MailDialogTest, MailDialogComposeTextShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    ComposeShot(1);
}

TEST_F(MailDialogTest, MailDialogComposeHtmlShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    ComposeShot(2);
}

TEST_F(MailDialogTest, MailDialogComposeFilesShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    ComposeShot(3);
}

// The address editor (image 2) or the contact finder beside To (image 1) opened from a draft.
void MailDialogTest::ToolShot(std::size_t image, const char* form) {
    SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    const mail::MailRef draft = DraftToAnn();
    draft->Subject = "Plan for Saturday";
    account_.model.storedContacts.Replace({ann_, mail::testing::Contact("Bob Smith", "bob@x.org"),
                                           mail::testing::Contact("Carl", "carl@x.org")});
    MailDialogLinks links;
    links.contacts.model = &account_.model;
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        WhenFormRuns(form, [](gui::FormBase& tool) {
            gui::testing::KeepUpForLooking();
            testing::ClickButton(tool, "Cancel");
        });
        ClickImage(*WidgetsBelow<gui::ImageView>(dialog.Handle()).at(image));
        testing::ClickButton(dialog, "Cancel");
    });
    (void)RunMailDialog(area_.Context(), draft, false, links);
}

TEST_F(MailDialogTest, MailDialogAddressEditorShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    ToolShot(2, "MailWhoDialog");
}

TEST_F(MailDialogTest, MailDialogFinderShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    ToolShot(1, "FindMailContactDialog");
}

TEST_F(MailDialogTest, MailDialogViewShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    AddReceived();
    Show();
    ASSERT_TRUE(screen_->Table().SetCurrentIndex(0));
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        PumpFor(1500);
        gui::testing::KeepUpForLooking();
        testing::ClickButton(dialog, "Cancel");
    });
    screen_->Commands().OpenMail();
}

// The window and its buttons inside the work area of its monitor.
void ExpectInsideWorkArea(gui::FormBase& window, const std::vector<std::string>& buttons) {
    MONITORINFO monitor{.cbSize = sizeof(MONITORINFO)};
    ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromWindow(window.Handle(), MONITOR_DEFAULTTOPRIMARY),
                                  &monitor));
    const RECT& work = monitor.rcWork;
    const auto inside = [&work](HWND handle, const std::string& what) {
        RECT r{};
        ::GetWindowRect(handle, &r);
        EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right &&
                    r.bottom <= work.bottom)
            << what << " at (" << r.left << "," << r.top << ") " << r.right - r.left << "x"
            << r.bottom - r.top << ", the work area ends at " << work.right << "," << work.bottom;
    };
    inside(window.Handle(), window.Name());
    for (const std::string& text : buttons) {
        HWND button = testing::FindChild(window.Handle(), L"Button", text);
        ASSERT_NE(button, nullptr) << text;
        EXPECT_TRUE(::IsWindowVisible(button)) << text;
        inside(button, text);
    }
}

// Runs in the child process only, at 144 DPI.
TEST_F(MailDialogTest, MailWindowAndFilterEditorInsideTheWorkAreaDpiChild) {
    if (!gui::testing::InDpiChild()) GTEST_SKIP() << "child only";
    AddReceived();
    Show();
    gui::testing::TellDpiChildStarted();
    ASSERT_EQ(form_.DPI(), 144);
    ASSERT_TRUE(screen_->Table().SetCurrentIndex(0));
    WhenFormRuns("MailDialog", [&](gui::FormBase& dialog) {
        ExpectInsideWorkArea(dialog, {"Send", "Save", "Cancel"});
        testing::ClickButton(dialog, "Cancel");
    });
    screen_->Commands().OpenMail();
    ASSERT_TRUE(testing::AllStepsRan());

    mail::MailFilter fresh(account_.account, {});
    WhenFormRuns("MailFilterDialog", [](gui::FormBase& dialog) {
        ExpectInsideWorkArea(dialog, {"OK", "Cancel", "Test", "Run now"});
        testing::ClickButton(dialog, "Cancel");
    });
    auto result = RunMailFilterDialog(area_.Context(), fresh, false);
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_TRUE(testing::AllStepsRan());
}

// Regression: at 144 DPI on a screen of 1280×1024 the mail window (1021×562 at (298,341)) ran off
// its right edge and the filter editor (890×911) hid OK, Cancel, Test and "Run now" below it.
TEST_F(MailDialogTest, MailWindowAndFilterEditorLieInsideTheWorkAreaAt144Dpi) {
    if (gui::testing::InDpiChild()) GTEST_SKIP() << "parent only";
    gui::testing::ExpectPassesAt144Dpi(
        L"MailDialogTest.MailWindowAndFilterEditorInsideTheWorkAreaDpiChild");
}

}  // namespace
}  // namespace kestrel
