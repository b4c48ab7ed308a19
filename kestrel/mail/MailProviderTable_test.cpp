// The mail account list and the account dialog over real windows: the list of a mail model of the
// test's own in a form of its own, the dialog driven as a user would drive it.

#include "kestrel/mail/MailProviderTable.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/Strings.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

using testing::WhenFormRuns;

// The dialog enciphers with this key and the test deciphers with it, so what was stored can be
// read back and compared.
constexpr std::string_view kAccountListKey = "0123456789abcdef0123456789abcdef";

// The dialog's edits in the order of its rows, and its check boxes (Locked, Expand, Speech).
std::vector<HWND> AccountEdits(gui::FormBase& dialog) {
    std::vector<HWND> edits;
    ::EnumChildWindows(
        dialog.Handle(),
        [](HWND child, LPARAM p) -> BOOL {
            // A longer class name is cut to fit the buffer and still ends with a null, so it
            // cannot be mistaken for the short name looked for here.
            wchar_t cls[32] = {};
            ::GetClassNameW(child, cls, 32);
            if (std::wstring_view(cls) == L"Edit")
                reinterpret_cast<std::vector<HWND>*>(p)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&edits));
    return edits;
}

// The check box beside the caption "Locked".
HWND LockBox(gui::FormBase& dialog) {
    // The caption and the box are separate windows, so what has been seen so far is carried from
    // one callback call to the next through the LPARAM.
    struct Search {
        bool captionSeen = false;
        HWND found = nullptr;
    } search;
    ::EnumChildWindows(
        dialog.Handle(),
        [](HWND child, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            const LONG type = ::GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
            if (testing::WindowText(child) == "Locked") s->captionSeen = true;
            // The style bits mean a button type only for a window of the Button class, so the
            // class is tested along with them. The first automatic check box after the caption is
            // taken and FALSE ends the search; without the caption the result stays null, which
            // the caller asserts on.
            if (!s->captionSeen || testing::ClassOf(child) != "Button" || type != BS_AUTOCHECKBOX)
                return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class MailProviderTableTest : public testing::ServiceWindowTest {
  protected:
    TestAreaContext area_{kestrelSettings()};
    void SetUp() override {
        ServiceWindowTest::SetUp();
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
    void TearDown() override {
        // The form and its windows go before the base fixture is taken down, the reverse of
        // SetUp().
        form_.Dispose();
        ServiceWindowTest::TearDown();
    }
    MailProviderTableServices Services() {
        MailProviderTableServices services;
        services.dialog.credentialKey = std::string(kAccountListKey);
        // No server is asked: the check returns at once, with the same result for each account.
        services.dialog.check = [](mail::MailAccount& copy) {
            copy.Locked = true;
            return mail::MailProblem{.login = true, .data = true};
        };
        // Every folder is there: the completion asks nothing.
        services.dialog.folders = {.exists = [](std::string_view) { return true; },
                                   .make = [](std::string_view) -> data::Status { return {}; }};
        services.changed = [this](mail::MailModel&) { ++changes_; };
        return services;
    }
    MailProviderTable& MakeTable() {
        table_ = gui::testing::MustNew(
            MailProviderTable::New(*form_.ClientComposite(), area_.Context(), model_, Services()));
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 600, 300}));
        form_.Show();
        return *table_;
    }
    mail::MailProvider& Add(std::string name, std::string email, bool locked = false) {
        // Starting from NewMailAccount() gives the account its own contact, which the address
        // below is written into. The returned reference is the model's own account, so tests can
        // compare its address.
        mail::MailAccount account = NewMailAccount();
        account.Name = std::move(name);
        account.Myself->Email = std::move(email);
        account.Locked = locked;
        return model_.AddProvider(std::move(account));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const mail::MailProvider* account : model_.ProviderList())
            names.push_back(account->Name);
        return names;
    }
    // Types the address and the name into the dialog and presses the button.
    static void Fill(gui::FormBase& dialog, std::string_view email, std::string_view name,
                     std::string_view button) {
        const std::vector<HWND> edits = AccountEdits(dialog);
        // The assertion returns from this helper when fields are missing, so the indexes below are
        // reached only with all nine there. They follow the dialog's rows: the address is 0, the
        // account's name 2, the login 7 and the password 8.
        ASSERT_GE(edits.size(), 9u);
        testing::TypeText(edits[0], email);
        testing::TypeText(edits[2], name);
        testing::ClickButton(dialog, button);
    }

    gui::FormBase form_;
    mail::MailModel model_;
    MailProviderTable* table_ = nullptr;
    int changes_ = 0;
};

