// The Contacts tab's "Email" page over real windows: the stored contacts of a mail model of the
// test's own in a form of its own, the search typed into its field, the contact dialog driven as
// a user would drive it, and the program's navigation recorded.

#include "kestrel/mail/MailContactScreen.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/core/Current.h"
#include "kestrel/mail/MailContactDialog.h"
#include "kestrel/mail/core/MailStartup.h"
#include "kestrel/mail/core/contact_test.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/AreaContext_test.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {
namespace {

using testing::PumpFor;
using testing::PumpUntil;
using testing::WhenFormRuns;

// Posts to the toolkit's synchronise queue, which the pumps of the test run.
class ContactScreenPoster : public Poster {
  public:
    bool Post(std::function<void()> action) override {
        // Nothing runs at the moment of posting: the action waits until the test pumps, which lets
        // a test close the page between the post and its arrival.
        gui::Synchronize(std::move(action));
        return true;
    }
};

// The program's navigation as the page meets it: the folders gone to ("expanded " before one opened
// in the tree) and the status lines asked.
class ContactScreenNavigation final : public Navigation {
  public:
    void GotoDir(std::string_view path) override { dirs.emplace_back(path); }
    // The prefix tells this call from a plain GotoDir, so a test comparing `dirs` also checks
    // which of the two was used.
    void GotoDirExpanded(std::string_view path) override {
        dirs.push_back("expanded " + std::string(path));
    }
    void GotoFile(std::string_view) override {}
    void ShowTab(std::string_view) override {}
    void UpdateStatus() override { ++statusLines; }
    std::vector<std::string> dirs;
    int statusLines = 0;
};

// The dialog's edit windows in the order of its rows: Name, Email, then the label box's.
std::vector<HWND> ContactDialogEdits(gui::FormBase& dialog) {
    std::vector<HWND> edits;
    ::EnumChildWindows(
        dialog.Handle(),
        [](HWND child, LPARAM p) -> BOOL {
            // EnumChildWindows descends into nested children too, so the edit inside the label box
            // is found along with the dialog's own.
            if (testing::ClassOf(child) == "Edit")
                reinterpret_cast<std::vector<HWND>*>(p)->push_back(child);
            // FALSE would end the enumeration at the first child.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&edits));
    return edits;
}

// Each test gets a model with three contacts, chosen so that they differ in what the page looks
// at: Ann Lee has neither folder nor label, Smith has a folder, a label and received mails, and
// Spammer is junk.
class MailContactScreenTest : public testing::ServiceWindowTest {
  protected:
    TestAreaContext area_{kestrelSettings()};
    void SetUp() override {
        ServiceWindowTest::SetUp();
        // The screen posts its refresh through the program's poster; the old one is kept so that
        // TearDown can put it back.
        previousPoster_ = SetPoster(std::make_shared<ContactScreenPoster>());
        mail::MailAccount account{.Name = "Work"};
        account.MailsDirName = folder_ / "mails";
        // Creates the correspondent folder Smith and a mail folder inside it in one go. No other
        // contact gets a folder.
        std::filesystem::create_directories(folder_ / "mails/Smith/2024-03-05 14.07.09 Offer");
        auto spam = mail::testing::Contact("Spammer", "win@lottery.biz");
        spam->Junk = true;
        auto smith = mail::testing::Contact("Smith", "js@x.org");
        smith->Recv = 3;
        smith->Label = "2#Customer";
        smith->Since = data::Time::Date(2023, 11, 2, 9, 30, 0);
        smith->LastRecv = data::Time::Date(2024, 3, 5, 14, 7, 9);
        // InitMail's result must be empty, or the model is not fit for the tests.
        ASSERT_TRUE(
            mail::InitMail(model_, {account},
                           {mail::testing::Contact("Ann Lee", "ann@smithy.be"), smith, spam},
                           {.enabled = true})
                .empty());
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
    // The order matters: the form goes first, which disposes the screen, then the sleeping tasks
    // are joined, as they may still post, and only then does the poster change back.
    void TearDown() override {
        form_.Dispose();
        for (std::thread& task : tasks_)
            task.join();
        SetPoster(previousPoster_);
        ServiceWindowTest::TearDown();
    }

    // Builds the page into the fixture's form and shows it. The links refer to the fixture's
    // members, so a test can change `shown_` or `currentFolder_` afterwards and the page sees it.
    MailContactScreen& Show() {
        MailContactScreenLinks links{
            .model = &model_,
            .navigation = &navigation_,
            .folderChanged = &currentFolder_.Changed(),
            .spawn = [this](std::function<void()> task) { tasks_.emplace_back(std::move(task)); },
            .shown = [this] { return shown_; },
            .labels = [](std::string_view id) -> std::optional<mail::MailLabelColours> {
                // The colours are 0x00BBGGRR: 0xC04000 is blue C0, green 40 and red 00, which the
                // colour test expects as RGB(0x00, 0x40, 0xC0).
                if (id == "2")
                    return mail::MailLabelColours{.text = 0xFFFFFF, .background = 0xC04000};
                return std::nullopt;
            },
            .labelChoices =
                [] {
                    return std::vector<std::string>{"1# Friend", "2# Customer"};
                }};
        screen_ = &MailContactScreen::BuildInto(*form_.ClientComposite(), area_.Context(),
                                                std::move(links));
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 800, 300}));
        form_.Show();
        // Lets the messages from showing the window run before a test touches it.
        PumpFor(50);
        return *screen_;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int row = 0; row < screen_->RowCount(); ++row)
            names.push_back(screen_->Table()->At(row)->Name);
        return names;
    }
    // Looks the row up by name each time, since sorting, searching and inserting move the rows; -1
    // when the contact is not listed.
    int RowOf(std::string_view name) const {
        for (int row = 0; row < screen_->RowCount(); ++row)
            if (screen_->Table()->At(row)->Name == name) return row;
        return -1;
    }
    gui::CellStyle StyleOf(int row, int column) {
        gui::CellStyle style;
        // The style starts with no colours of its own, so a colour found afterwards came from the
        // styler.
        style.prepare(row, column, {}, nullptr);
        // Takes the model from the view and not from the screen, so the test covers what the view
        // really paints with.
        auto* styler = dynamic_cast<gui::CellStyler*>(screen_->View()->TableModel().get());
        if (styler) styler->StyleCell(style);
        return style;
    }

