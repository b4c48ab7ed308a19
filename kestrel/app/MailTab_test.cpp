// The Email tab in the running main window over a mail model of the test's own: a mail's folder on
// disk made current while the tab shows chooses that mail, and the status line names the chosen
// folder with its count.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Utf.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/mail/MailScreen.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/contact_test.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {
namespace {

// Repeats the look on the GUI thread until it says yes or ten seconds passed.
bool OnGuiWithin10s(const std::function<bool()>& look) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (OnGui(look).value_or(false)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(MailTab, AMailsFolderMadeCurrentChoosesTheMailAndTheStatusNamesItsFolder) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("mails");
    mail::MailModel model;
    mail::MailProvider& account =
        model.AddProvider(mail::MailAccount{.Name = "Work", .MailsDirName = temp / "mails"});
    mail::MailMap* inbox = account.MapByName("INBOX");
    inbox->Mailbox = "INBOX";
    inbox->Count.Messages = 4;
    std::vector<mail::MailRef> mails;
    std::vector<std::string> dirs;
    for (int n = 1; n <= 2; ++n) {
        auto mail = std::make_shared<mail::Mail>();
        mail->UID = mail->SEQ = static_cast<std::uint32_t>(n);
        mail->Subject = "Offer " + std::to_string(n);
        mail->Date = data::Time::Date(2024, 3, 5, 14, 7, n);
        mail->Who.From = mail::testing::Contact("Ann", "ann@club.be");
        mail->SetFolder(inbox);
        (void)account.Store(mail);
        mails.push_back(mail);
        dirs.push_back(mail::MailDirName(*mail));
        std::filesystem::create_directories(std::filesystem::path(data::Wide(dirs.back())));
        ASSERT_TRUE(data::DirExists(dirs.back())) << dirs.back();
    }

    bool builtWhileHidden = true;
    mail::MailRef caughtUp, followed;
    std::string caughtUpFolder;
    mail::MailMap* chosenFolder = nullptr;
    std::string statusLine;
    TestProgram program;
    const auto shownMail = [&program] {
        auto screen = program.context.window.mailScreen.lock();
        return screen ? screen->Mail() : nullptr;
    };
    program.context.mail = &model;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            GotoDir(program.context.current, dirs[1]);
            builtWhileHidden = !program.context.window.mailScreen.expired();
            (void)program.context.window.mainTabs->SetCurrentIndex(kTabEmail);
        });
        // Shown, the tab catches up with the current folder.
        (void)OnGuiWithin10s([&] { return shownMail() == mails[1]; });
        OnGui([&] {
            caughtUp = shownMail();
            if (auto screen = program.context.window.mailScreen.lock(); screen && screen->Folder())
                caughtUpFolder =
                    screen->Folder()->Name + " at " + program.context.current.Folder.Get();
            GotoDir(program.context.current, dirs[0]);
        });
        // While shown, it follows.
        (void)OnGuiWithin10s([&] { return shownMail() == mails[0]; });
        OnGui([&] {
            followed = shownMail();
            if (auto screen = program.context.window.mailScreen.lock())
                chosenFolder = screen->Folder();
            statusLine = program.context.window.statusBar->Text();
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    EXPECT_FALSE(builtWhileHidden);
    EXPECT_EQ(caughtUp, mails[1]) << "in folder " << caughtUpFolder << " for " << dirs[1];
    EXPECT_EQ(followed, mails[0]);
    EXPECT_EQ(chosenFolder, inbox);
    // Two mails listed of the server's four.
    EXPECT_EQ(statusLine, "EMAIL # Work INBOX [2/4]");
}

// Regression: the books' create command asked nobody whether a folder held mail, and made books
// in an account's mails folder.
TEST(MailTab, NoBooksAreMadeInTheMailEnginesFolders) {
    data::testing_support::TempFolder temp;
    const std::string mails = temp / "mails";
    const std::string correspondent = data::JoinPath(mails, "Ann");
    std::filesystem::create_directories(std::filesystem::path(data::Wide(correspondent)));
    mail::MailModel model;
    (void)model.AddProvider(mail::MailAccount{.Name = "Work", .MailsDirName = mails});
    auto asker = std::make_shared<ScriptedAsker>();
    const ScopedAsker scoped(asker);
    ProgramPaneBooks books(&model);
    for (const std::string& folder : {mails, correspondent}) {
        books.CreateBooks(BooksFolderByName(folder, false));
        ASSERT_FALSE(asker->Asked().empty()) << folder;
        EXPECT_EQ(asker->Asked().back(), "Note: !Can not account documents in Mail directory");
    }
    EXPECT_EQ(asker->Asked().size(), 2u);
    // Without the mail engine the same folder goes on to the question, answered no.
    asker->Push(false);
    ProgramPaneBooks(nullptr).CreateBooks(BooksFolderByName(correspondent, false));
    ASSERT_EQ(asker->Asked().size(), 3u);
    EXPECT_TRUE(asker->Asked().back().starts_with("Confirm: Create new accounting database"));
}

// GotoTab keeps the Email tab for a mail's folder and the Contacts tab for a correspondent's
// folder directly in an account's mails folder; elsewhere the first candidate, View, comes.
TEST(MailTab, GotoTabKeepsEmailForAMailsFolderAndContactsForACorrespondentsFolder) {
    data::testing_support::TempFolder temp;
    const std::string mails = temp / "mails";
    const std::string correspondent = data::JoinPath(mails, "Ann");
    const std::string mailFolder = data::JoinPath(correspondent, "2024-03-05 14.07.09 Offer");
    std::filesystem::create_directories(std::filesystem::path(data::Wide(mailFolder)));
    mail::MailModel model;
    (void)model.AddProvider(mail::MailAccount{.Name = "Work", .MailsDirName = mails});
    struct Case {
        int current;
        std::string dir;
        int shown;
    };
    const std::vector<Case> cases{
        {kTabEmail, mailFolder, kTabEmail},
        {kTabEmail, correspondent, kTabView},
        {kTabContacts, correspondent, kTabContacts},
        {kTabContacts, mailFolder, kTabView},
        {kTabEmail, mails, kTabView},
    };
    std::vector<int> shown;
    TestProgram program;
    program.context.mail = &model;
    std::thread task([&] {
        while (!ProgramPoster()->IsOpen()) {
            std::this_thread::yield();
        }
        for (const Case& c : cases) {
            OnGui([&] { GotoDir(program.context.current, c.dir); });
            (void)OnGuiWithin10s(
                [&] { return data::PathEqualID(program.context.current.Folder.Get(), c.dir); });
            OnGui([&] {
                (void)program.context.window.mainTabs->SetCurrentIndex(c.current);
                GotoTab(program.context.window, program.context.current, {kTabView, c.current});
                shown.push_back(program.context.window.mainTabs->CurrentIndex());
            });
        }
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    ASSERT_EQ(shown.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(shown[i], cases[i].shown) << cases[i].dir;
}

}  // namespace
}  // namespace kestrel
