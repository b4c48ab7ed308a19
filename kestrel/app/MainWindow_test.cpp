#include "kestrel/app/MainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/Error.h"
#include "data/File.h"
#include "gui/core/testing_test.h"
#include "kestrel/app/AreaHooks.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/EditWindow.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/DirTreeView.h"
#include "kestrel/files/FileTableModel.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {
namespace {

std::vector<std::string> TabTitles(gui::TabWidget& tabs) {
    std::vector<std::string> titles;
    for (gui::TabPage* page : tabs.Pages()->Items()) {
        titles.push_back(page->Title());
    }
    return titles;
}

gui::Menu& SubMenu(gui::Menu& menu, const std::string& text) {
    for (const auto& action : menu.Actions()->Items()) {
        if (action->Text() == text && action->Menu()) {
            return *action->Menu();
        }
    }
    ADD_FAILURE() << "no menu " << text;
    return menu;
}

int Entries(gui::Menu& menu) {
    return menu.Actions()->Len();
}

// A key pressed in the main window, with Ctrl held in the thread's keyboard state or not.
void Key(int key, bool control) {
    BYTE state[256];
    ::GetKeyboardState(state);
    const BYTE before = state[VK_CONTROL];
    state[VK_CONTROL] = control ? 0x80 : 0;
    ::SetKeyboardState(state);
    Handles().statusBar->SendMessage(WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    state[VK_CONTROL] = before;
    ::SetKeyboardState(state);
}

// The widget of type W named `name` within `widget`, or null.
template <typename W>
W* FindNamed(gui::WidgetBase* widget, const std::string& name) {
    if (!widget) {
        return nullptr;
    }
    if (auto* found = dynamic_cast<W*>(widget); found && widget->Name() == name) {
        return found;
    }
    if (auto* container = dynamic_cast<gui::ContainerBase*>(widget)) {
        for (gui::WidgetBase* child : container->Children()->Items()) {
            if (W* found = FindNamed<W>(child, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The real main window, built, shown and run once for the whole program of tests.
TEST(MainWindow, OpensWithItsTabsMenusAndKeysAndClosesItsPosts) {
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] {
        settings.ViewSettings = false;
        settings.ViewNav = true;
        settings.Favorite.Dir = {"", "", "", ""};
    });
    auto asker = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker(asker);
    std::atomic<int> saves{0};
    Hooks().SaveAccounts = [&] { ++saves; };

    std::vector<std::string> builtTitles, checkedTitles, settingsTitles;
    std::string title;
    gui::Size size;
    int bar = 0, file = 0, view = 0, about = 0, importExport = 0, tabAfterToggle = -1;
    bool navBefore = false, navAfter = false;
    std::string dirAfterF6 = "unset";
    ProgramState stateWhileRunning = ProgramState::Starting;
    std::atomic<bool> lateGuiReturned{false};

    std::thread task([&] {
        // Open once this run's window has been built (an earlier run's window may exist).
        while (!ProgramPoster()->IsOpen()) {
            std::this_thread::yield();
        }
        GUI([&] {
            MainWindowWidgets& h = Handles();
            stateWhileRunning = PsMain();
            title = h.mainWindow->Title();
            size = h.mainWindow->SizePixels();
            checkedTitles = TabTitles(*h.mainTabs);
            gui::Menu& menu = *h.mainWindow->Menu();
            bar = Entries(menu);
            file = Entries(SubMenu(menu, "&File"));
            view = Entries(SubMenu(menu, "&View"));
            about = Entries(SubMenu(menu, "&About"));
            importExport = Entries(SubMenu(SubMenu(menu, "&File"), "&Import/Export"));

            Key('S', true);  // "Save DB changes", not File ▸ "&Save"
            navBefore = kestrelSettings().ViewNav;
            Key('N', true);  // the panes, not Edit ▸ "Navigate"
            navAfter = kestrelSettings().ViewNav;
            Key('O', true);     // File ▸ "&Open": its feature is still to come
            Key(VK_F6, false);  // a blank favourite: its entry is hidden
            dirAfterF6 = DataDirPath();

            ToggleView(ViewToggle::Settings);
            settingsTitles = TabTitles(*h.mainTabs);
            tabAfterToggle = h.mainTabs->CurrentIndex();
        });
        GUA([] { CloseProgram(); });
    });
    RunMainWindow();
    task.join();
    std::thread late([&] {
        GUI([] {});
        lateGuiReturned = true;
    });
    late.join();

    EXPECT_EQ(stateWhileRunning, ProgramState::Running);
    EXPECT_EQ(title, "QVN Kestrel");
    EXPECT_EQ(size, (gui::Size{1280, 640}));
    const std::vector<std::string> eight = {"View",     "Balance", "Bills", "Email",
                                            "Contacts", "Diary",   "Tools", "Periods"};
    EXPECT_EQ(checkedTitles, eight);
    EXPECT_EQ(bar, 4);  // File, Edit, View and About: Speak and Run come with their areas
    EXPECT_EQ(file, 20);
    EXPECT_EQ(view, 24);
    EXPECT_EQ(about, 16);
    EXPECT_EQ(importExport, 31);
    EXPECT_EQ(saves.load(), 1);
    EXPECT_NE(navBefore, navAfter);
    EXPECT_EQ(dirAfterF6, "");
    std::vector<std::string> thirteen = eight;
    for (const char* more :
         {"Post types", "Booking types", "Document types", "Styles", "Settings"}) {
        thirteen.push_back(more);
    }
    EXPECT_EQ(settingsTitles, thirteen);
    EXPECT_EQ(tabAfterToggle, kTabSettings);
    EXPECT_TRUE(lateGuiReturned);
    ASSERT_EQ(asker->Asked().size(), 1u);
    EXPECT_EQ(asker->Asked()[0].rfind("Note: Not Implemented Yet.", 0), 0u) << asker->Asked()[0];
}

// A second run in the same program: a fault in a posted action ends the loop, is recorded and
// shown, and the run returns as after a close, so that the shutdown still saves.
TEST(MainWindow, AFaultInAPostedActionEndsTheRunRecordedAndShown) {
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] { settings.RTE.Items().clear(); });
    auto asker = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker(asker);
    std::thread task([] {
        while (!ProgramPoster()->IsOpen()) {
            std::this_thread::yield();
        }
        GUA([] { data::Panic("fault in a posted action"); });
    });
    RunMainWindow();
    task.join();
    std::vector<std::string> errors = settings.Exclusive([&] { return settings.RTE.Items(); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\r\nfault in a posted action"), std::string::npos);
    ASSERT_EQ(asker->Asked().size(), 1u);
    EXPECT_NE(asker->Asked()[0].find("fault in a posted action"), std::string::npos);
}

// The side panes hold the folder tree and the file table; choosing a folder in the tree makes it
// current and lists its files.
TEST(MainWindow, ThePanesShowTheTreeAndTheFilesOfTheFolderChosen) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("sub");
    temp.Write("top.txt");
    temp.Write("sub/a.txt");
    temp.Write("sub/b.txt");
    temp.Write("sub/c.pdf");
    SetFilePaneHooks();
    bool treeInDirs = false, tableInFiles = false;
    std::string dirAfter, title;
    std::vector<std::string> listed;
    std::thread task([&] {
        while (!ProgramPoster()->IsOpen()) {
            std::this_thread::yield();
        }
        GUI([&] {
            MainWindowWidgets& h = Handles();
            auto* tree = FindNamed<gui::TreeView>(h.com[0], "DirTreeView");
            auto* table = FindNamed<gui::TableView>(h.com[1], "FileTableView");
            treeInDirs = tree != nullptr;
            tableInFiles = table != nullptr;
            if (!tree || !table) {
                return;
            }
            GotoDir(temp.text);
            auto* model = dynamic_cast<DirTreeModel*>(tree->Model().get());
            data::Dir* sub = FileTree().GetByName(temp / "sub", true);
            if (!model || !sub) {
                return;
            }
            (void)tree->SetCurrentItem(model->Node(sub));
            dirAfter = DataDirPath();
            title = h.mainWindow->Title();
            if (auto* files = dynamic_cast<FileTableModel*>(table->TableModel().get())) {
                for (data::File* file : files->Files()) {
                    listed.push_back(file->ID.Str() + "." + file->Ext.Str());
                }
            }
        });
        GUA([] { CloseProgram(); });
    });
    RunMainWindow();
    task.join();
    ClearFilePaneHooks();

    EXPECT_TRUE(treeInDirs);
    EXPECT_TRUE(tableInFiles);
    EXPECT_EQ(dirAfter, temp / "sub");
    EXPECT_EQ(title.rfind("QVN Kestrel - sub", 0), 0u) << title;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "b.txt", "c.pdf"}));
}

}  // namespace
}  // namespace kestrel