    // Declared before the form, so the model outlives the page that reads it.
    mail::MailModel model_;
    gui::FormBase form_;
    ContactScreenNavigation navigation_;
    Current<std::string> currentFolder_;
    // One thread for each task the search spawns; a joined thread must not be joined again, so a
    // test that joins them also clears the list.
    std::vector<std::thread> tasks_;
    bool shown_ = true;
    MailContactScreen* screen_ = nullptr;
    std::shared_ptr<Poster> previousPoster_;
};

// Five changes in quick succession must come to one refresh, no sooner than a second after the
// last of them; the matching is case-sensitive.
TEST_F(MailContactScreenTest, TheSearchRefreshesOnceASecondAfterTheLastOfFiveChanges) {
    MailContactScreen& screen = Show();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann Lee", "Smith", "Spammer"}));
    const auto start = std::chrono::steady_clock::now();
    for (std::string_view text : {"S", "Sm", "Smi", "smi", "Smi"})
        ASSERT_TRUE(screen.SearchField()->SetText(std::string(text)));
    const auto last = std::chrono::steady_clock::now();
    // Pumping is needed here, because the refresh is posted to the GUI thread and would otherwise
    // wait in the queue.
    ASSERT_TRUE(PumpUntil([&] { return screen.SearchRefreshes() > 0; }, 5000));
    EXPECT_GE(std::chrono::steady_clock::now() - last, std::chrono::milliseconds(1000));
    // Longer than the one-second wait, so a second refresh left over from the earlier changes
    // would show up in the count.
    PumpFor(1500);
    EXPECT_EQ(screen.SearchRefreshes(), 1);
    EXPECT_EQ(navigation_.statusLines, 1);
    // "Smi" is in Smith's name; Ann's address holds only "smi".
    EXPECT_EQ(Names(), (std::vector<std::string>{"Smith"}));
    EXPECT_EQ(screen.View()->CurrentIndex(), -1);
    // Makes sure that the typing itself took less than a second; a slower burst could rightly have
    // caused more than one refresh.
    EXPECT_LT(last - start, std::chrono::milliseconds(1000));

    ASSERT_TRUE(screen.SearchField()->SetText("smi"));
    ASSERT_TRUE(PumpUntil([&] { return screen.SearchRefreshes() == 2; }, 5000));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann Lee"}));
    ASSERT_TRUE(screen.SearchField()->SetText("nobody"));
    ASSERT_TRUE(PumpUntil([&] { return screen.SearchRefreshes() == 3; }, 5000));
    EXPECT_EQ(screen.RowCount(), 0);
}

