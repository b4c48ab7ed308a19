// The address editor and the contact finder over real windows: a mail model of the test's own
// with its stored contacts, each dialog driven as a user would drive it.

#include "kestrel/mail/MailAddressDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/combobox.h"
#include "gui/declarative/widgettree_test.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/mail/MailContactFinderDialog.h"
#include "kestrel/mail/core/MailAddressEditor.h"
#include "kestrel/mail/core/MailStartup.h"
#include "kestrel/mail/core/contact_test.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

using testing::PumpFor;
using testing::WhenFormRuns;

// The first table view in the dialog, or null when it has none, which the callers have to check.
gui::TableView* AddressTable(gui::FormBase& dialog) {
    const std::vector<gui::TableView*> tables = gui::testing::All<gui::TableView>(dialog);
    return tables.empty() ? nullptr : tables.front();
}

// Reads through the table's model, so the text is what the model gives and not what was painted. A
// value that holds no string comes back as an empty one.
std::string AddressCell(gui::TableView& table, int row, int column) {
    const data::Value value = table.TableModel()->Value(row, column);
    const std::string* text = value.If<std::string>();
    return text ? *text : std::string();
}

// The table's rows as "usage name".
std::vector<std::string> AddressTableRows(gui::FormBase& dialog) {
    std::vector<std::string> rows;
    gui::TableView* table = AddressTable(dialog);
    if (!table) return rows;
    // Column 0 is the usage and column 1 the name, so Ann as the sender reads "From Ann Lee".
    for (int row = 0; row < table->TableModel()->RowCount(); ++row)
        rows.push_back(AddressCell(*table, row, 0) + " " + AddressCell(*table, row, 1));
    return rows;
}

void SelectAddressRow(gui::FormBase& dialog, int row) {
    gui::TableView* table = AddressTable(dialog);
    // A failed ASSERT returns from this helper alone; the step that called it goes on.
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->SetCurrentIndex(row));
}

// A key released in the table, as the keyboard releases it.
void PressKeyUp(gui::FormBase& dialog, WPARAM key) {
    gui::TableView* table = AddressTable(dialog);
    ASSERT_NE(table, nullptr);
    ::SendMessageW(table->NormalListView(), WM_KEYUP, key, 0);
}

bool OkEnabled(gui::FormBase& dialog) {
    return ::IsWindowEnabled(testing::FindChild(dialog.Handle(), L"Button", "OK")) != FALSE;
}

// Gives each test a mail model with three stored contacts, the links through which the dialogs
// reach it, and a count of the contact changes. A test registers its steps with WhenFormRuns
// before it runs a dialog, since the run returns only when the dialog has closed.
class MailAddressDialogTest : public testing::ServiceWindowTest {
  protected:
    TestAreaContext area_{kestrelSettings()};
    void SetUp() override {
        ServiceWindowTest::SetUp();
        ann_ = mail::testing::Contact("Ann Lee", "ann@x.org");
        bob_ = mail::testing::Contact("Bob", "bob@x.org");
        bob_->LastSent = data::Time::Date(2024, 3, 5, 14, 7, 9);
        carl_ = mail::testing::Contact("Carl", "carl@x.org");
        ASSERT_TRUE(mail::InitMail(model_, {}, {bob_, ann_, carl_}, {.enabled = true}).empty());
        // The contacts are fetched again by address, so that the tests compare with the refs the
        // model itself hands out.
        ann_ = model_.contacts.Find("ann@x.org");
        bob_ = model_.contacts.Find("bob@x.org");
        carl_ = model_.contacts.Find("carl@x.org");
        // The links point at model_ and at this fixture, so both have to outlive every dialog run
        // with them.
        links_ = {.model = &model_,
                  .labelChoices = [] { return std::vector<std::string>{"1# Friend"}; },
                  .contactsChanged = [this] { ++contactsChanged_; }};
    }

    mail::MailModel model_;
    MailContactLinks links_;
    mail::ContactRef ann_, bob_, carl_;
    int contactsChanged_ = 0;
};

