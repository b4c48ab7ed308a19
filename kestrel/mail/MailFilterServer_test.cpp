// The filter list and the filter editor over real windows, on the Email tab of a running mail
// engine whose account is the test's own on dovecot: an INBOX of two unseen invoices from Ann and
// Bob and a letter from Carl. The editor is driven as a user would drive it; the notes it shows
// are written down by the scripted asker.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/test_authority_test.h"
#include "gui/containers/splitter.h"
#include "gui/containers/tabwidget.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/MailFilterDialog.h"
#include "kestrel/mail/MailFilterTable.h"
#include "kestrel/mail/MailScreen.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/ImapClient.h"
#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/mail/core/mail_servers_test.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/AreaContext_test.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {
namespace {

using testing::PumpUntil;
using testing::WhenFormRuns;

// Used twice, to store the account's login and in the engine's session options. Both must be the
// same key, or the engine could not read back the login that ShowInvoices stored.
constexpr std::string_view kFilterServerKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kFilterServerPassword = "secret";

// The editor's windows of one class (any when empty) in the order they were made (the tab pages'
// too).
std::vector<HWND> FilterDialogChildren(gui::FormBase& dialog, std::wstring_view className,
                                       LONG type = -1) {
    // The callback is handed to Windows as a plain function pointer and so cannot capture; the
    // search travels through the LPARAM instead. It may be a local because EnumChildWindows
    // returns only after the last callback.
    struct Search {
        std::wstring_view className;
        LONG type;
        std::vector<HWND> found;
    } search{className, type, {}};
    ::EnumChildWindows(
        dialog.Handle(),
        [](HWND child, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t cls[32] = {};
            ::GetClassNameW(child, cls, 32);
            // The low bits of a button's style are a type number and not single flags, so they are
            // masked out and compared as a whole. For other window classes these bits mean
            // something else; callers leave type at -1 there and the comparison is skipped.
            const LONG style = ::GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
            if ((s->className.empty() || _wcsicmp(cls, std::wstring(s->className).c_str()) == 0) &&
                (s->type < 0 || style == s->type))
                s->found.push_back(child);
            // TRUE keeps the enumeration going; FALSE would end it at this window.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The edits: 0 name, 1 description, 2 from, 3 to, 4 subject, 5 mailbox; for an action then 6
// move target, 7 reply subject, 8 reply text, 9 forward address, 10 forward subject, 11 forward
// text.
std::vector<HWND> FilterEdits(gui::FormBase& dialog) {
    // The mailbox and the move target appear in this list because an editable combo box contains
    // an Edit window of its own. The age box is not editable and adds none. That makes 6 edits for
    // a view and 12 for an action.
    return FilterDialogChildren(dialog, L"Edit");
}

// Chooses a flag's button as a click does: `page` 0 the IF flags, 1 the THEN flags; `flag` in the
// order Seen, Todo, Done, Deleted, Junk; `button` 0 ON, 1 OFF, 2 ignore.
void ChooseFlag(gui::FormBase& dialog, int page, int flag, int button) {
    const std::vector<HWND> radios = FilterDialogChildren(dialog, L"Button", BS_AUTORADIOBUTTON);
    ASSERT_GE(radios.size(), static_cast<std::size_t>(15 * (page + 1)));
    // BM_SETCHECK does not clear the other buttons of a group as a real click would, so each of
    // the three is set. A leftover ON would otherwise win over a newly chosen OFF, because
    // FilterFlagValue takes the first checked button.
    for (int i = 0; i < 3; ++i)
        ::SendMessageW(radios[static_cast<std::size_t>(15 * page + 3 * flag + i)], BM_SETCHECK,
                       i == button ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::string EditText(HWND edit) {
    return gui::WindowText(edit);
}

// Posts to the toolkit's synchronise queue, which the pumps of the test run, as the program's
// loop takes what is handed to the GUI thread.
class MailFilterPoster : public Poster {
  public:
    bool Post(std::function<void()> action) override {
        // The action does not run here but at the next pump, so a test has to pump before it can
        // see the effect.
        gui::Synchronize(std::move(action));
        return true;
    }
};

// Each test calls ShowInvoices first: SetUp makes only the user's name and an empty form, and the
// engine, the screen and the inbox pointer are null until then.
class MailFilterServerTest : public testing::ServiceWindowTest {
  protected:
    TestAreaContext area_{kestrelSettings()};
    // One authority serves the whole suite, and SetUp checks that it was installed before it goes
    // on.
    static void SetUpTestSuite() { trust_ = std::make_unique<data::testing::TestAuthorityTrust>(); }
    static void TearDownTestSuite() { trust_.reset(); }
    void SetUp() override {
        ServiceWindowTest::SetUp();
        // Without a server the test is skipped before the poster or the form has been touched.
        // TearDown still runs after a skip, so it must cope with a fixture that is only half set
        // up.
        if (mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT") == 0) {
            GTEST_SKIP() << "KESTREL_TEST_IMAP_PORT not set: no mail test servers";
        }
        ASSERT_TRUE(trust_->status()) << trust_->status().error().Text();
        // A user of its own for each test gives it an empty INBOX, so the exact counts of mails
        // and folders below do not depend on earlier tests.
        user_ = mail::testing::UniqueTestUser("win-filters");
        // The settings outlive a single test, so the last used folder is cleared here as well as
        // in TearDown.
        kestrelSettings().Mail.LastUsed = {};
        previousPoster_ = SetPoster(std::make_shared<MailFilterPoster>());
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
    void TearDown() override {
        // The form goes first because its windows show the engine's model, and the engine may be
        // destroyed only when nothing shows it any more. Left to the destructors the order would
        // be the reverse: engine_ is declared after form_ and would be destroyed before it.
        form_.Dispose();
        engine_.reset();
        kestrelSettings().Mail.LastUsed = {};
        kestrelSettings().Mail.Providers = {};
        // After a skip SetPoster was not called and previousPoster_ is null; then there is nothing
        // to put back.
        if (previousPoster_) SetPoster(std::exchange(previousPoster_, nullptr));
        ServiceWindowTest::TearDown();
    }

    // The server's INBOX and Archief, the engine over the account, the tab shown with INBOX
    // listed.
    void ShowInvoices() {
        {
            // The mails are put on the server over a separate connection. The braces end it before
            // the engine opens its own, so the engine finds the finished mailbox.
            auto client = mail::ImapClient::Open(
                "localhost", mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT"),
                data::TlsMode::Plain, std::chrono::seconds(10));
            ASSERT_TRUE(client) << client.error().Text();
            ASSERT_TRUE((*client)->Login(user_, kFilterServerPassword));
            ASSERT_TRUE((*client)->Run("CREATE Archief"));
            // The filter texts of the tests rest on these three. "*invoice*" matches "invoice 17"
            // and "Your invoice" but not "letter", which gives the 2 that the tests expect.
            const std::vector<std::pair<std::string, std::string>> mails{
                {"Ann <ann@club.be>", "invoice 17"},
                {"Bob <bob@club.be>", "Your invoice"},
                {"Carl <carl@club.be>", "letter"}};
            for (std::size_t n = 0; n < mails.size(); ++n) {
                // The number n makes both the minute of the date and the Message-ID differ, so no
                // two mails can be taken for the same one.
                const std::string message =
                    "From: " + mails[n].first +
                    "\r\nTo: Me <test@localhost>\r\nSubject: " + mails[n].second +
                    "\r\nDate: Thu, 7 Mar 2024 09:0" + std::to_string(n) +
                    ":00 +0100\r\nMessage-ID: <bill" + std::to_string(n) +
                    "@club.be>\r\nContent-Type: text/plain\r\n\r\nBody\r\n";
                // The plus sign announces a literal that is sent without waiting for the server's
                // go-ahead, so command and mail go out in one piece. The size counts the bytes of
                // the message without the line end that closes the command. No flags are given, so
                // the mails start unseen and not flagged.
                ASSERT_TRUE((*client)->Run("APPEND INBOX {" + std::to_string(message.size()) +
                                           "+}\r\n" + message));
            }
        }
        mail::MailAccount account{.Name = "Test", .BlockSize = 10};
        account.IMAP =
            "localhost:" + std::to_string(mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT"));
        // The account gets the login in its stored form, made with the key, just as the engine
        // expects to find it in the settings.
        mail::Credential stored;
        mail::Credential{user_, kFilterServerPassword}.SaveTo(stored, kFilterServerKey);
        account.User = stored.User;
        account.Password = stored.Password;
        account.MailsDirName = folder_ / "mails";
        account.ArchiveDirName = folder_ / "archive";
        mail::MailEngineOptions options;
        options.session.credentialKey = std::string(kFilterServerKey);
        options.session.localCache = false;
        options.session.connectTimeout = std::chrono::seconds(10);
        options.poolSize = 4;
        // The engine's results are handed to the GUI thread through the same queue as the
        // poster's, so the model moves on only while the test pumps.
        options.post = [](std::function<void()> work) { gui::Synchronize(std::move(work)); };
        engine_ = std::make_unique<mail::MailEngine>(std::move(options));
        ASSERT_TRUE(engine_->Start({account}, {}).empty());
        // The folders arrive later through that queue, so the inbox must be pumped for below and
        // cannot be read right here.
        engine_->ListAccounts();

        gui::Splitter* mail =
            NewSplitter(*form_.ClientComposite(), "Vsplitter", gui::Orientation::Vertical);
        gui::Splitter* boxes = NewSplitter(*mail, "Hsplitter", gui::Orientation::Horizontal);
        // The form's windows own the screen; screen_ only refers to it and is not valid after
        // TearDown has disposed of the form.
        screen_ = &MailScreen::BuildInto(*boxes, area_.Context(), &engine_->Model(), nullptr,
                                         {.engine = engine_.get()});
        ASSERT_TRUE(form_.SetBoundsPixels({20, 20, 1000, 700}));
        form_.Show();
        ASSERT_TRUE(PumpUntil([&] { return Account().inbox != nullptr; }, 15000));
        inbox_ = Account().inbox;
        // Choosing the folder starts the loading of its mails. The three rows show that the list
        // is complete before a test counts anything.
        ASSERT_TRUE(screen_->Tree().SetCurrentItem(screen_->TreeModel().ItemOf(inbox_)));
        ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 3; }, 15000));
        // Work that has just finished may still have results waiting in the GUI queue. Waiting for
        // the engine and then pumping a little lets them arrive now and not in the middle of a
        // test.
        engine_->Wait();
        testing::PumpFor(100);
    }

    mail::MailProvider& Account() { return *engine_->Model().Providers().front(); }
    // The dereference needs the account's filters to be a MailFilters object, so call this only
    // after ShowInvoices.
    mail::MailFilters& Filters() { return *dynamic_cast<mail::MailFilters*>(Account().filters); }
    // The list owns the filter. The reference stays good while the filter is in the list, which
    // lets a test compare its address after an edit.
    mail::MailFilter& AddAction(mail::MailFilterRecord record) {
        return Filters().actions.Append(
            std::make_unique<mail::MailFilter>(Account(), std::move(record)));
    }
    std::vector<std::string> Notes() const {
        std::vector<std::string> notes;
        for (const std::string& asked : asker_->Asked())
            if (asked.starts_with("Note: ")) notes.push_back(asked.substr(6));
        // The first six characters, "Note: ", are cut off, so "Note: !Filter name is empty" is
        // returned as "!Filter name is empty". Questions, which start with "Confirm: ", are left
        // out.
        return notes;
    }
    std::string LastNote() const {
        const std::vector<std::string> notes = Notes();
        return notes.empty() ? std::string() : notes.back();
    }
    // The mail of the list whose sender has that name.
    mail::MailRef MailFrom(std::string_view name) {
        // Compares the sender's display name and not the address. Rows without a mail or without a
        // sender are passed over, and null is returned when no row fits.
        for (int row = 0; row < screen_->TableModel().RowCount(); ++row) {
            mail::MailRef mail = screen_->TableModel().MailAt(row);
            if (mail && mail->Who.From && mail->Who.From->Name == name) return mail;
        }
        return nullptr;
    }
    static std::vector<std::string> Column(MailFilterTable& table, int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < table.Filters().RowCount(); ++row) {
            // A cell that holds no text becomes an empty string, so the result has one entry for
            // each row and can be compared as a whole.
            const data::Value cell = table.Filters().Value(row, column);
            cells.push_back(cell.Is<std::string>() ? *cell.If<std::string>() : std::string());
        }
        return cells;
    }

    std::string user_;
    gui::Form form_;
    std::unique_ptr<mail::MailEngine> engine_;
    MailScreen* screen_ = nullptr;
    mail::MailMap* inbox_ = nullptr;
    std::shared_ptr<Poster> previousPoster_;
    static inline std::unique_ptr<data::testing::TestAuthorityTrust> trust_;
};

// One dialog is taken through a chain of states, each step changing only what the next message
// depends on. Every Test reads the widgets anew, so no OK is needed in between.
TEST_F(MailFilterServerTest, TheEditorTestsAnInvoiceActionAndRefusesWhatIsInvalid) {
    ShowInvoices();
    mail::MailFilter fresh(Account(), {});
    // The steps must be registered before the dialog is started, because RunMailFilterDialog
    // returns only when the dialog has been closed.
    WhenFormRuns("MailFilterDialog", [this](gui::FormBase& dialog) {
        const std::vector<HWND> edits = FilterEdits(dialog);
        ASSERT_GE(edits.size(), 12u);
        // A new filter: no name, nothing chosen, OK refuses it.
        EXPECT_EQ(EditText(edits[0]), "");
        // The refusal leaves the dialog open, and the steps below go on in the same window.
        testing::ClickButton(dialog, "OK");
        EXPECT_EQ(LastNote(), "!Filter name is empty");

        testing::TypeText(edits[0], "Invoices");
        testing::TypeText(edits[4], "*invoice*");
        ChooseFlag(dialog, 0, 0, 1);  // IF Seen OFF
        ChooseFlag(dialog, 1, 1, 0);  // THEN Todo ON
        testing::ClickButton(dialog, "Test");
        // Seen OFF accepts the two invoices because both are unseen. Carl's letter is unseen too
        // but fails on its subject, hence 2 emails.
        EXPECT_EQ(LastNote(),
                  "If subject like ( *invoice* ) and is not seen then set todo ON.\r\n\r\n"
                  "Matches 2 emails in mailbox (INBOX) from (Ann and Bob).");

        // Without actions, then with only an age.
        ChooseFlag(dialog, 1, 1, 2);
        // The conditions are still valid here, so the refusal can come only from the missing
        // action.
        testing::ClickButton(dialog, "Test");
        EXPECT_EQ(LastNote(), "!Filter does no actions");
        // The action is put back and the subject and the Seen condition are emptied, so the age
        // chosen next is the only condition left. An age alone does not count as a check.
        ChooseFlag(dialog, 1, 1, 0);
        testing::TypeText(edits[4], "");
        ChooseFlag(dialog, 0, 0, 2);
        // The mailbox box is made before the age box, so the age is number 1. The index set by the
        // message is enough, since Submit asks the box for its current index.
        const std::vector<HWND> combos = FilterDialogChildren(dialog, L"ComboBox");
        ASSERT_GE(combos.size(), 2u);
        ::SendMessageW(combos[1], CB_SETCURSEL, 3, 0);  // "3 hour"
        testing::ClickButton(dialog, "Test");
        EXPECT_EQ(LastNote(), "!Filter does no checks");

        // Locked, the filter is valid whatever it holds and matches nothing.
        testing::TypeText(edits[4], "*invoice*");
        // The click goes through LockChanged, which puts the lock into the copy at once.
        testing::ClickButton(dialog, "Locked");
        testing::ClickButton(dialog, "Test");
        EXPECT_TRUE(LastNote().ends_with("\r\n\r\nMatches 0 emails")) << LastNote();
        testing::ClickButton(dialog, "Cancel");
    });
    auto result = RunMailFilterDialog(area_.Context(), fresh, false);
    ASSERT_TRUE(result) << result.error().Text();
    // The copy was named, filled and locked, yet the filter itself must be as empty as at the
    // start.
    EXPECT_EQ(*result, gui::DlgCmdCancel);
    EXPECT_TRUE(testing::AllStepsRan());
    // Cancel wrote nothing back.
    EXPECT_EQ(fresh.ID, "");
    EXPECT_FALSE(fresh.IsLocked());
    EXPECT_EQ(asker_->Unexpected(), 0);
}

// Testing a view makes the folders its name stands for in the account's model. Cancel drops the
// edited copy but leaves those folders.
TEST_F(MailFilterServerTest, ATestedViewLeavesItsFoldersInTheTreeAfterCancel) {
    ShowInvoices();
    mail::MailFilter view(Account(), {});
    WhenFormRuns("MailFilterDialog", [](gui::FormBase& dialog) {
        // A view has neither actions nor Run now.
        EXPECT_EQ(testing::FindChild(dialog.Handle(), L"Button", "Run now"), nullptr);
        const std::vector<HWND> edits = FilterEdits(dialog);
        // Exactly six: the name part and the IF page. One edit more would mean that the THEN part
        // had been built for a view.
        ASSERT_EQ(edits.size(), 6u);
        // The slash makes two levels, so both "Projects" and "Projects/2024" must exist
        // afterwards.
        testing::TypeText(edits[0], "Projects/2024");
        ChooseFlag(dialog, 0, 1, 1);  // IF Todo OFF
        testing::ClickButton(dialog, "Test");
        testing::ClickButton(dialog, "Cancel");
    });
    auto result = RunMailFilterDialog(area_.Context(), view, true);
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_EQ(*result, gui::DlgCmdCancel);
    EXPECT_EQ(LastNote(),
              "If is not todo.\r\n\r\nMatches 3 emails in mailbox (INBOX) from (Ann,  "
              "Bob and Carl).");
    mail::MailMap* projects = Account().FindMapByName("Projects");
    mail::MailMap* year = Account().FindMapByName("Projects/2024");
    ASSERT_NE(projects, nullptr);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(projects->Mailbox, "Projects");
    EXPECT_TRUE(view.ID.empty());
    // The tree shows them under the account once its folders are shown anew.
    screen_->TreeModel().ResetBelow(&Account().TopMap());
    // The item can be looked up only after ResetBelow, which makes the tree take in the folders
    // that were added to the model behind its back.
    EXPECT_TRUE(screen_->Tree().SetCurrentItem(screen_->TreeModel().ItemOf(year)));
    ASSERT_TRUE(PumpUntil([&] { return screen_->Folder() == year; }, 5000));
}

TEST_F(MailFilterServerTest, TheListSortsCountsShowsEachRowsFolderAndDeletes) {
    ShowInvoices();
    // The records are added as a10, a2, B locked, while the list must show a2, a10, B locked.
    // Digits therefore compare as numbers, 2 before 10, and case does not count, or the capital B
    // would come first.
    mail::MailFilterRecord later{.ID = "a10", .Title = "bills"};
    later.Check.Subject = "*invoice*";
    later.Action.MoveToMailbox = "Archief";
    mail::MailFilterRecord first{.ID = "a2", .Title = "Ann"};
    first.Check.From = "Ann";
    first.Check.Mailbox = "INBOX";
    first.Action.SetSeen = "ON";
    // Bob has sent one mail, but a locked filter matches nothing, so this row's count must be 0.
    mail::MailFilterRecord locked{.ID = "B locked", .Locked = true};
    locked.Check.From = "Bob";
    locked.Action.SetFlagged = "ON";
    for (const mail::MailFilterRecord& record : {later, first, locked})
        AddAction(record);
    mail::MailMap* archief = Account().FindMapByName("Archief");
    ASSERT_NE(archief, nullptr);

    MailFilterTable* table = nullptr;
    // The step takes table by reference because it is still null here; the callback given to
    // RunMailFilterTableDialog below sets it.
    WhenFormRuns("MailFilterTableDialog", [&](gui::FormBase& list) {
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(list.Title(), "Mail Filters Test");
        EXPECT_EQ(Column(*table, 0), (std::vector<std::string>{"a2", "a10", "B locked"}));
        // Row by row: one mail from Ann in INBOX, two invoices, and nothing for the locked filter.
        EXPECT_EQ(Column(*table, 2), (std::vector<std::string>{"1", "2", "0"}));
        // A row's folder: the move target, else the mailbox condition.
        ASSERT_TRUE(table->SetCurrentIndex(1));
        EXPECT_TRUE(PumpUntil([&] { return screen_->Folder() == archief; }, 5000));
        // This filter has no move target, so its mailbox condition decides which folder is shown.
        ASSERT_TRUE(table->SetCurrentIndex(0));
        EXPECT_TRUE(PumpUntil([&] { return screen_->Folder() == inbox_; }, 5000));
        // Deleting the last row: the new last row is current.
        ASSERT_TRUE(table->SetCurrentIndex(2));
        // The answer must be queued before DeleteRecord asks. The first answer is no and all three
        // rows stay; the second is yes and removes the row.
        asker_->Push(false);
        table->DeleteRecord();
        EXPECT_EQ(table->Filters().RowCount(), 3);
        asker_->Push(true);
        table->DeleteRecord();
        EXPECT_EQ(table->Filters().RowCount(), 2);
        // Row 2 is gone, and with two rows left the last one is row 1.
        EXPECT_EQ(table->CurrentIndex(), 1);
        ::PostMessageW(list.Handle(), WM_CLOSE, 0, 0);
    });
    auto result = RunMailFilterTableDialog(
        area_.Context(), Account(), false, nullptr, ScreenMailFilterServices(*screen_),
        [&table](gui::Dialog&, MailFilterTable& shown) { table = &shown; });
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_TRUE(testing::AllStepsRan());
    // The account's own list took the order and the delete, and its settings the two left.
    ASSERT_EQ(Filters().actions.size(), 2u);
    EXPECT_EQ(Filters().actions[0]->ID, "a2");
    // Reads the list back from the account's stored text, which shows that the change did not stay
    // in the objects alone.
    auto stored = mail::ReadMailFilters(Account().Actions);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ(stored->back().ID, "a10");
    const std::vector<std::string> asked = asker_->Asked();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked.back(), "Confirm: Delete this mailFilter: B locked");
    EXPECT_EQ(asker_->Unexpected(), 0);
}

// Run now on the edited copy, confirmed: the server flags both invoices and the list is shown
// anew; Cancel afterwards leaves the record as it was.
TEST_F(MailFilterServerTest, RunNowFlagsTheMatchingMailsOnTheServerAndCancelKeepsTheRecord) {
    ShowInvoices();
    mail::MailFilter fresh(Account(), {});
    // Taken before the dialog opens, so that any later rebuild of the rows is seen as a higher
    // number.
    const int builds = screen_->RowBuilds();
    WhenFormRuns("MailFilterDialog", [this](gui::FormBase& dialog) {
        const std::vector<HWND> edits = FilterEdits(dialog);
        ASSERT_GE(edits.size(), 12u);
        testing::TypeText(edits[0], "Invoices");
        testing::TypeText(edits[4], "*invoice*");
        ChooseFlag(dialog, 1, 1, 0);  // THEN Todo ON
        // Run now asks for confirmation during the click, so the answer has to be waiting already.
        asker_->Push(true);
        testing::ClickButton(dialog, "Run now");
        testing::ClickButton(dialog, "Cancel");
    });
    auto result = RunMailFilterDialog(area_.Context(), fresh, false,
                                      ScreenMailFilterServices(*screen_).refill);
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_EQ(*result, gui::DlgCmdCancel);
    // Asks the server over a new connection, so the result does not depend on what the engine's
    // model believes.
    const auto serverFlagged = [this] {
        auto client =
            mail::ImapClient::Open("localhost", mail::testing::ServerPort("KESTREL_TEST_IMAP_PORT"),
                                   data::TlsMode::Plain, std::chrono::seconds(10));
        // A failed connection counts as 0 flagged mails, which makes the check for 2 below fail.
        // The type is spelled out because both returns of the lambda must have the same one.
        if (!client || !(*client)->Login(user_, kFilterServerPassword) ||
            !(*client)->Select("INBOX", true))
            return std::size_t{0};
        auto found = (*client)->Run("SEARCH FLAGGED");
        std::size_t count = 0;
        // The values of the reply begin with the word SEARCH itself, so one is taken off: the word
        // and two mail numbers are three values and count as 2.
        for (const mail::ImapReply& reply :
             found ? found->untagged : std::vector<mail::ImapReply>{})
            if (reply.Word() == "SEARCH") count += reply.values.size() - 1;
        return count;
    };
    // The run goes on after the dialog has closed. The refill comes once it is done, so the server
    // is asked only after the rows have been rebuilt.
    ASSERT_TRUE(PumpUntil([&] { return screen_->RowBuilds() > builds; }, 15000));
    EXPECT_EQ(serverFlagged(), 2u);
    const std::vector<std::string> asked = asker_->Asked();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(),
              "Confirm: set todo ON for 2 emails in mailbox ( INBOX ) from ( Ann and Bob ). ");
    EXPECT_TRUE(fresh.ID.empty());
}

// A click on a condition's label turns that condition round on the copy; a second click turns it
// back.
TEST_F(MailFilterServerTest, AClickOnAConditionsLabelTurnsItRound) {
    ShowInvoices();
    mail::MailFilter fresh(Account(), {});
    WhenFormRuns("MailFilterDialog", [this](gui::FormBase& dialog) {
        const std::vector<HWND> edits = FilterEdits(dialog);
        ASSERT_GE(edits.size(), 12u);
        testing::TypeText(edits[0], "Not Ann");
        // The name is needed as well as the condition and the action: without it the filter would
        // be refused and no sentence would be shown.
        testing::TypeText(edits[2], "Ann");
        ChooseFlag(dialog, 1, 1, 0);  // THEN Todo ON
        HWND label = testing::FindChild(dialog.Handle(), L"Gui_Static_Class", "is From");
        ASSERT_NE(label, nullptr);
        // The dialog listens for the release of the button, and the press is sent first to make it
        // a whole click. The point 3, 3 lies just inside the label.
        const auto click = [label] {
            ::SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
            ::SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        };
        click();
        // Test submits the widgets first, and the negation must survive that. Only the start of
        // the note is compared, because the matches follow it.
        testing::ClickButton(dialog, "Test");
        EXPECT_TRUE(LastNote().starts_with("If not from ( Ann ) then set todo ON.")) << LastNote();
        click();
        testing::ClickButton(dialog, "Test");
        EXPECT_TRUE(LastNote().starts_with("If from ( Ann ) then set todo ON.")) << LastNote();
        testing::ClickButton(dialog, "Cancel");
    });
    auto result = RunMailFilterDialog(area_.Context(), fresh, false);
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_FALSE(fresh.Check.Not.From);
}

// A view whose folder the account lacks: making its row current makes the folder, marks it a
// view folder and shows it in the tree.
TEST_F(MailFilterServerTest, AViewRowMakesItsFolderAndShowsItInTheTree) {
    ShowInvoices();
    // The move target names a folder that the account does not have, and the assertion below makes
    // sure of it before the list opens.
    mail::MailFilterRecord later{.ID = "Later", .Action = {.MoveToMailbox = "Later"}};
    later.Check.IsFlagged = "ON";
    Filters().views.Append(std::make_unique<mail::MailFilter>(Account(), later));
    ASSERT_EQ(Account().FindMapByName("Later"), nullptr);
    MailFilterTable* table = nullptr;
    mail::MailMap* shown = nullptr;
    WhenFormRuns("MailFilterTableDialog", [&](gui::FormBase& list) {
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(list.Title(), "Mail Filter Views Test");
        EXPECT_EQ(Column(*table, 4), std::vector<std::string>{"move to ( Later )"});
        ASSERT_TRUE(table->SetCurrentIndex(0));
        // Making the row current is enough; no button is pressed. The folder is shown a little
        // later, so the test pumps for it.
        EXPECT_TRUE(PumpUntil(
            [&] { return screen_->Folder() && screen_->Folder()->Name == "Later"; }, 5000));
        // Kept for the checks after the dialog, which prove that the folder outlives the list.
        shown = screen_->Folder();
        ::PostMessageW(list.Handle(), WM_CLOSE, 0, 0);
    });
    auto result = RunMailFilterTableDialog(
        area_.Context(), Account(), true, nullptr, ScreenMailFilterServices(*screen_),
        [&table](gui::Dialog&, MailFilterTable& made) { table = &made; });
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_TRUE(testing::AllStepsRan());
    ASSERT_NE(shown, nullptr);
    // The same object and not just the same name: the screen must show the account's own folder.
    EXPECT_EQ(shown, Account().FindMapByName("Later"));
    EXPECT_TRUE(shown->IsView);
    EXPECT_EQ(screen_->Tree().CurrentItem(), screen_->TreeModel().ItemOf(shown));
}

// The list had no way out but the window's close box: "Close" closes it, and Escape presses it.
TEST_F(MailFilterServerTest, TheListClosesWithItsCloseButtonWhichEscapePresses) {
    ShowInvoices();
    gui::Dialog* shown = nullptr;
    WhenFormRuns("MailFilterTableDialog", [&](gui::FormBase& list) {
        ASSERT_NE(shown, nullptr);
        HWND close = testing::FindChild(list.Handle(), L"Button", "Close");
        ASSERT_NE(close, nullptr);
        // The toolkit presses the dialog's cancel button on Escape, so comparing the two windows
        // covers the key without sending it.
        ASSERT_NE(shown->CancelButton(), nullptr);
        EXPECT_EQ(shown->CancelButton()->Handle(), close);
        testing::ClickButton(list, "Close");
    });
    // The services are left empty, since this test makes no row current that would have to show
    // its folder.
    auto result =
        RunMailFilterTableDialog(area_.Context(), Account(), false, nullptr, {},
                                 [&](gui::Dialog& dialog, MailFilterTable&) { shown = &dialog; });
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_EQ(*result, gui::DlgCmdCancel);
    EXPECT_TRUE(testing::AllStepsRan());
}

// Insert with OK: the filter is recounted, appended as the last row whatever its name, made
// current, and the account's list reaches the settings at once; Edit with OK changes the same
// record.
TEST_F(MailFilterServerTest, AnInsertedFilterIsTheLastRowAndReachesTheSettings) {
    // The steps run in the order they are registered, and list and editor take turns: the list
    // opens the editor, the editor's step ends it with OK, and the next step for the list looks at
    // the outcome.
    ShowInvoices();
    mail::MailFilterRecord zed{.ID = "zed"};
    zed.Check.From = "Carl";
    zed.Action.SetSeen = "ON";
    mail::MailFilter& first = AddAction(zed);
    MailFilterTable* table = nullptr;
    WhenFormRuns("MailFilterTableDialog", [&](gui::FormBase&) {
        ASSERT_NE(table, nullptr);
        table->InsertRecord();
    });
    WhenFormRuns("MailFilterDialog", [](gui::FormBase& dialog) {
        const std::vector<HWND> edits = FilterEdits(dialog);
        ASSERT_GE(edits.size(), 12u);
        // By name this filter would sort before "zed". Finding it behind shows that an insert
        // appends and does not sort.
        testing::TypeText(edits[0], "A first by name");
        testing::TypeText(edits[4], "*invoice*");
        ChooseFlag(dialog, 1, 1, 0);  // THEN Todo ON
        testing::ClickButton(dialog, "OK");
    });
    WhenFormRuns("MailFilterTableDialog", [&](gui::FormBase&) {
        EXPECT_EQ(Column(*table, 0), (std::vector<std::string>{"zed", "A first by name"}));
        // "zed" matches Carl's one letter and the new filter the two invoices, so the new filter
        // has been counted without reopening the list.
        EXPECT_EQ(Column(*table, 2), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(table->CurrentIndex(), 1);
        // EditRecord works on the current row, which is still the new one, so the first row has to
        // be chosen before it.
        ASSERT_TRUE(table->SetCurrentIndex(0));
        table->EditRecord();
    });
    WhenFormRuns("MailFilterDialog", [](gui::FormBase& dialog) {
        const std::vector<HWND> edits = FilterEdits(dialog);
        ASSERT_GE(edits.size(), 12u);
        // Carl as the sender proves that the editor was opened on the chosen row.
        EXPECT_EQ(EditText(edits[2]), "Carl");
        testing::TypeText(edits[1], "Carl's letters");
        testing::ClickButton(dialog, "OK");
    });
    WhenFormRuns("MailFilterTableDialog", [&](gui::FormBase& list) {
        EXPECT_EQ(Column(*table, 1), (std::vector<std::string>{"Carl's letters", ""}));
        ::PostMessageW(list.Handle(), WM_CLOSE, 0, 0);
    });
    auto result = RunMailFilterTableDialog(
        area_.Context(), Account(), false, nullptr, ScreenMailFilterServices(*screen_),
        [&table](gui::Dialog&, MailFilterTable& shown) { table = &shown; });
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_TRUE(testing::AllStepsRan());
    // The record kept its identity through the edit.
    EXPECT_EQ(Filters().actions[0], &first);
    EXPECT_EQ(first.Title, "Carl's letters");
    // Goes the whole way through the settings, from the stored accounts to the filters stored in
    // the account, and does not look at the live list.
    auto accounts = mail::ReadMailAccounts(kestrelSettings().Mail.Providers);
    ASSERT_TRUE(accounts);
    ASSERT_EQ(accounts->size(), 1u);
    auto stored = mail::ReadMailFilters(accounts->front().Actions);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ(stored->front().Title, "Carl's letters");
    EXPECT_EQ(stored->back().ID, "A first by name");
    EXPECT_EQ(stored->back().Action.SetFlagged, "ON");
}

TEST_F(MailFilterServerTest, AFilterFromAMailStartsWithItsSenderSubjectAndMailbox) {
    ShowInvoices();
    // The list is opened with this mail below, which makes it start the editor at once with a
    // filter prepared from it.
    const mail::MailRef ann = MailFrom("Ann");
    ASSERT_TRUE(ann);
    WhenFormRuns("MailFilterDialog", [](gui::FormBase& dialog) {
        const std::vector<HWND> edits = FilterEdits(dialog);
        ASSERT_GE(edits.size(), 12u);
        EXPECT_EQ(EditText(edits[0]), "from Ann");
        EXPECT_EQ(EditText(edits[1]), "New mail action");
        // The conditions take the display names, "Ann" and "Me", and not the addresses.
        EXPECT_EQ(EditText(edits[2]), "Ann");
        EXPECT_EQ(EditText(edits[3]), "Me");
        EXPECT_EQ(EditText(edits[4]), "invoice 17");
        EXPECT_EQ(EditText(edits[5]), "INBOX");
        testing::ClickButton(dialog, "Cancel");
    });
    // Starts at -1 so that a step that did not run cannot be mistaken for the expected 0 rows.
    int rowsAfterCancel = -1;
    WhenFormRuns("MailFilterTableDialog", [&](gui::FormBase& list) {
        rowsAfterCancel = static_cast<int>(Filters().actions.size());
        ::PostMessageW(list.Handle(), WM_CLOSE, 0, 0);
    });
    auto result = RunMailFilterTableDialog(area_.Context(), Account(), false, ann,
                                           ScreenMailFilterServices(*screen_));
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_EQ(rowsAfterCancel, 0);
    ASSERT_FALSE(Notes().empty());
    EXPECT_TRUE(Notes().front().starts_with("Adding mail action for current mail.")) << Notes()[0];
    EXPECT_EQ(asker_->Unexpected(), 0);
}

// The looks: the list with its counts and sentences, the editor on each page and as a view.
class MailFilterLookTest : public MailFilterServerTest {
  protected:
    void SetUp() override {
        MailFilterServerTest::SetUp();
        // A skip or a failed assertion in the base SetUp only ends that function, so it has to be
        // asked for here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
        SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    }
    // Fills in both IF pages and the three THEN pages, so each editor picture has something to
    // show. The negated sender gives one icon that differs from the others.
    static mail::MailFilterRecord Invoices() {
        mail::MailFilterRecord record{.ID = "Invoices", .Title = "bills to pay"};
        record.Check.Subject = "*invoice*";
        record.Check.IsSeen = "OFF";
        record.Check.Not.From = true;
        record.Check.From = "*@bank.be";
        record.Action.SetFlagged = "ON";
        record.Action.MoveToMailbox = "Archief";
        record.Action.ReplySubject = "Received";
        record.Action.ReplyText = "Thank you, the invoice will be paid this month.";
        record.Action.ForwardTo = "books@home.be";
        record.Action.ForwardSubject = "To book";
        return record;
    }
    // The editor on the filter with the IF page `ifPage` and the THEN page `thenPage` shown.
    void ShowEditor(mail::MailFilterRecord record, bool isView, int ifPage, int thenPage) {
        // The filter is a local that is not added to the account, and Cancel ends the dialog, so a
        // picture changes nothing that is stored.
        ShowInvoices();
        mail::MailFilter filter(Account(), std::move(record));
        WhenFormRuns("MailFilterDialog", [ifPage, thenPage](gui::FormBase& dialog) {
            std::vector<gui::TabWidget*> tabs;
            // An empty class name brings every child window, and the cast keeps the tab widgets
            // among them. They come in the order they were made: IF first, then THEN.
            for (HWND child : FilterDialogChildren(dialog, L""))
                if (auto* widget =
                        dynamic_cast<gui::TabWidget*>(gui::WindowBase::FromHandle(child)))
                    tabs.push_back(widget);
            ASSERT_FALSE(tabs.empty());
            EXPECT_TRUE(tabs[0]->SetCurrentIndex(ifPage));
            // A view has only the IF tabs, and thenPage is then not used.
            if (tabs.size() > 1) {
                EXPECT_TRUE(tabs[1]->SetCurrentIndex(thenPage));
            }
            gui::testing::KeepUpForLooking();
            testing::ClickButton(dialog, "Cancel");
        });
        (void)RunMailFilterDialog(area_.Context(), filter, isView);
    }
};

TEST_F(MailFilterLookTest, FilterListWithCountsAndSentencesShot) {
    ShowInvoices();
    // The three rows differ on purpose: a filter with a negated sender and several actions, one
    // bound to a mailbox, and a locked one with an age.
    AddAction(Invoices());
    mail::MailFilterRecord ann{.ID = "a2", .Title = "Ann's mails"};
    ann.Check.From = "Ann";
    ann.Check.Mailbox = "INBOX";
    ann.Action.SetSeen = "ON";
    AddAction(ann);
    mail::MailFilterRecord locked{.ID = "a10", .Title = "old letters", .Locked = true};
    locked.Check.Subject = "letter";
    locked.Check.OlderThan = "3 month";
    locked.Action.SetDeleted = "ON";
    AddAction(locked);
    WhenFormRuns("MailFilterTableDialog", [](gui::FormBase& list) {
        // Wide enough for both halves of the sentences.
        EXPECT_TRUE(list.SetBoundsPixels({20, 20, 1150, 300}));
        gui::testing::KeepUpForLooking();
        ::PostMessageW(list.Handle(), WM_CLOSE, 0, 0);
    });
    (void)RunMailFilterTableDialog(area_.Context(), Account(), false, nullptr,
                                   ScreenMailFilterServices(*screen_));
}

// The Mail page of IF beside the Set page of THEN.
TEST_F(MailFilterLookTest, FilterEditorMailPageShot) {
    ShowEditor(Invoices(), false, 0, 0);
}

TEST_F(MailFilterLookTest, FilterEditorSetPageShot) {
    ShowEditor(Invoices(), false, 1, 0);
}

TEST_F(MailFilterLookTest, FilterEditorReplyPageShot) {
    ShowEditor(Invoices(), false, 0, 1);
}

TEST_F(MailFilterLookTest, FilterEditorForwardPageShot) {
    ShowEditor(Invoices(), false, 0, 2);
}

TEST_F(MailFilterLookTest, FilterEditorAsAViewShot) {
    mail::MailFilterRecord view{.ID = "TODO", .Title = "mails to do"};
    view.Check.IsFlagged = "ON";
    // The last 0 has no effect here, because a view has no THEN pages.
    ShowEditor(view, true, 0, 0);
}

}  // namespace
}  // namespace kestrel