// The refresh handed to the GUI thread before the page closed finds no screen when it comes.
TEST_F(MailContactScreenTest, ARefreshHandedOverBeforeThePageClosedDoesNothing) {
    MailContactScreen& screen = Show();
    // Watches the screen without owning it, to see that closing the form releases it.
    const std::weak_ptr<MailContactScreen> watched = screen.weak_from_this();
    ASSERT_TRUE(screen.SearchField()->SetText("Smi"));
    // The task sleeps its second and hands the refresh over; no pump has run it yet.
    for (std::thread& task : tasks_)
        task.join();
    // TearDown joins whatever is left in the list, and joining a finished thread twice throws.
    tasks_.clear();
    form_.Dispose();
    screen_ = nullptr;
    EXPECT_TRUE(watched.expired());
    // Runs the queued refresh now that its screen is gone; the unchanged count of status lines
    // shows that it did nothing.
    PumpFor(100);
    EXPECT_EQ(navigation_.statusLines, 0);
}

TEST_F(MailContactScreenTest, AJunkContactIsGreyAndALabelTakesItsColours) {
    Show();
    const int spam = RowOf("Spammer"), smith = RowOf("Smith");
    const gui::Color grey = gui::RGB(128, 128, 128);
    EXPECT_EQ(StyleOf(spam, 0).TextColor, grey);
    EXPECT_EQ(StyleOf(spam, 1).TextColor, grey);
    EXPECT_NE(StyleOf(smith, 0).TextColor, grey);
    // Column 6 is the received count: grey at none, the default colour for Smith's three.
    EXPECT_EQ(StyleOf(smith, 6).TextColor, gui::Color{});  // three received
    EXPECT_EQ(StyleOf(spam, 6).TextColor, grey);           // none received
    EXPECT_EQ(StyleOf(smith, 7).BackgroundColor, gui::RGB(0x00, 0x40, 0xC0));
    EXPECT_EQ(StyleOf(smith, 7).TextColor, gui::RGB(255, 255, 255));
}

// Covers both directions, from a row to its folder and from a folder to its row, and checks that
// the second never sets off the first.
TEST_F(MailContactScreenTest, ChoosingAContactGoesToItsCorrespondentFolderAndBack) {
    MailContactScreen& screen = Show();
    const std::string smithDir = folder_ / "mails/Smith";
    // No folder: nothing happens; the Contacts tab not shown: nothing either.
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("Ann Lee")));
    shown_ = false;
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("Smith")));
    EXPECT_TRUE(navigation_.dirs.empty());
    shown_ = true;
    // Smith is already current from the step with the tab hidden, and choosing the same row again
    // is no change, so the test moves to another row in between.
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("Spammer")));
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("Smith")));
    // The folder is opened in the tree too, so that its mail folders show.
    EXPECT_EQ(navigation_.dirs, (std::vector<std::string>{"expanded " + smithDir}));

    // A mail folder inside the correspondent folder chooses the contact, and goes nowhere.
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("Ann Lee")));
    screen.SelectContactByDir(folder_ / "mails/Smith/2024-03-05 14.07.09 Offer");
    EXPECT_EQ(screen.View()->CurrentIndex(), RowOf("Smith"));
    EXPECT_EQ(navigation_.dirs.size(), 1u);
    // The folder above the correspondent folders belongs to no contact, so the row stays where it
    // was.
    screen.SelectContactByDir(folder_ / "mails");
    EXPECT_EQ(screen.View()->CurrentIndex(), RowOf("Smith"));

    // The program's current folder is followed while the Contacts tab shows.
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("Ann Lee")));
    shown_ = false;
    // Setting the folder tells the page through its subscription; with the tab hidden the row must
    // not move.
    currentFolder_.Set(smithDir);
    EXPECT_EQ(screen.View()->CurrentIndex(), RowOf("Ann Lee"));
    shown_ = true;
    currentFolder_.Set(folder_ / "mails/Smith/2024-03-05 14.07.09 Offer");
    EXPECT_EQ(screen.View()->CurrentIndex(), RowOf("Smith"));
    // Still the one visit from the start: following the current folder must not navigate in turn.
    EXPECT_EQ(navigation_.dirs.size(), 1u);
}

