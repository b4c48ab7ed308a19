// The Contacts tab's "Email" page in the running main window: a mail model of the test's own with
// an account whose mails folder holds a correspondent folder, the page chosen as a user chooses
// it, and the program's current folder, its node in the folder tree and the status line read back;
// shown, the tab counts the mails the listings brought.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "data/DirTestFolder.h"
#include "data/Path.h"
#include "data/Time.h"
#include "gui/itemviews/tableview.h"
#include "gui/itemviews/treeview.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/FindWidget_test.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/files/DirTreeView.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/mail/MailContactScreen.h"
#include "kestrel/mail/core/MailStartup.h"
#include "kestrel/mail/core/contact_test.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {
namespace {

TEST(MailContactsTab, ChoosingAContactMakesItsCorrespondentFolderCurrentOpensItAndCountsIt) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("mails/Smith/2024-03-05 14.07.09 Offer");
    temp.MakeDirs("elsewhere");
    const std::string mails = temp / "mails";
    const std::string smith = data::JoinPath(mails, "Smith");
    const std::string offer = data::JoinPath(smith, "2024-03-05 14.07.09 Offer");
    mail::MailModel model;
    mail::MailAccount account{.Name = "Work"};
    account.MailsDirName = mails;
    ASSERT_TRUE(mail::InitMail(model, {account},
                               {mail::testing::Contact("Ann", "ann@x.org"),
                                mail::testing::Contact("Smith", "js@x.org")},
                               {.enabled = true})
                    .empty());

    // A listing brought a mail from Smith since the last count: the tab counts it once shown.
    mail::MailProvider& work = *model.Providers().front();
    mail::MailMap* inbox = work.MapByName("INBOX");
    auto offer1 = std::make_shared<mail::Mail>();
    offer1->UID = offer1->SEQ = 1;
    offer1->Subject = "Offer";
    offer1->Date = data::Time::Date(2024, 3, 5, 14, 7, 9);
    offer1->Who.From = model.contacts.Find("js@x.org");
    ASSERT_TRUE(offer1->Who.From);
    offer1->SetFolder(inbox);
    inbox->mails.Add(offer1);
    model.contactCountRequested = true;

    std::string chosenDir, statusLine, contactOfOffer;
    bool chosenOpened = false;
    // The folder tree, which the choice opens, shows with the panes.
    const PanesShown panes;
    TestProgram program;
    program.context.mail = &model;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            GotoDir(program.context.current, temp / "elsewhere");
            (void)program.context.window.mainTabs->SetCurrentIndex(kTabContacts);
            (void)program.context.window.contactTabs->SetCurrentIndex(1);
            if (auto screen = program.context.window.mailContacts.lock())
                (void)screen->View()->SetCurrentIndex(1);  // Smith, after Ann
        });
        // The navigation reaches the folder on the GUI thread, and then opens its node in the
        // tree, which shows the mail folder within.
        const auto smithOpened = [&] {
            auto* tree = FindNamed<gui::TreeView>(program.context.window.com[0], "DirTreeView");
            auto* model = tree ? dynamic_cast<DirTreeModel*>(tree->Model().get()) : nullptr;
            data::Dir* dir = FileTree().GetByName(smith);
            auto* current = tree ? dynamic_cast<DirNode*>(tree->CurrentItem()) : nullptr;
            return model && dir && current && current->Dir() == dir &&
                   tree->Expanded(model->Node(dir));
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            const bool there = *OnGui(
                [&] { return data::PathEqualID(program.context.current.Folder.Get(), smith); });
            if (there && *OnGui(smithOpened)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        OnGui([&] {
            chosenDir = program.context.current.Folder.Get();
            chosenOpened = smithOpened();
            statusLine = program.context.window.statusBar->Text();
            // A mail folder made current chooses its correspondent's row.
            if (auto screen = program.context.window.mailContacts.lock()) {
                (void)screen->View()->SetCurrentIndex(0);
                GotoDir(program.context.current, offer);
            }
        });
        OnGui([&] {
            if (auto screen = program.context.window.mailContacts.lock())
                contactOfOffer = screen->Table()->At(screen->View()->CurrentIndex())->Name;
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    EXPECT_TRUE(data::PathEqualID(chosenDir, smith)) << chosenDir;
    EXPECT_TRUE(chosenOpened)
        << "the correspondent folder is not selected and expanded in the tree";
    EXPECT_EQ(statusLine, "CONTACTS # EMAIL [2]");
    EXPECT_EQ(contactOfOffer, "Smith");
    EXPECT_EQ(offer1->Who.From->Recv, 1);
    EXPECT_FALSE(model.contactCountRequested);
}

}  // namespace
}  // namespace kestrel
