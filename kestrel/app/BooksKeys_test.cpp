// The books' keys in the main window and the folder tree, and the bookings pane that follows the
// current folder once it has settled.
#include "kestrel/app/BooksKeys.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/Path.h"
#include "gui/core/testing_test.h"
#include "gui/core/widgetlayout.h"
#include "gui/itemviews/treeview.h"
#include "kestrel/app/BooksOnDisk_test.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/ProgramServices.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/books/core/BooksPaneMonitor.h"
#include "kestrel/books/core/PeriodMaintenance.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {
namespace {

// The first tree view within the widget, or null.
gui::TreeView* BooksKeysTree(gui::WidgetBase* widget) {
    if (auto* tree = dynamic_cast<gui::TreeView*>(widget)) return tree;
    if (auto* container = dynamic_cast<gui::ContainerBase*>(widget)) {
        for (gui::WidgetBase* child : container->Children()->Items()) {
            if (gui::TreeView* tree = BooksKeysTree(child)) return tree;
        }
    }
    return nullptr;
}

// "O" released in the window with Ctrl and Alt held, and Shift when asked, in the thread's
// keyboard state. GUI thread.
void ReleaseO(HWND window, bool shift) {
    BYTE before[256], held[256];
    ::GetKeyboardState(before);
    ::GetKeyboardState(held);
    held[VK_CONTROL] = held[VK_MENU] = 0x80;
    held[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(held);
    ::SendMessageW(window, WM_KEYUP, 'O', 0);
    ::SetKeyboardState(before);
}

// Whether the bookings pane shows. GUI thread.
bool BooksKeysPaneShown(const MainWindowParts& window) {
    gui::WidgetBase* pane = window.com[2];
    return pane && gui::OwnVisible(*pane);
}

// Waits, on a test's task, until the bookings pane shows or hides as asked (10 s at most); whether
// it shows then.
bool WaitForBooksPane(TestProgram& program, bool shown) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool now = !shown;
    while (now != shown && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Handed back as the action's result.
        now = OnGui([&] { return BooksKeysPaneShown(program.context.window); }).value_or(!shown);
    }
    return now;
}

// The side panes on and the bookings pane hidden outside books while a test runs; the settings
// as they were afterwards.
class PanesShownOutsideBooksHidden {
  public:
    PanesShownOutsideBooksHidden() {
        settings_.Exclusive([&] {
            hideBefore_ = std::exchange(settings_.Visual.HideBookingTable, true);
            navBefore_ = std::exchange(settings_.ViewNav, true);
        });
    }
    ~PanesShownOutsideBooksHidden() {
        settings_.Exclusive([&] {
            settings_.Visual.HideBookingTable = hideBefore_;
            settings_.ViewNav = navBefore_;
        });
    }
    PanesShownOutsideBooksHidden(const PanesShownOutsideBooksHidden&) = delete;
    PanesShownOutsideBooksHidden& operator=(const PanesShownOutsideBooksHidden&) = delete;

  private:
    KestrelSettings& settings_ = kestrelSettings();
    bool hideBefore_ = false, navBefore_ = false;
};

// Ctrl+Alt+Shift+O released in the main window opens the maintenance menu, and in the folder tree
// too, where "Lock periods" locks every period on the Periods tab; Ctrl+Alt+O does nothing. The
// status line names the company and the period. A folder outside books hides the bookings pane
// once it has stayed current for the pane's count of ticks, not at once (ticks of 10 ms here, the
// program's 100 ms: the same count).
TEST(BooksKeys, TheMaintenanceChordLocksThePeriodsAndAFolderOutsideBooksHidesThePaneLater) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Shop/2024/Q1/Mar");
    temp.MakeDirs("elsewhere");
    const std::string shop = temp / "Shop";
    const std::string march = data::JoinPath(shop, "2024", "Q1", "Mar");
    auto books = BooksOnDisk(shop, "Shop", {"2024", "2024 Q1", "2024 Q1 Mar"}, {});
    ASSERT_NE(books, nullptr);
    books->MarkUnchanged();
    auto asker = std::make_shared<ScriptedAsker>();
    asker->Push(Selection{});  // the main window's menu, cancelled
    asker->Push(Selection{kLockPeriods, 0});
    asker->Push(true);
    asker->Push(Selection{});
    ScopedAsker scopedAsker(asker);
    const PanesShownOutsideBooksHidden panesShown;
    struct Seen {
        bool paneInBooks = false, treeFound = false, paneAtOnce = false, paneLater = true;
        std::string status;
        std::vector<std::string> askedByCtrlAlt, askedByMainWindow;
        int tab = -1;
        std::chrono::milliseconds hiddenAfter{0};
    } seen;
    TestProgram program;
    program.context.booksPaneTick = std::chrono::milliseconds(10);
    const auto waitForPane = [&program](bool shown) { return WaitForBooksPane(program, shown); };
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            (void)program.context.window.mainTabs->SetCurrentIndex(kTabBalance);
            GotoDir(program.context.current, march);
        });
        seen.paneInBooks = waitForPane(true);
        OnGui([&] {
            seen.status = program.context.window.statusBar->Text();
            HWND main = program.context.window.mainWindow->Handle();
            ReleaseO(main, false);
            seen.askedByCtrlAlt = asker->Asked();
            ReleaseO(main, true);
            seen.askedByMainWindow = asker->Asked();
            gui::TreeView* tree = BooksKeysTree(program.context.window.com[0]);
            seen.treeFound = tree != nullptr;
            if (tree) ReleaseO(tree->Handle(), true);
            seen.tab = program.context.window.mainTabs->CurrentIndex();
        });
        const auto left = std::chrono::steady_clock::now();
        OnGui([&] {
            GotoDir(program.context.current, temp / "elsewhere");
            seen.paneAtOnce = BooksKeysPaneShown(program.context.window);
        });
        seen.paneLater = waitForPane(false);
        seen.hiddenAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - left);
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    EXPECT_TRUE(seen.paneInBooks);
    EXPECT_TRUE(seen.status.starts_with("PERIOD # Shop 2024 Q1 Mar")) << seen.status;
    EXPECT_TRUE(seen.askedByCtrlAlt.empty());
    EXPECT_EQ(seen.askedByMainWindow,
              std::vector<std::string>{"Select: Unlock dangerous function"});
    EXPECT_TRUE(seen.treeFound);
    EXPECT_EQ(asker->Asked(), (std::vector<std::string>{
                                  "Select: Unlock dangerous function",
                                  "Select: Unlock dangerous function",
                                  "Confirm: Danger:Lock periods",
                                  "Note: Done:Lock periods",
                                  "Select: Unlock dangerous function",
                              }));
    for (const char* period : {"2024", "2024 Q1", "2024 Q1 Mar"})
        EXPECT_TRUE(books->PeriodIsLocked(period)) << period;
    EXPECT_TRUE(books->IsChanged());
    EXPECT_EQ(seen.tab, kTabPeriods);
    // Shown at once, hidden once the folder stayed current for nine ticks (eight whole ones at
    // least, as the first may be under way).
    EXPECT_TRUE(seen.paneAtOnce);
    EXPECT_FALSE(seen.paneLater);
    EXPECT_GE(seen.hiddenAfter,
              (BooksFolderWatch::kSettledTicks - 1) * program.context.booksPaneTick);
    // The locked books go with their folder: no later test's save is to reach them.
    AccountRegistry().Remove(AccountDatabaseKey(BooksFolderByName(shop, false)));
}