TEST_F(MailContactScreenTest, InsertAndEditGoThroughTheDialogAndOnlyOKChangesAnything) {
    MailContactScreen& screen = Show();
    // The steps are set up before the call, because Insert returns only when its dialog has
    // closed.
    WhenFormRuns("MailContactDialog", [](gui::FormBase& dialog) {
        EXPECT_EQ(dialog.Title(), "New MailContact");
        testing::TypeText(testing::FindChildOfClass(dialog.Handle(), L"Edit"), "Zed");
        testing::ClickButton(dialog, "Cancel");
    });
    screen.Insert();
    // Cancel must leave the store at three, although a name had been typed.
    EXPECT_EQ(model_.storedContacts.Size(), 3u);

    WhenFormRuns("MailContactDialog", [](gui::FormBase& dialog) {
        const std::vector<HWND> edits = ContactDialogEdits(dialog);
        ASSERT_GE(edits.size(), 3u);
        testing::TypeText(edits[0], "Zed");
        testing::TypeText(edits[1], "zed@z.org");
        testing::TypeText(edits[2], "1# Friend");
        testing::ClickButton(dialog, "OK");
    });
    screen.Insert();
    // Without this check a dialog that never opened would leave the expectations inside the steps
    // unrun and unnoticed.
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann Lee", "Smith", "Spammer", "Zed"}));
    ASSERT_NE(model_.contacts.Find("zed@z.org"), nullptr);
    EXPECT_EQ(model_.contacts.Find("zed@z.org")->Label, "1# Friend");

    // Insert listed the rows again and left none current, so Edit needs the new contact chosen
    // first.
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("Zed")));
    WhenFormRuns("MailContactDialog", [](gui::FormBase& dialog) {
        EXPECT_EQ(dialog.Title(), "Edit MailContact");
        testing::TypeText(testing::FindChildOfClass(dialog.Handle(), L"Edit"), "Zed Zee");
        testing::ClickButton(dialog, "OK");
    });
    screen.Edit();
    EXPECT_EQ(screen.Table()->Text(RowOf("Zed Zee"), 1), "zed@z.org");
    // Reads the cell through the view's own model, so the new name is checked as the table shows
    // it.
    const data::Value shown = screen.View()->TableModel()->Value(RowOf("Zed Zee"), 0);
    ASSERT_NE(shown.If<std::string>(), nullptr);
    EXPECT_EQ(*shown.If<std::string>(), "Zed Zee");
}

TEST_F(MailContactScreenTest, DeleteAsksFirst) {
    MailContactScreen& screen = Show();
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("Spammer")));
    // The answer is queued ahead, since the question is asked and answered within Delete.
    asker_->Push(false);
    screen.Delete();
    EXPECT_EQ(screen.RowCount(), 3);
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("Spammer")));
    asker_->Push(true);
    // The second deletion goes by the key and not by the command, so both ways are covered.
    screen.KeyUp(VK_DELETE);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann Lee", "Smith"}));
    // The same question is recorded twice: once refused, with three rows left, and once agreed to.
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{"Confirm: Delete this mailContact: win@lottery.biz",
                                        "Confirm: Delete this mailContact: win@lottery.biz"}));
}

TEST_F(MailContactScreenTest, MailContactScreenShot) {
    // Meant for a person to look at: it keeps the window up and has nothing to check, so ordinary
    // runs skip it.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    MailContactScreen& screen = Show();
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("Ann Lee")));
    gui::testing::KeepUpForLooking();
}

TEST_F(MailContactScreenTest, MailContactDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    mail::MailContact contact{.Name = "Smith", .Email = "js@x.org", .Label = "2# Customer"};
    contact.Since = data::Time::Date(2023, 11, 2, 9, 30, 0);
    contact.LastRecv = data::Time::Date(2024, 3, 5, 14, 7, 9);
    contact.Protect = true;
    WhenFormRuns("MailContactDialog", [](gui::FormBase& dialog) {
        gui::testing::KeepUpForLooking();
        testing::ClickButton(dialog, "Cancel");
    });
    (void)RunMailContactDialog(area_.Context(), contact, "Edit", {"1# Friend", "2# Customer"});
}

}  // namespace
}  // namespace kestrel