// Ann is sender and recipient, so two contacts fill three rows. Deleting row 0 takes away only her
// "From" row, and OK then stays open for want of a sender. After Cancel `who` still has her as the
// sender, because the table worked on a copy.
TEST_F(MailAddressDialogTest, AContactBothFromAndToHasTwoRowsAndDeletingFromClearsOnlyFrom) {
    mail::MailWho who{.From = ann_, .To = {ann_, bob_}};
    WhenFormRuns("MailWhoDialog", [&](gui::FormBase& dialog) {
        EXPECT_EQ(dialog.Title(), "who from/to  (Mail contacts)");
        EXPECT_EQ(AddressTableRows(dialog),
                  (std::vector<std::string>{"From Ann Lee", "To Ann Lee", "To Bob"}));
        SelectAddressRow(dialog, 0);
        // The removal asks for confirmation, so the Yes is queued before the key is sent.
        asker_->Push(true);
        PressKeyUp(dialog, VK_DELETE);
        EXPECT_EQ(AddressTableRows(dialog), (std::vector<std::string>{"To Ann Lee", "To Bob"}));
        // Without a sender OK says so and stays.
        testing::ClickButton(dialog, "OK");
        PumpFor(20);
        EXPECT_EQ(asker_->Asked(),
                  (std::vector<std::string>{"Confirm: Remove: Ann Lee", "Note: ![From] missing"}));
        testing::ClickButton(dialog, "Cancel");
    });
    const data::Result<int> ran = RunMailAddressDialog(area_.Context(), who, false, links_);
    ASSERT_TRUE(ran);
    EXPECT_EQ(*ran, gui::DlgCmdCancel);
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_EQ(who.From, ann_);
    EXPECT_EQ(who.To, (mail::MailContacts{ann_, bob_}));
}

// Row 1 is Bob, the only recipient, so OK is refused once he is deleted. With Carl added as BCC
// the same OK succeeds while To stays empty: a BCC alone counts as a recipient.
TEST_F(MailAddressDialogTest, OKNeedsARecipientAndTakesABccAlone) {
    mail::MailWho who{.From = ann_, .To = {bob_}};
    WhenFormRuns("MailWhoDialog", [&](gui::FormBase& dialog) {
        SelectAddressRow(dialog, 1);
        asker_->Push(true);
        PressKeyUp(dialog, VK_DELETE);
        testing::ClickButton(dialog, "OK");
        PumpFor(20);
        EXPECT_EQ(asker_->Asked().back(), "Note: ![To] missing");
        // "To" opens the finder offering the recipient usages: Carl as BCC.
        WhenFormRuns("FindMailContactDialog", [](gui::FormBase& finder) {
            EXPECT_EQ(finder.Title(), "Find MailContact");
            HWND usage = testing::FindChildOfClass(finder.Handle(), L"ComboBox");
            // Three recipient usages are on offer, and index 2 is BCC, as the row "BCC Carl"
            // confirms after the finder has closed.
            EXPECT_EQ(::SendMessageW(usage, CB_GETCOUNT, 0, 0), 3);
            ::SendMessageW(usage, CB_SETCURSEL, 2, 0);
            testing::TypeText(testing::FindChildOfClass(finder.Handle(), L"Edit"),
                              "Carl <carl@x.org>");
            testing::ClickButton(finder, "OK");
        });
        // The finder's step is registered before this click opens it, and the new row is expected
        // as soon as the click returns.
        testing::ClickButton(dialog, "To");
        EXPECT_EQ(AddressTableRows(dialog), (std::vector<std::string>{"From Ann Lee", "BCC Carl"}));
        testing::ClickButton(dialog, "OK");
    });
    const data::Result<int> ran = RunMailAddressDialog(area_.Context(), who, false, links_);
    ASSERT_TRUE(ran);
    EXPECT_EQ(*ran, gui::DlgCmdOK);
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_TRUE(who.To.empty());
    EXPECT_EQ(who.BCC, mail::MailContacts{carl_});
}

// The button is already disabled when the step runs, so the dialog is left with Cancel.
TEST_F(MailAddressDialogTest, ReadOnlyDisablesOK) {
    mail::MailWho who{.From = ann_, .To = {bob_}};
    WhenFormRuns("MailWhoDialog", [&](gui::FormBase& dialog) {
        EXPECT_FALSE(OkEnabled(dialog));
        testing::ClickButton(dialog, "Cancel");
    });
    ASSERT_TRUE(RunMailAddressDialog(area_.Context(), who, true, links_));
    EXPECT_TRUE(testing::AllStepsRan());
}