// Books made with the wizard in the current folder are recognised at once, without a walk away
// and back: the bookings pane shows (the folder had settled outside books before), the panes are
// named after the books, Insert reaches them, and the new month's folder is Balance's period.
// They were shown only after a restart before.
TEST(BooksKeys, BooksMadeInTheCurrentFolderAreRecognisedAtOnce) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Old/2023");
    temp.MakeDirs("Shop");
    const std::string old = temp / "Old";
    const std::string shop = temp / "Shop";
    auto oldBooks = BooksOnDisk(old, "Old", {"2023"}, {});
    ASSERT_NE(oldBooks, nullptr);
    auto asker = std::make_shared<ScriptedAsker>();
    asker->Push(true);
    asker->Push(Selection{"per month", 3});
    asker->Push(Selection{"2024", 0});
    asker->Push(Selection{"Jan", 0});
    ScopedAsker scopedAsker(asker);
    const PanesShownOutsideBooksHidden panesShown;
    struct Seen {
        bool paneInOld = false, paneHiddenInShop = false, paneAfterMade = false, insert = false;
        std::string dirs, files, status;
    } seen;
    TestProgram program;
    program.context.booksPaneTick = std::chrono::milliseconds(10);
    const auto waitForPane = [&program](bool shown) { return WaitForBooksPane(program, shown); };
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            (void)program.context.window.mainTabs->SetCurrentIndex(kTabBalance);
            GotoDir(program.context.current, data::JoinPath(old, "2023"));
        });
        seen.paneInOld = waitForPane(true);
        OnGui([&] { GotoDir(program.context.current, shop); });
        seen.paneHiddenInShop = !waitForPane(false);
        OnGui([&] { program.context.paneBooks.CreateBooks(BooksFolderByName(shop, false)); });
        seen.paneAfterMade = waitForPane(true);
        OnGui([&] {
            seen.dirs = program.context.window.dirsLabel->Text();
            seen.files = program.context.window.filesLabel->Text();
            seen.insert = program.context.paneBooks.HasBooks();
            GotoDir(program.context.current, data::JoinPath(shop, "2024", "Q1", "Jan"));
        });
        OnGui([&] { seen.status = program.context.window.statusBar->Text(); });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    EXPECT_TRUE(seen.paneInOld);
    EXPECT_TRUE(seen.paneHiddenInShop);
    EXPECT_EQ(asker->Unexpected(), 0);
    EXPECT_TRUE(seen.paneAfterMade);
    EXPECT_EQ(seen.dirs, "Periods # Shop");
    EXPECT_TRUE(seen.files.starts_with("Documents #")) << seen.files;
    EXPECT_TRUE(seen.insert);
    EXPECT_TRUE(seen.status.starts_with("PERIOD # Shop 2024 Q1 Jan")) << seen.status;
    for (const std::string& folder : {old, shop})
        AccountRegistry().Remove(AccountDatabaseKey(BooksFolderByName(folder, false)));
}

// Look only: the maintenance menu over the main window in a month of books.
TEST(BooksKeys, PeriodMaintenanceShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Shop/2024/Q1/Mar");
    const std::string shop = temp / "Shop";
    auto books = BooksOnDisk(shop, "Shop", {"2024", "2024 Q1", "2024 Q1 Mar"}, {});
    ASSERT_NE(books, nullptr);
    InstallProgramQuestions();
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] { settings.ViewNav = true; });
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] { GotoDir(program.context.current, data::JoinPath(shop, "2024", "Q1", "Mar")); });
        std::this_thread::sleep_for(std::chrono::seconds(2));
        GUA([&program] { ReleaseO(program.context.window.mainWindow->Handle(), true); });
        std::this_thread::sleep_for(std::chrono::seconds(gui::testing::ShowSeconds()));
        // The menu is the window in front; cancelling it ends the menu.
        ::PostMessageW(::GetForegroundWindow(), WM_CLOSE, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    AccountRegistry().Remove(AccountDatabaseKey(BooksFolderByName(shop, false)));
}

}  // namespace
}  // namespace kestrel