TEST_F(MailProviderTableTest, AnEmptyListTakesItsFirstAccountWithTheThreeViews) {
    MailProviderTable& table = MakeTable();
    EXPECT_EQ(table.Name(), "MailProviderTableView");
    // Nothing to act on: nothing happens, nothing is asked.
    table.EditRecord();
    table.DeleteRecord();
    table.MoveUpRecord();
    table.MoveDownRecord();
    EXPECT_TRUE(asker_->Asked().empty());

    // The step is set up before InsertRecord(), which runs the dialog and comes back only when it
    // is closed. AllStepsRan() then proves that the dialog really appeared.
    WhenFormRuns("MailProviderDialog",
                 [](gui::FormBase& dialog) { Fill(dialog, "ann@club.be", "club", "Cancel"); });
    table.InsertRecord();
    EXPECT_TRUE(testing::AllStepsRan());
    // The account was edited in a scratch model, so after Cancel this model has never held it.
    EXPECT_TRUE(model_.Providers().empty());
    EXPECT_EQ(changes_, 0);

    WhenFormRuns("MailProviderDialog",
                 [](gui::FormBase& dialog) { Fill(dialog, "ann@club.be", "club", "OK"); });
    table.InsertRecord();
    EXPECT_TRUE(testing::AllStepsRan());
    ASSERT_EQ(model_.Providers().size(), 1u);
    EXPECT_EQ(table.CurrentIndex(), 0);
    EXPECT_EQ(changes_, 1);
    const mail::MailProvider& account = *model_.Providers()[0];
    EXPECT_EQ(account.Name, "club");
    EXPECT_EQ(table.Accounts().Value(0, 0), data::Value(std::string("ann@club.be")));
    EXPECT_EQ(account.BlockSize, 100);
    EXPECT_EQ(account.Recent, 72);
    EXPECT_EQ(account.CheckInterval, 15);
    EXPECT_TRUE(account.Expand);
    EXPECT_TRUE(account.Speech);
    EXPECT_TRUE(account.Myself->Protect);
    // The views are read back from the account's stored form, so this covers writing them in
    // NewMailAccount() as well as their contents.
    auto views = mail::ReadMailFilters(account.Views);
    ASSERT_TRUE(views);
    ASSERT_EQ(views->size(), 3u);
    const mail::MailFilterRecord& fresh = (*views)[0];
    EXPECT_EQ(fresh.ID, "NEW");
    EXPECT_EQ(fresh.Title, "New mails");
    EXPECT_EQ(fresh.Check.IsSeen, "OFF");
    EXPECT_EQ(fresh.Check.IsDeleted, "OFF");
    EXPECT_EQ(fresh.Check.IsJunk, "OFF");
    EXPECT_EQ(fresh.Check.IsFlagged, "");
    EXPECT_EQ(fresh.Action.MoveToMailbox, "NEW");
    EXPECT_EQ((*views)[1].ID, "TODO");
    EXPECT_EQ((*views)[1].Title, "unfinished");
    EXPECT_EQ((*views)[1].Check.IsFlagged, "ON");
    EXPECT_EQ((*views)[1].Check.IsAnswered, "OFF");
    EXPECT_EQ((*views)[1].Action.MoveToMailbox, "TODO");
    EXPECT_EQ((*views)[2].ID, "DONE");
    EXPECT_EQ((*views)[2].Title, "finished");
    EXPECT_EQ((*views)[2].Check.IsAnswered, "ON");
    EXPECT_EQ((*views)[2].Action.MoveToMailbox, "DONE");
    for (const mail::MailFilterRecord& view : *views)
        EXPECT_FALSE(view.Locked);
}