TEST_F(MailAddressDialogTest, NewInTheFinderMakesAContactFromTheTypedText) {
    struct Case {
        std::string typed, name, email;
    };
    const Case cases[] = {{"john.doe@y.org", "john doe", "john.doe@y.org"},
                          {"Dora Lee <dora@x.org>", "Dora Lee", "dora@x.org"}};
    for (const Case& c : cases) {
        WhenFormRuns("FindMailContactDialog", [&](gui::FormBase& finder) {
            testing::TypeText(testing::FindChildOfClass(finder.Handle(), L"Edit"), c.typed);
            // Registered inside the finder's step, ahead of the click on "New" that opens the
            // contact dialog.
            WhenFormRuns("MailContactDialog", [&](gui::FormBase& contact) {
                EXPECT_EQ(contact.Title(), "New MailContact");
                HWND edit = testing::FindChildOfClass(contact.Handle(), L"Edit");
                wchar_t name[64] = {};
                ::GetWindowTextW(edit, name, 64);
                // Widening character by character is enough here because the names in the cases
                // are plain ASCII.
                EXPECT_EQ(std::wstring(name), std::wstring(c.name.begin(), c.name.end()));
                testing::ClickButton(contact, "OK");
            });
            testing::ClickButton(finder, "New");
        });
        std::string usage = "To";
        const data::Result<mail::ContactRef> found =
            RunMailContactFinder(area_.Context(), "", usage, mail::ReceiveUsages(), links_);
        ASSERT_TRUE(found);
        ASSERT_NE(*found, nullptr) << c.typed;
        EXPECT_EQ((*found)->Name, c.name);
        EXPECT_EQ((*found)->Email, c.email);
        EXPECT_EQ(usage, "To");
        EXPECT_EQ(model_.contacts.Find(c.email), *found);
    }
    EXPECT_TRUE(testing::AllStepsRan());
    // The three contacts of SetUp and one new one for each of the two cases make five, and each
    // new one reported a change once.
    EXPECT_EQ(model_.storedContacts.Size(), 5u);
    EXPECT_EQ(contactsChanged_, 2);
}

// Cancelling is a success with a null contact and not an error, so a caller has to check for both.
TEST_F(MailAddressDialogTest, ACancelledFinderLeavesTheUsageAlone) {
    WhenFormRuns("FindMailContactDialog", [](gui::FormBase& finder) {
        HWND usage = testing::FindChildOfClass(finder.Handle(), L"ComboBox");
        EXPECT_EQ(::SendMessageW(usage, CB_GETCURSEL, 0, 0), 1);  // "Sender" proposed
        testing::ClickButton(finder, "Cancel");
    });
    std::string usage = "Sender";
    const data::Result<mail::ContactRef> found =
        RunMailContactFinder(area_.Context(), "Ann", usage, mail::SendUsages(), links_);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, nullptr);
    EXPECT_EQ(usage, "Sender");
    EXPECT_TRUE(testing::AllStepsRan());
}

// Made for looking at the dialog by eye and skipped unless Looking() is true. The header has a
// reply-to and a CC as well, so the table shows more usages than From and To.
TEST_F(MailAddressDialogTest, MailAddressDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    carl_->Junk = true;
    mail::MailWho who{.From = ann_, .ReplyTo = bob_, .To = {ann_, bob_}, .CC = {carl_}};
    WhenFormRuns("MailWhoDialog", [](gui::FormBase& dialog) {
        gui::testing::KeepUpForLooking();
        testing::ClickButton(dialog, "Cancel");
    });
    (void)RunMailAddressDialog(area_.Context(), who, false, links_);
}

TEST_F(MailAddressDialogTest, MailContactFinderShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    WhenFormRuns("FindMailContactDialog", [](gui::FormBase& finder) {
        const std::vector<gui::ComboBox*> boxes = gui::testing::All<gui::ComboBox>(finder);
        // The drop-down opened below is that of the second combo box, so the count is checked
        // before the index is used.
        ASSERT_EQ(boxes.size(), 2u);
        PumpFor(100);
        ::SendMessageW(boxes[1]->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
        PumpFor(100);
        gui::testing::KeepUpForLooking();
        testing::ClickButton(finder, "Cancel");
    });
    std::string usage = "To";
    (void)RunMailContactFinder(area_.Context(), "", usage, mail::ReceiveUsages(), links_);
}

}  // namespace
}  // namespace kestrel