TEST_F(MailProviderTableTest, DeleteAsksByNameAndMovesKeepTheirBounds) {
    Add("club", "ann@club.be");
    Add("work", "ann@work.be");
    Add("home", "ann@home.be");
    // Taken before any change, to be compared with the model at the end.
    const data::Snapshot<mail::MailProvider> before = model_.ProviderList();
    MailProviderTable& table = MakeTable();
    ASSERT_TRUE(table.SetCurrentIndex(0));
    // Row 0 has no neighbour above, so the order stays. Moving down then swaps rows 0 and 1, and
    // the selection follows the account "club" to row 1.
    table.MoveUpRecord();
    EXPECT_EQ(Names(), (std::vector<std::string>{"club", "work", "home"}));
    table.MoveDownRecord();
    EXPECT_EQ(Names(), (std::vector<std::string>{"work", "club", "home"}));
    EXPECT_EQ(table.CurrentIndex(), 1);
    // The answer to the next question is queued beforehand; a refusal must leave the list as it
    // is.
    asker_->Push(false);
    table.DeleteRecord();
    EXPECT_EQ(Names(), (std::vector<std::string>{"work", "club", "home"}));
    asker_->Push(true);
    table.DeleteRecord();
    EXPECT_EQ(Names(), (std::vector<std::string>{"work", "home"}));
    // With "club" gone from row 1, "home" has moved up into it and is the current row, so the next
    // delete asks about "home".
    EXPECT_EQ(table.CurrentIndex(), 1);
    asker_->Push(true);
    table.DeleteRecord();
    EXPECT_EQ(Names(), std::vector<std::string>{"work"});
    // Row 1 no longer exists after this delete, so nothing is current, although "work" is still in
    // row 0.
    EXPECT_EQ(table.CurrentIndex(), -1);
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{"Confirm: Delete this mail provider: club",
                                        "Confirm: Delete this mail provider: club",
                                        "Confirm: Delete this mail provider: home"}));
    // A walk that started before the changes still has its whole list, every account alive.
    ASSERT_EQ(before.size(), 3u);
    // The snapshot keeps the first order club, work, home, so index 1 is still "work", though the
    // model's row 1 has been "club" and then "home" since.
    EXPECT_EQ(before[1]->Name, "work");
    EXPECT_EQ(before[2]->Name, "home");
}

TEST_F(MailProviderTableTest, UnlockingSpeaksAndCancelLeavesTheAccountLocked) {
    auto assist = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist(assist);
    mail::MailProvider& account = Add("club", "ann@club.be", true);
    MailProviderTable& table = MakeTable();
    ASSERT_TRUE(table.SetCurrentIndex(0));
    WhenFormRuns("MailProviderDialog", [](gui::FormBase& dialog) {
        HWND lock = LockBox(dialog);
        ASSERT_TRUE(lock);
        EXPECT_EQ(::SendMessageW(lock, BM_GETCHECK, 0, 0), BST_CHECKED);
        // The click changes only the dialog's form; the account itself must still be locked after
        // Cancel.
        testing::Click(lock);
        testing::ClickButton(dialog, "Cancel");
    });
    table.EditRecord();
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_TRUE(account.IsLocked());
    EXPECT_EQ(changes_, 0);
    // The phrases are searched for one by one, so their order and any other speech do not matter.
    const std::vector<std::string> said = assist->Recorded();
    EXPECT_NE(std::ranges::find(said, "SpeakAssist: This MailProvider has been locked"),
              said.end());
    EXPECT_NE(std::ranges::find(said, "SpeakAssist: Unlock"), said.end()) << data::JoinLines(said);
}

TEST_F(MailProviderTableTest, OkStoresTheTypedCredentialEnciphered) {
    mail::MailProvider& account = Add("club", "ann@club.be");
    MailProviderTable& table = MakeTable();
    // The engine hears of the edit and opens the account's sessions again with its new login.
    std::vector<std::pair<mail::MailAccountChange, mail::MailProvider*>> told;
    const data::Subscription changes = model_.AccountsChanged().Subscribe(
        [&told](mail::MailAccountChange change, mail::MailProvider* changed) {
            told.emplace_back(change, changed);
        });
    ASSERT_TRUE(table.SetCurrentIndex(0));
    WhenFormRuns("MailProviderDialog", [](gui::FormBase& dialog) {
        const std::vector<HWND> edits = AccountEdits(dialog);
        ASSERT_GE(edits.size(), 9u);
        testing::TypeText(edits[7], "ann.login");
        testing::TypeText(edits[8], "Sw0rdfish!");
        testing::ClickButton(dialog, "OK");
    });
    table.EditRecord();
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_EQ(changes_, 1);
    // One notice for one OK, carrying the very account that was edited: the edit works on the
    // object in place and does not replace it.
    EXPECT_EQ(told, (std::vector<std::pair<mail::MailAccountChange, mail::MailProvider*>>{
                        {mail::MailAccountChange::Edited, &account}}));
    auto json = mail::WriteMailAccounts({&account});
    ASSERT_TRUE(json);
    auto text = data::ToCompactJson(*json);
    ASSERT_TRUE(text);
    // Neither the password nor the login name may appear in readable form in what would be saved.
    EXPECT_EQ(text->find("Sw0rdfish!"), std::string::npos);
    EXPECT_EQ(text->find("ann.login"), std::string::npos);
    // The settings' list as the settings file will hold it.
    StoreMailAccountsInSettings(model_, kestrelSettings());
    auto stored = data::ToCompactJson(kestrelSettings().Mail.Providers);
    // The settings record is shared beyond this test, so the list is emptied before the
    // assertions, one of which could end the test early.
    kestrelSettings().Mail.Providers = {};
    ASSERT_TRUE(stored);
    // The address is expected in plain text. Finding it shows that the list was really written,
    // without which the two searches below would pass on an empty list.
    EXPECT_NE(stored->find("ann@club.be"), std::string::npos);
    EXPECT_EQ(stored->find("Sw0rdfish!"), std::string::npos);
    EXPECT_EQ(stored->find("ann.login"), std::string::npos);
    mail::Credential plain;
    // Deciphering with the dialog's key must give back exactly what was typed, which shows that
    // the login was kept and not merely left out.
    plain.LoadFrom({account.User, account.Password}, kAccountListKey);
    EXPECT_EQ(plain.User, "ann.login");
    EXPECT_EQ(plain.Password, "Sw0rdfish!");
}

TEST_F(MailProviderTableTest, MailProviderTableShot) {
    // Runs only when somebody wants to look at the window; in an ordinary run it is skipped.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    Add("club", "ann@club.be");
    Add("work", "ann@work.be", true);
    MailProviderTable& table = MakeTable();
    ASSERT_TRUE(table.SetCurrentIndex(0));
    gui::testing::KeepUpForLooking();
}

TEST_F(MailProviderTableTest, MailProviderDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    // A locked account with a server and a block size of its own (500 instead of the default 100),
    // so the picture shows more than a new account would.
    mail::MailProvider& account = Add("club", "ann@club.be", true);
    account.IMAP = "imap.club.be:993";
    account.BlockSize = 500;
    MailProviderServices services = Services().dialog;
    // The button fills in the form first, the window then stays up for looking, and Cancel lets
    // the dialog call below return.
    WhenFormRuns("MailProviderDialog", [](gui::FormBase& dialog) {
        testing::ClickButton(dialog, " Complete + Check ");
        gui::testing::KeepUpForLooking();
        testing::ClickButton(dialog, "Cancel");
    });
    (void)RunMailProviderDialog(area_.Context(), account, services);
}

}  // namespace
}  // namespace kestrel
