#include "kestrel/app/MainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/Error.h"
#include "data/File.h"
#include "data/FileOps.h"
#include "data/JsonZipFile.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Time.h"
#include "gui/containers/splitter.h"
#include "gui/containers/splitterhandle.h"
#include "gui/controls/combobox.h"
#include "gui/controls/numberedit.h"
#include "gui/core/dialog.h"
#include "gui/core/dpichild_test.h"
#include "gui/core/testing_test.h"
#include "gui/core/widgetlayout.h"
#include "gui/declarative/widgettree_test.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/app/BooksOnDisk_test.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/EditWindow.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/FindWidget_test.h"
#include "kestrel/app/KestrelInput_test.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/ProgramServices.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/app/ViewTabs.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BalanceTables.h"
#include "kestrel/books/core/BookingTableModel.h"
#include "kestrel/books/core/BookingsEditor.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/books/core/DefaultChart.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/diary/core/Diary.h"
#include "kestrel/files/DirTreeView.h"
#include "kestrel/files/FileTableModel.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/files/core/PaneBooksFake.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/AboutNote.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/ProgramValues.h"
#include "kestrel/shell/core/StatusBar.h"
#include "kestrel/viewer/ViewerMenus.h"
#include "win/win.h"

namespace kestrel {
namespace {

// The icons come from the Resource folder beside the tests, as they do beside the program.
class ProgramFolderOfTests : public ::testing::Environment {
  public:
    void SetUp() override { SetProgramDir(RunningProgramPath()); }
};
const ::testing::Environment* const programFolder =
    ::testing::AddGlobalTestEnvironment(new ProgramFolderOfTests);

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

// The entries' texts, separators left out.
std::vector<std::string> Texts(gui::Menu& menu) {
    std::vector<std::string> texts;
    for (const auto& action : menu.Actions()->Items()) {
        if (!action->IsSeparator()) texts.push_back(action->Text());
    }
    return texts;
}

// With the side panes hidden the window starts without their views; View ▸ "Files, Dirs,
// Bookings" builds them, and they show the folder and the file made current meanwhile.
TEST(MainWindow, ThePanesViewsAreBuiltWhenThePanesFirstShowOnTheCurrentFolderAndFile) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("sub");
    temp.Write("sub/a.txt");
    temp.Write("sub/b.txt");
    KestrelSettings& settings = kestrelSettings();
    const bool navBefore =
        settings.Exclusive([&] { return std::exchange(settings.ViewNav, false); });
    bool treeBefore = true, tableBefore = true;
    std::string treeDir, tableDir, tableFile;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            MainWindowParts& h = program.context.window;
            treeBefore = FindNamed<gui::TreeView>(h.com[0], "DirTreeView") != nullptr;
            tableBefore = FindNamed<gui::TableView>(h.com[1], "FileTableView") != nullptr;
            GotoDir(program.context.current, temp / "sub");
            GotoFile(program.context.current, data::JoinPath(temp / "sub", "b.txt"));
            ToggleView(h, program.context.navigation, ViewToggle::ShowNav);
            auto* tree = FindNamed<gui::TreeView>(h.com[0], "DirTreeView");
            auto* table = FindNamed<gui::TableView>(h.com[1], "FileTableView");
            if (auto* node = tree ? dynamic_cast<DirNode*>(tree->CurrentItem()) : nullptr)
                treeDir = node->Dir()->Title.Str();
            auto* files =
                table ? dynamic_cast<FileTableModel*>(table->TableModel().get()) : nullptr;
            if (files && files->Dir()) tableDir = files->Dir()->Title.Str();
            if (data::File* file = files ? files->FileAt(table->CurrentIndex()) : nullptr)
                tableFile = file->ID.Str() + "." + file->Ext.Str();
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    settings.Exclusive([&] { settings.ViewNav = navBefore; });

    EXPECT_FALSE(treeBefore);
    EXPECT_FALSE(tableBefore);
    EXPECT_EQ(treeDir, temp / "sub");
    EXPECT_EQ(tableDir, temp / "sub");
    EXPECT_EQ(tableFile, "b.txt");
}

// A key pressed in the main window, with Ctrl held in the thread's keyboard state or not.
void Key(const MainWindowParts& window, int key, bool control) {
    BYTE state[256];
    ::GetKeyboardState(state);
    const BYTE before = state[VK_CONTROL];
    state[VK_CONTROL] = control ? 0x80 : 0;
    ::SetKeyboardState(state);
    window.statusBar->SendMessage(WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    state[VK_CONTROL] = before;
    ::SetKeyboardState(state);
}

// The real main window, built, shown and run once for the whole program of tests.
TEST(MainWindow, OpensWithItsTabsMenusAndKeysAndClosesItsPosts) {
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] {
        settings.ViewSettings = false;
        settings.ViewNav = true;
        settings.Favorite.Dir = {"", "", "", ""};
    });
    // The Run menu lists the settings' program shortcuts.
    const std::vector<Program> programsBefore =
        settings.Exclusive([&] { return settings.Programs.Items(); });
    settings.Exclusive([&] { settings.Programs.Items() = {{"Notes", "notepad.exe"}}; });
    // File ▸ "&Open" is cancelled.
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{std::string()});
    ScopedAsker scopedAsker(asker);
    // Changed books that Ctrl+S saves: the file rewritten, the one before beside it under its
    // dated name.
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Shop");
    const std::string shop = temp / "Shop";
    std::shared_ptr<Account> books = BooksOnDisk(shop, "Shop", {}, {});
    ASSERT_NE(books, nullptr);
    books->MarkChanged();
    TestProgram program;

    std::vector<std::string> builtTitles, checkedTitles, settingsTitles;
    std::string title;
    gui::Size size;
    std::vector<std::string> file, edit, view, about, importExport, account, run;
    std::vector<std::string> fileSubMenusWithoutIcon;
    std::vector<bool> modesAfterCtrlE;
    int bar = 0, tabAfterToggle = -1;
    int tabAfterHiding = -1, settingsChildrenAtStart = -1, settingsChildrenShown = -1;
    bool contactTabsAtStart = true;
    std::vector<std::string> barTitles, playTitles;
    bool navBefore = false, navAfter = false;
    std::string folderAtStart = "unset", dirBeforeF6 = "unset", dirAfterF6 = "unset";
    ProgramState stateWhileRunning = ProgramState::Starting;
    std::atomic<bool> lateGuiReturned{false};
    // The panes' titles and the status line, each as the text of a control of its own: what
    // screen readers and the tests that drive the program read.
    std::vector<std::string> labelTexts, labelControlTexts;

    std::thread task([&] {
        // Open once this run's window has been built (an earlier run's window may exist).
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            MainWindowParts& h = program.context.window;
            stateWhileRunning = PsMain();
            title = h.mainWindow->Title();
            // The folder tree makes its first folder current as it takes the focus.
            folderAtStart = program.context.current.Folder.Get();
            size = h.mainWindow->SizePixels();
            for (const gui::Label* label :
                 {h.dirsLabel, h.filesLabel, h.bookingLabel, h.statusBar}) {
                labelTexts.push_back(label->Text());
                HWND control = ::FindWindowExW(label->Handle(), nullptr, L"Static", nullptr);
                wchar_t text[256] = {};
                if (control) ::GetWindowTextW(control, text, 256);
                labelControlTexts.push_back(control ? win::Narrow(text) : "no control");
            }
            checkedTitles = TabTitles(*h.mainTabs);
            gui::Menu& menu = *h.mainWindow->Menu();
            bar = menu.Actions()->Len();
            for (const auto& action : menu.Actions()->Items()) {
                barTitles.push_back(action->Text());
            }
            for (const auto& action : SubMenu(menu, "&Play").Actions()->Items()) {
                if (!action->IsSeparator()) {
                    playTitles.push_back(action->Text());
                }
            }
            file = Texts(SubMenu(menu, "&File"));
            edit = Texts(SubMenu(menu, "&Edit"));
            view = Texts(SubMenu(menu, "&View"));
            about = Texts(SubMenu(menu, "&About"));
            run = Texts(SubMenu(menu, "&Run"));
            importExport = Texts(SubMenu(SubMenu(menu, "&File"), "&Import/Export"));
            account = Texts(SubMenu(SubMenu(menu, "&File"), "&Account"));
            for (const auto& action : SubMenu(menu, "&File").Actions()->Items())
                if (action->Menu() && !action->Image())
                    fileSubMenusWithoutIcon.push_back(action->Text());

            Key(program.context.window, 'S', true);  // "Save DB changes", not File ▸ "&Save"
            navBefore = kestrelSettings().ViewNav;
            Key(program.context.window, 'N', true);  // the panes, not Edit ▸ "Navigate"
            navAfter = kestrelSettings().ViewNav;
            Key(program.context.window, 'E', true);  // Edit ▸ "Note"
            for (const gui::ActionPtr& mode : h.viewerCommands->ModeEntries())
                modesAfterCtrlE.push_back(mode->Checked());
            h.viewerCommands->ChooseMode(EditorMode::Navigate);
            Key(program.context.window, 'O', true);  // File ▸ "&Open": asks for a file
            dirBeforeF6 = program.context.current.Folder.Get();
            Key(program.context.window, VK_F6, false);  // a blank favourite: its entry is hidden
            dirAfterF6 = program.context.current.Folder.Get();

            // Pages not shown yet are still to be built.
            settingsChildrenAtStart = h.settingsTabs[4]->Children()->Len();
            contactTabsAtStart = h.contactTabs != nullptr;
            ToggleView(program.context.window, program.context.navigation, ViewToggle::Settings);
            settingsTitles = TabTitles(*h.mainTabs);
            tabAfterToggle = h.mainTabs->CurrentIndex();
            settingsChildrenShown = h.settingsTabs[4]->Children()->Len();
            // Hiding the settings tabs keeps the current tab when it stays.
            (void)h.mainTabs->SetCurrentIndex(kTabEmail);
            ToggleView(program.context.window, program.context.navigation, ViewToggle::Settings);
            tabAfterHiding = h.mainTabs->CurrentIndex();
            ToggleView(program.context.window, program.context.navigation, ViewToggle::Settings);
            for (const auto& action : SubMenu(menu, "&About").Actions()->Items()) {
                if (action->Text() == "Update software" || action->Text() == "Software version" ||
                    action->Text() == "Weather") {
                    action->raiseTriggered();
                }
            }
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    std::thread late([&] {
        OnGui([] {});
        lateGuiReturned = true;
    });
    late.join();

    EXPECT_EQ(stateWhileRunning, ProgramState::Running);
    if (folderAtStart.empty()) {
        EXPECT_EQ(title, "QVN Kestrel");
    } else {
        EXPECT_EQ(title.rfind("QVN Kestrel -", 0), 0u) << title;
    }
    EXPECT_EQ(size, (gui::Size{1280, 640}));
    ASSERT_EQ(labelTexts.size(), 4u);
    EXPECT_EQ(labelControlTexts, labelTexts);
    const std::vector<std::string> eight = {"View",     "Balance", "Bills", "Email",
                                            "Contacts", "Diary",   "Tools", "Periods"};
    EXPECT_EQ(checkedTitles, eight);
    settings.Exclusive([&] { settings.Programs.Items() = programsBefore; });
    EXPECT_EQ(bar, 7);
    EXPECT_EQ(barTitles, (std::vector<std::string>{"&File", "&Edit", "&View", "&Play", "&Speak",
                                                   "&Run", "&About"}));
    EXPECT_EQ(run, std::vector<std::string>{"Notes"});
    // The speech's check marks once the window is built; About ▸ "Weather" opens the program's
    // weather dialog.
    EXPECT_EQ(program.speech.checks, 1);
    EXPECT_EQ(program.weather.dialogs, 1);
    // Volume, Mute and the full-screen and desktop entries stand as the settings allow.
    ASSERT_GE(playTitles.size(), 7u);
    EXPECT_NE(std::find(playTitles.begin(), playTitles.end(), "&Pause"), playTitles.end());
    EXPECT_EQ(std::vector<std::string>(playTitles.end() - 6, playTitles.end()),
              (std::vector<std::string>{"render &Video", "render &Audio", "render &Stream",
                                        "Play &List", "Sta&rt", "S&top"}));
    // The unforced check once the window has started, the forced one from the menu.
    EXPECT_EQ(program.checks, (std::vector<bool>{false, true}));
    // "&Save" and "&Close" show no keys: later entries take them.
    EXPECT_EQ(file, (std::vector<std::string>{
                        "&Open", "&Save", "&Close", "go back to file", "go back to directory",
                        "go &Next file", "go &Prev file", "go &First file", "go &Last file",
                        "Sli&de show", "&Manage", "&Account", "&Import/Export", "&Open Directory",
                        "&Create Directory", "Close all views", "Close program"}));
    // "Navigate" shows no key: the panes take Ctrl+N; Ctrl+E chooses "Note" alone.
    EXPECT_EQ(edit, (std::vector<std::string>{"Navigate", "Note", "Book", "Margins", "go Next page",
                                              "go Prev page", "go First page", "go Last page"}));
    EXPECT_EQ(modesAfterCtrlE, (std::vector<bool>{false, true, false, false}));
    // The areas' sub-menus show their icons; the books' is the money of the settings' unit.
    EXPECT_EQ(fileSubMenusWithoutIcon, std::vector<std::string>{});
    EXPECT_EQ(account,
              (std::vector<std::string>{"Create Account &Document", "Create Account &Period",
                                        "Create Account &DB", "Save DB changes",
                                        "Discard DB changes", "Debug Account DB"}));
    // The four favourite folders and files, named by their paths, stand between.
    ASSERT_EQ(view.size(), 20u);
    EXPECT_EQ(std::vector<std::string>(view.begin(), view.begin() + 4),
              (std::vector<std::string>{"Document", "Balance", "Bills", "Email"}));
    EXPECT_EQ(
        std::vector<std::string>(view.end() - 8, view.end()),
        (std::vector<std::string>{"Show GeoTag", "Show EXIF", "&Settings",
                                  "File se&lection in Explorer", "File in E&xplorer",
                                  "File in &Editor", "Files, Dirs, Bookings", "Deleted Files"}));
    EXPECT_EQ(about,
              (std::vector<std::string>{
                  "Tools", "Weather", "Getting started", "this menu", "Help me", "Know How",
                  "Settings", "MarkDown", "Calculator", "Played title", "QVN", "Update software",
                  "Software version", "selected File", "selected Dir", "selected Disk"}));
    std::vector<std::string> ported = {"Import Tools", "Export Tools"};
    for (const char* kind : {"Bookings", "Post types", "Booking types", "Contacts", "Diary",
                             "Document types", "Label styles", "Note styles", "HTML styles"}) {
        ported.push_back(std::string("Import ") + kind);
        ported.push_back(std::string("Export ") + kind);
    }
    ported.push_back("Help");
    EXPECT_EQ(importExport, ported);
    EXPECT_FALSE(books->IsChanged());
    ASSERT_FALSE(books->Saved.empty());
    std::vector<std::string> names;
    for (const data::DirEntry& entry :
         data::ListDirectory(shop).value_or(std::vector<data::DirEntry>{})) {
        names.push_back(entry.Name);
    }
    ASSERT_EQ(names.size(), 2u);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names[1], std::string(kBooksFileName));
    EXPECT_TRUE(names[0].starts_with("Accounting.Bookings#") && names[0].ends_with(".kst"))
        << names[0];
    AccountRegistry().Remove(AccountDatabaseKey(BooksFolderByName(shop, false)));
    EXPECT_NE(navBefore, navAfter);
    EXPECT_EQ(dirAfterF6, dirBeforeF6);
    std::vector<std::string> thirteen = eight;
    for (const char* more :
         {"Post types", "Booking types", "Document types", "Styles", "Settings"}) {
        thirteen.push_back(more);
    }
    EXPECT_EQ(settingsTitles, thirteen);
    EXPECT_EQ(tabAfterToggle, kTabSettings);
    EXPECT_EQ(settingsChildrenAtStart, 0);
    EXPECT_FALSE(contactTabsAtStart);
    EXPECT_GT(settingsChildrenShown, 0);
    EXPECT_EQ(tabAfterHiding, kTabEmail);
    EXPECT_TRUE(lateGuiReturned);
    ASSERT_EQ(asker->Asked().size(), 2u) << ::testing::PrintToString(asker->Asked());
    EXPECT_EQ(asker->Asked()[0], "InputFile: Open file");
    // About ▸ "Software version": the About note, its last line the version.
    EXPECT_EQ(asker->Asked()[1].rfind("Note: QVN Kestrel\r\n", 0), 0u) << asker->Asked()[1];
    EXPECT_TRUE(asker->Asked()[1].ends_with("\r\nVersion 0.4.5.0321")) << asker->Asked()[1];
}

// A second run in the same program: a fault in a posted action ends the loop, is recorded and
// shown, and the run returns as after a close, so that the shutdown still saves.
TEST(MainWindow, AFaultInAPostedActionEndsTheRunRecordedAndShown) {
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] { settings.RTE.Items().clear(); });
    auto asker = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker(asker);
    TestProgram program;
    std::thread task([] {
        if (!WaitForProgramWindow()) return;
        GUA([] { data::Panic("fault in a posted action"); });
    });
    program.RunWindow();
    task.join();
    std::vector<std::string> errors = settings.Exclusive([&] { return settings.RTE.Items(); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\r\nfault in a posted action"), std::string::npos);
    ASSERT_EQ(asker->Asked().size(), 1u) << ::testing::PrintToString(asker->Asked());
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
    bool treeInDirs = false, tableInFiles = false;
    std::string dirAfter, title;
    std::vector<std::string> listed;
    const PanesShown panes;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            MainWindowParts& h = program.context.window;
            auto* tree = FindNamed<gui::TreeView>(h.com[0], "DirTreeView");
            auto* table = FindNamed<gui::TableView>(h.com[1], "FileTableView");
            treeInDirs = tree != nullptr;
            tableInFiles = table != nullptr;
            if (!tree || !table) {
                return;
            }
            GotoDir(program.context.current, temp.text);
            auto* model = dynamic_cast<DirTreeModel*>(tree->Model().get());
            data::Dir* sub = FileTree().MakeDirs(temp / "sub");
            if (!model || !sub) {
                return;
            }
            (void)tree->SetCurrentItem(model->Node(sub));
            dirAfter = program.context.current.Folder.Get();
            title = h.mainWindow->Title();
            if (auto* files = dynamic_cast<FileTableModel*>(table->TableModel().get())) {
                for (data::File* file : files->Files()) {
                    listed.push_back(file->ID.Str() + "." + file->Ext.Str());
                }
            }
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    EXPECT_TRUE(treeInDirs);
    EXPECT_TRUE(tableInFiles);
    EXPECT_EQ(dirAfter, temp / "sub");
    EXPECT_EQ(title.rfind("QVN Kestrel - sub", 0), 0u) << title;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "b.txt", "c.pdf"}));
}

// File ▸ &Account acts on the current folder as the panes' own entries do: without books the
// period and the document get the note; new books are made in the current folder; with books a
// chosen document is moved in.
TEST(MainWindow, TheAccountMenuMakesBooksPeriodsAndDocumentsInTheCurrentFolder) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("books");
    temp.MakeDirs("elsewhere");
    temp.Write("elsewhere/invoice.pdf");
    const std::string books = temp / "books";
    const std::string invoice = data::JoinPath(temp / "elsewhere", "invoice.pdf");
    RecordingBooks link;
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{invoice});
    ScopedAsker scopedAsker(asker);
    TestProgram program(link);
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            gui::Menu& account =
                SubMenu(SubMenu(*program.context.window.mainWindow->Menu(), "&File"), "&Account");
            const auto run = [&](const std::string& text) {
                for (const auto& action : account.Actions()->Items()) {
                    if (action->Text() == text) action->raiseTriggered();
                }
            };
            GotoDir(program.context.current, books);
            run("Create Account &Period");
            run("Create Account &Document");
            run("Create Account &DB");
            link.current = true;
            run("Create Account &Period");
            run("Create Account &Document");
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    ASSERT_EQ(link.created.size(), 1u);
    EXPECT_EQ(link.created[0]->Title.Str(), books);
    EXPECT_EQ(link.periods, 1);
    EXPECT_TRUE(data::FileExists(data::JoinPath(books, "invoice.pdf")));
    EXPECT_FALSE(data::FileExists(invoice));
    const std::vector<std::string> asked = asker->Asked();
    ASSERT_EQ(asked.size(), 4u);
    for (int i : {0, 1}) {
        EXPECT_EQ(asked[i].rfind("Note: No account database for this directory", 0), 0u)
            << asked[i];
    }
    EXPECT_NE(asked[2].find("Move document file to [" + books + "]"), std::string::npos);
    EXPECT_EQ(asked[3].rfind("Note: Moved document  [invoice.pdf]", 0), 0u) << asked[3];
}

// Books a test registered leave the registry with the test: a later test's save of every changed
// books is not to reach a folder that has gone (it was told as a failed save).
class RegisteredBooks {
  public:
    explicit RegisteredBooks(std::string folder) : folder_(std::move(folder)) {}
    RegisteredBooks(const RegisteredBooks&) = delete;
    RegisteredBooks& operator=(const RegisteredBooks&) = delete;
    ~RegisteredBooks() {
        // Nor do they stay current: a later window would list their bookings and balance them
        // against the booking types of its own test.
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Remove(AccountDatabaseKey(BooksFolderByName(folder_, false)));
    }

  private:
    std::string folder_;
};

// Regression: books a test made current stayed so after it; under a shuffled order a later run
// balanced their bookings and told of a booking type unknown to it.
TEST(MainWindow, BooksRegisteredForATestAreCurrentNoMoreOnceItEnds) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Shop/2024");
    const std::string shop = temp / "Shop";
    auto books = BooksOnDisk(shop, "Shop", {"2024"}, {});
    ASSERT_NE(books, nullptr);
    {
        const RegisteredBooks registered{shop};
        ReloadAccount(AccountRegistry(), books);
        EXPECT_EQ(CurrentAccount(), books);
    }
    EXPECT_EQ(CurrentAccount(), nullptr);
}

// Inside the current books the folder and file comment boxes show the books' comments and keep
// what was typed, trimmed, when editing ends; outside them the boxes do not apply.
TEST(MainWindow, TheCommentBoxesShowAndKeepTheCommentsOfTheCurrentBooks) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Books/2024");
    temp.MakeDirs("elsewhere");
    temp.Write("Books/2024/invoice.pdf");
    const std::string folder = temp / "Books";
    const std::string year = data::JoinPath(folder, "2024");
    const std::string invoice = data::JoinPath(year, "invoice.pdf");
    auto books = BooksOnDisk(folder, "Books", {}, {});
    const RegisteredBooks registered{folder};
    ASSERT_NE(books, nullptr);
    books->DirComment.Items()["2024"] = "second year";
    std::string dirShown;
    bool dirEnabled = false, fileEnabledInDir = true, fileEnabled = false;
    bool dirEnabledOutside = true, fileEnabledOutside = true;
    const PanesShown panes;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            gui::TextEdit& dirBox = *program.context.window.dirComment;
            gui::TextEdit& fileBox = *program.context.window.fileComment;
            const auto type = [](gui::TextEdit& box, std::string_view text) {
                (void)box.SetText(text);
                box.SendMessage(WM_KILLFOCUS, 0, 0);
            };
            GotoDir(program.context.current, year);
            dirShown = dirBox.Text();
            dirEnabled = dirBox.Enabled();
            fileEnabledInDir = fileBox.Enabled();  // no current file yet
            type(dirBox, "  audited \r\n");
            GotoFile(program.context.current, invoice);
            fileEnabled = fileBox.Enabled();
            type(fileBox, " paid ");
            GotoDir(program.context.current, temp / "elsewhere");
            dirEnabledOutside = dirBox.Enabled();
            fileEnabledOutside = fileBox.Enabled();
            type(dirBox, "not kept");
            ReloadAccount(AccountRegistry(), nullptr);
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    EXPECT_EQ(dirShown, "second year");
    EXPECT_TRUE(dirEnabled);
    EXPECT_FALSE(fileEnabledInDir);
    EXPECT_TRUE(fileEnabled);
    EXPECT_FALSE(dirEnabledOutside);
    EXPECT_FALSE(fileEnabledOutside);
    EXPECT_EQ(books->DirComment.Items(), (data::Map<std::string>::Items_t{{"2024", "audited"}}));
    EXPECT_EQ(books->FileComment.Items(),
              (data::Map<std::string>::Items_t{{invoice.substr(folder.size() + 1), "paid"}}));
    EXPECT_TRUE(books->IsChanged());
}

// A program whose bookings pane watches the current folder settle on a grid of 10 ms: the pane
// follows a folder after about 90 ms rather than a second, by the same count of ticks.
void RunWindowWithQuickBookingsPane(TestProgram& program) {
    program.context.booksPaneTick = std::chrono::milliseconds(10);
    program.RunWindow();
}

// Waits until the bookings pane shows or is hidden as asked; false after ten seconds. The pane's
// state comes back as the action's result.
bool WaitForBookingsPane(const MainWindowParts& window, bool shown) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const std::optional<int> now = OnGui([&window] {
            gui::WidgetBase* pane = window.com[2];
            return pane ? int{gui::OwnVisible(*pane)} : -1;
        });
        if (now == int{shown}) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The side panes' three labels.
struct ShownLabels {
    std::string dirs, files, bookings;
};
ShownLabels PaneLabelTexts(const MainWindowParts& window) {
    const MainWindowParts& h = window;
    return {h.dirsLabel->Text(), h.filesLabel->Text(), h.bookingLabel->Text()};
}

// The file table's files that are grey as unbooked, by name.
std::vector<std::string> UnbookedFiles(const MainWindowParts& window) {
    std::vector<std::string> grey;
    auto* table = FindNamed<gui::TableView>(window.com[1], "FileTableView");
    auto* files = table ? dynamic_cast<FileTableModel*>(table->TableModel().get()) : nullptr;
    if (!files) {
        ADD_FAILURE() << "no file table";
        return grey;
    }
    for (data::File* file : files->Files()) {
        if (files->Facts(*file).unbooked) {
            grey.push_back(file->ID.Str() + "." + file->Ext.Str());
        }
    }
    std::sort(grey.begin(), grey.end());
    return grey;
}

// A folder inside books makes them current and names them on the panes, and the bookings of its
// period are listed; in a period folder whose bookings name a document the other files are grey.
// Books made current show the Balance tab unless the tab shown is one of theirs and suits the
// folder. A folder outside books makes none current and the panes name files and directories.
TEST(MainWindow, AFolderInsideBooksMakesThemCurrentAndGreysTheUnbookedFiles) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Shop/2024/Q1");
    temp.MakeDirs("elsewhere");
    temp.Write("Shop/2024/Q1/invoice.pdf");
    temp.Write("Shop/2024/Q1/scan.pdf");
    temp.Write("Shop/2024/Q1/notes.txt");
    const std::string shop = temp / "Shop";
    const std::string quarter = data::JoinPath(data::JoinPath(shop, "2024"), "Q1");
    const std::string invoice = data::JoinPath(quarter, "invoice.pdf");
    const std::string elsewhere = temp / "elsewhere";
    auto books = BooksOnDisk(shop, "Shop", {"2024", "2024 Q1", "2024 Q2"},
                             {{"2024 Q1", invoice.substr(shop.size() + 1)}});
    const RegisteredBooks registered{shop};
    ASSERT_NE(books, nullptr);
    ShownLabels inQuarter, inShop, outside;
    std::vector<std::string> greyInQuarter, greyInShop, greyOutside;
    bool currentInQuarter = false, currentOutside = true, periodInQuarter = false,
         periodInShop = true;
    std::string periodID, bookedDocument;
    int listedInQuarter = 0, listedInShop = 0;
    std::vector<int> tabs;
    // With the panes shown and the booking table hidden outside books, the bookings pane and the
    // folder and file comment boxes show only in them.
    KestrelSettings& settings = kestrelSettings();
    const auto [hideBefore, navBefore] = settings.Exclusive([&] {
        return std::pair{std::exchange(settings.Visual.HideBookingTable, true),
                         std::exchange(settings.ViewNav, true)};
    });
    TestProgram program;
    auto booksPaneShown = [&program] {
        MainWindowParts& h = program.context.window;
        return std::vector<bool>{gui::OwnVisible(*h.com[2]), gui::OwnVisible(*h.dirComment),
                                 gui::OwnVisible(*h.fileComment)};
    };
    std::vector<bool> paneInQuarter, paneOutside;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            (void)program.context.window.mainTabs->SetCurrentIndex(kTabContacts);
            GotoDir(program.context.current, quarter);
        });
        // The pane follows once the folder has settled.
        (void)WaitForBookingsPane(program.context.window, true);
        OnGui([&] {
            gui::TabWidget& mainTabs = *program.context.window.mainTabs;
            paneInQuarter = booksPaneShown();
            tabs.push_back(mainTabs.CurrentIndex());  // Contacts is none of theirs: Balance
            inQuarter = PaneLabelTexts(program.context.window);
            currentInQuarter = CurrentAccount() == books;
            periodInQuarter = program.context.current.DirIsPeriod();
            periodID = program.context.current.DirPeriodID();
            listedInQuarter = program.context.booksTables.bookings.RowCount();
            greyInQuarter = UnbookedFiles(program.context.window);
            GotoFile(program.context.current, invoice);
            if (Booking* booking = program.context.booksTables.bookings.CurrentBooking()) {
                bookedDocument = booking->Document;
            }

            (void)mainTabs.SetCurrentIndex(kTabPeriods);
            GotoDir(program.context.current, shop);
            tabs.push_back(mainTabs.CurrentIndex());  // the books' folder is no period
            inShop = PaneLabelTexts(program.context.window);
            periodInShop = program.context.current.DirIsPeriod();
            listedInShop = program.context.booksTables.bookings.RowCount();
            greyInShop = UnbookedFiles(program.context.window);
            (void)mainTabs.SetCurrentIndex(kTabPeriods);
            GotoDir(program.context.current, quarter);
            tabs.push_back(mainTabs.CurrentIndex());  // a period: Periods stays
            // Typed in the address box: the books' folder, no period, with bookings listed.
            (void)program.context.window.urlEdit->SetText(shop);
            program.context.window.urlEdit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
            tabs.push_back(mainTabs.CurrentIndex());

            GotoDir(program.context.current, elsewhere);
            tabs.push_back(mainTabs.CurrentIndex());  // no books: the tab stays
            outside = PaneLabelTexts(program.context.window);
            currentOutside = CurrentAccount() != nullptr;
            greyOutside = UnbookedFiles(program.context.window);
        });
        (void)WaitForBookingsPane(program.context.window, false);
        OnGui([&] { paneOutside = booksPaneShown(); });
        GUA([&] { CloseProgram(program.context.window); });
    });
    RunWindowWithQuickBookingsPane(program);
    task.join();

    EXPECT_EQ(inQuarter.files, "Documents # Shop 2024 Q1");
    EXPECT_EQ(inQuarter.dirs, "Periods # Shop");
    EXPECT_EQ(inQuarter.bookings, "Bookings # Shop 2024 Q1");
    EXPECT_TRUE(currentInQuarter);
    EXPECT_TRUE(periodInQuarter);
    EXPECT_EQ(periodID, "2024 Q1");
    EXPECT_EQ(listedInQuarter, 1);
    EXPECT_EQ(greyInQuarter, (std::vector<std::string>{"notes.txt", "scan.pdf"}));
    EXPECT_EQ(bookedDocument, invoice.substr(shop.size() + 1));
    EXPECT_EQ(tabs,
              (std::vector<int>{kTabBalance, kTabBalance, kTabPeriods, kTabBalance, kTabBalance}));

    EXPECT_EQ(inShop.files, "Documents # Shop");
    EXPECT_EQ(inShop.dirs, "Periods # Shop");
    EXPECT_FALSE(periodInShop);
    EXPECT_EQ(listedInShop, 1);
    EXPECT_TRUE(greyInShop.empty());

    EXPECT_FALSE(currentOutside);
    EXPECT_EQ(outside.files.rfind("Files # ", 0), 0u) << outside.files;
    EXPECT_TRUE(outside.files.ends_with(" elsewhere")) << outside.files;
    EXPECT_EQ(outside.dirs, "Directories");
    EXPECT_EQ(outside.bookings.rfind("Bookings # ", 0), 0u) << outside.bookings;
    EXPECT_TRUE(greyOutside.empty());
    EXPECT_EQ(paneInQuarter, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(paneOutside, (std::vector<bool>{false, false, false}));
    settings.Exclusive([&] {
        settings.Visual.HideBookingTable = hideBefore;
        settings.ViewNav = navBefore;
    });
}

// What a side pane shows, each part's place on the screen.
struct PanePart {
    std::string name;
    RECT place{};
    int minHeight = 0;  // in pixels
};

// The visible parts of the side panes: each pane's caption, then the panes inside its splitter
// (its view and its comment box), or its view and comment box directly in the slender layout.
std::vector<PanePart> SidePaneParts(const MainWindowParts& window) {
    std::vector<PanePart> parts;
    const auto add = [&](gui::WidgetBase& widget, std::string name) {
        if (!widget.Handle() || !::IsWindowVisible(widget.Handle())) {
            return;
        }
        PanePart part{std::move(name), {}, widget.MinSizePixels().Height};
        ::GetWindowRect(widget.Handle(), &part.place);
        parts.push_back(part);
    };
    for (gui::WidgetBase* widget : window.com) {
        auto* pane = dynamic_cast<gui::ContainerBase*>(widget);
        if (!pane || !::IsWindowVisible(pane->Handle())) {
            continue;
        }
        for (gui::WidgetBase* child : pane->Children()->Items()) {
            auto* split = dynamic_cast<gui::Splitter*>(child);
            if (!split) {
                add(*child, pane->Name() + "/" + child->Name());
                continue;
            }
            for (gui::WidgetBase* inner : split->Children()->Items()) {
                if (!dynamic_cast<gui::SplitterHandle*>(inner)) {
                    add(*inner, pane->Name() + "/" + inner->Name());
                }
            }
        }
    }
    return parts;
}

// The side panes shown in a folder with books and in one without: no part of one lies over
// another, each caption stands above what follows it, and each pane is at least as large as its
// smallest size. A child at 144 DPI tells its parent once its window is made.
void ExpectSidePanesApart(bool dpiChild, bool slender) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Shop/2024/Q1");
    temp.MakeDirs("plain");
    for (const char* name : {"invoice.pdf", "scan.pdf", "notes.txt"}) {
        temp.Write(std::string("Shop/2024/Q1/") + name);
    }
    temp.Write("plain/a.txt");
    const std::string shop = temp / "Shop";
    const std::string quarter = data::JoinPath(data::JoinPath(shop, "2024"), "Q1");
    auto books = BooksOnDisk(shop, "Shop", {"2024", "2024 Q1"}, {});
    const RegisteredBooks registered{shop};
    ASSERT_NE(books, nullptr);
    // A question on the way is answered empty rather than waiting for a user.
    ScopedAsker scopedAsker(std::make_shared<ScriptedAsker>());
    KestrelSettings& settings = kestrelSettings();
    const auto [navBefore, slenderBefore] = settings.Exclusive([&] {
        return std::pair{settings.ViewNav, settings.Visual.SlenderLayout};
    });
    settings.Exclusive([&] {
        settings.ViewNav = true;
        settings.Visual.SlenderLayout = slender;
    });
    struct Seen {
        int dpi = 96;
        std::vector<PanePart> parts;
        std::vector<std::pair<gui::Size, gui::Size>> paneSizes;  // size, smallest size
    };
    std::vector<Seen> seen;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        if (dpiChild) {
            gui::testing::TellDpiChildStarted();
        }
        for (const std::string& folder : {temp / "plain", quarter}) {
            OnGui([&] { GotoDir(program.context.current, folder); });
            // The bookings pane follows once the folder has settled: shown in books, and outside
            // them unless the settings hide it there.
            const bool hidden =
                settings.Exclusive([&] { return settings.Visual.HideBookingTable; });
            // Regression: a normal window built after a slender one took the slender one's stack
            // of panes for its own, so the pane never followed and this wait ran out. The pane's
            // change lays the window out before its handler returns: the parts are read next.
            EXPECT_TRUE(WaitForBookingsPane(program.context.window, folder == quarter || !hidden))
                << folder;
            OnGui([&] {
                Seen now;
                now.dpi = program.context.window.mainWindow->DPI();
                now.parts = SidePaneParts(program.context.window);
                for (gui::WidgetBase* pane : program.context.window.com) {
                    if (pane && ::IsWindowVisible(pane->Handle())) {
                        now.paneSizes.emplace_back(pane->SizePixels(), pane->MinSizePixels());
                    }
                }
                seen.push_back(now);
            });
        }
        GUA([&] { CloseProgram(program.context.window); });
    });
    RunWindowWithQuickBookingsPane(program);
    task.join();
    settings.Exclusive([&] {
        settings.ViewNav = navBefore;
        settings.Visual.SlenderLayout = slenderBefore;
    });

    ASSERT_EQ(seen.size(), 2u);
    const char* where[] = {"without books", "in books"};
    for (std::size_t k = 0; k < seen.size(); ++k) {
        SCOPED_TRACE(where[k]);
        const std::vector<PanePart>& parts = seen[k].parts;
        EXPECT_GE(parts.size(), k == 0 ? 4u : 7u);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const RECT& a = parts[i].place;
            EXPECT_GT(a.bottom - a.top, 0) << parts[i].name;
            // Regression: the folder comment box of the slender layout was a strip of 24 pixels.
            EXPECT_GE(a.bottom - a.top, parts[i].minHeight) << parts[i].name;
            // Regression: at the window's first size the stacked panes left the bookings table
            // its header and scroll bar, the folder tree one row at 144 DPI. Each view keeps room
            // for a few rows beside its header and scroll bar (64 units: four rows of the font).
            if (slender && parts[i].name.ends_with("View")) {
                EXPECT_GE(a.bottom - a.top, ::MulDiv(64, seen[k].dpi, 96)) << parts[i].name;
            }
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                RECT both{};
                const RECT& b = parts[j].place;
                EXPECT_FALSE(::IntersectRect(&both, &a, &b))
                    << parts[i].name << " (" << a.left << "," << a.top << "," << a.right << ","
                    << a.bottom << ") overlaps " << parts[j].name << " (" << b.left << "," << b.top
                    << "," << b.right << "," << b.bottom << ")";
            }
        }
        for (const auto& [size, smallest] : seen[k].paneSizes) {
            EXPECT_GE(size.Width, smallest.Width);
            EXPECT_GE(size.Height, smallest.Height);
        }
    }
}

// Regression: once a folder had books, the panes overlapped: the files' caption lay over the
// table's header, the folders' caption was gone, the comment box was a strip.
TEST(MainWindow, TheSidePanesNeverOverlap) {
    if (gui::testing::InDpiChild()) GTEST_SKIP() << "parent only";
    for (bool slender : {false, true}) {
        SCOPED_TRACE(slender ? "slender" : "normal");
        ExpectSidePanesApart(false, slender);
    }
}

// Runs in the child process only, at 144 DPI.
TEST(MainWindow, SidePanesDpiChild) {
    if (!gui::testing::InDpiChild()) GTEST_SKIP() << "child only";
    for (bool slender : {false, true}) {
        SCOPED_TRACE(slender ? "slender" : "normal");
        ExpectSidePanesApart(true, slender);
    }
}

TEST(MainWindow, TheSidePanesNeverOverlapAt144Dpi) {
    if (gui::testing::InDpiChild()) GTEST_SKIP() << "parent only";
    gui::testing::ExpectPassesAt144Dpi(L"MainWindow.SidePanesDpiChild");
}

// A reaction of a folder switch that asks for another folder is ignored: the switch ends on the
// folder it was asked for.
TEST(MainWindow, AFolderSwitchAskedForWhileOneRunsIsIgnored) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("first");
    temp.MakeDirs("second");
    const std::string first = temp / "first", second = temp / "second";
    std::string dirAfter;
    int reactions = 0;
    TestProgram program;
    data::Subscription reaction = program.context.books.SubscribeCurrent([&](Account*) {
        ++reactions;
        GotoDir(program.context.current, second);
    });
    // The folder's change is told once, also when it is asked for twice.
    std::vector<std::string> told;
    data::Subscription folders = program.context.current.Folder.Changed().Subscribe(
        [&](const std::string& folder) { told.push_back(folder); });
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            GotoDir(program.context.current, first);
            GotoDir(program.context.current, first);
            dirAfter = program.context.current.Folder.Get();
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    EXPECT_EQ(dirAfter, first);
    EXPECT_EQ(reactions, 1);
    EXPECT_EQ(told, std::vector<std::string>{first});
}

// Types into the address box as the keyboard does: the whole text replaced, one character at a
// time, then Enter when asked.
void TypeIntoAddressBox(const MainWindowParts& window, std::string_view text, bool enter) {
    gui::LineEdit& box = *window.urlEdit;
    box.SendMessage(EM_SETSEL, 0, -1);
    box.SendMessage(WM_CHAR, VK_BACK, 0);
    for (const wchar_t c : win::Wide(text)) {
        box.SendMessage(WM_CHAR, c, 0);
    }
    if (enter) {
        box.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    }
}

// Regression: the box went to every folder its text named while it was typed, rewrote the text
// and put the caret at its start, so the rest of the typing landed in front. What is typed now
// stays as typed and takes effect on Enter; a path that does not exist is kept, in red.
TEST(MainWindow, TheAddressBoxKeepsWhatIsTypedUntilEnter) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("start");
    temp.MakeDirs("typed/deeper");
    const std::string start = temp / "start";
    const std::string target = temp / "typed\\deeper";
    const std::string missing = temp / "typed\\nowhere";
    std::vector<std::string> dirsWhileTyping;
    std::string boxAfterTyping, dirAfterEnter, boxAfterMissing, dirAfterMissing;
    gui::Color missingColour{}, colourAfterEdit{};
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            gui::LineEdit& box = *program.context.window.urlEdit;
            GotoDir(program.context.current, start);
            const auto watch = box.TextChanged().Attach(
                [&] { dirsWhileTyping.push_back(program.context.current.Folder.Get()); });
            TypeIntoAddressBox(program.context.window, target, false);
            boxAfterTyping = box.Text();
            box.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
            dirAfterEnter = program.context.current.Folder.Get();
            TypeIntoAddressBox(program.context.window, missing, true);
            boxAfterMissing = box.Text();
            dirAfterMissing = program.context.current.Folder.Get();
            missingColour = box.TextColor();
            box.SendMessage(WM_CHAR, VK_BACK, 0);
            colourAfterEdit = box.TextColor();
            box.TextChanged().Detach(watch);
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    EXPECT_EQ(boxAfterTyping, target);
    ASSERT_FALSE(dirsWhileTyping.empty());
    for (std::size_t i = 0; i + 1 < target.size() && i < dirsWhileTyping.size(); ++i) {
        EXPECT_EQ(dirsWhileTyping[i], start) << "after " << i << " characters";
    }
    EXPECT_EQ(dirAfterEnter, target);
    EXPECT_EQ(boxAfterMissing, missing);
    EXPECT_EQ(dirAfterMissing, target);
    EXPECT_EQ(missingColour.value, gui::Color{palette::red}.value);
    EXPECT_EQ(colourAfterEdit.value, gui::Color{}.value);
}

// The Explorer's address box follows the current folder; a folder or file typed there becomes
// current, and back and forward step through the folders above.
TEST(MainWindow, TheAddressBoxGoesToFoldersAndFilesAndStepsBackAndForward) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("sub/deeper");
    temp.Write("sub/a.txt");
    const std::string sub = temp / "sub";
    const std::string deeper = data::JoinPath(sub, "deeper");
    const std::string file = data::JoinPath(sub, "a.txt");
    data::Dir* tempDir = FileTree().GetByName(temp.text);
    ASSERT_TRUE(tempDir && tempDir->Parent);
    std::string boxAtStart, dirAfterShort, fileAfterTyped, boxAfterFile;
    std::vector<std::string> boxes, dirs;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            gui::LineEdit& box = *program.context.window.urlEdit;
            GotoDir(program.context.current, deeper);
            boxAtStart = box.Text();
            TypeIntoAddressBox(program.context.window, "C:", true);
            dirAfterShort = program.context.current.Folder.Get();
            TypeIntoAddressBox(program.context.window, file, true);
            fileAfterTyped = program.context.current.File.Get();
            boxAfterFile = box.Text();
            const auto step = [&](void (SidePanes::*move)()) {
                (program.context.panes.*move)();
                boxes.push_back(box.Text());
                dirs.push_back(program.context.current.Folder.Get());
            };
            step(&SidePanes::BackwardDir);  // from the folder shown to its parent, twice
            step(&SidePanes::BackwardDir);
            step(&SidePanes::ForwardDir);  // and back down
            step(&SidePanes::ForwardDir);
            step(&SidePanes::ForwardDir);  // nothing kept any more
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    EXPECT_EQ(boxAtStart, deeper);
    EXPECT_EQ(dirAfterShort, deeper);
    EXPECT_EQ(fileAfterTyped, file);
    // A text file is viewed inside: the box keeps showing it, and back starts from its folder.
    EXPECT_EQ(boxAfterFile, file);
    EXPECT_EQ(boxes, (std::vector<std::string>{sub, temp.text, sub, file, file}));
    EXPECT_EQ(dirs, (std::vector<std::string>{sub, temp.text, sub, sub, sub}));
}

// A viewer started for the View tab: Notepad of the system docks as View sub-tab 3 with the
// icon of its program, sits over its page, and closes when the main window's run ends.
struct DockedNotepad {
    HWND viewer = nullptr;
    std::vector<std::string> titles;
    bool icon = false;
    int mainTab = -1, viewTab = -1;
    RECT placed{}, page{};
    bool viewersAfterRun = true;  // whether the program still had docked viewers after its run

    // Over the page, a little wider and taller so that the viewer's frame falls outside it.
    bool OverPage() const {
        return viewer && placed.left == page.left - 6 && placed.top == page.top &&
               placed.right == page.right + 6 && placed.bottom == page.bottom + 6;
    }
};

// Starts Notepad for the View tab from a task and measures it once it had time to be placed.
void DockNotepad(ProgramContext& context, DockedNotepad& docked) {
    OnGui([&] {
        StartInViewTab(ViewCommand{"", "notepad.exe", {}}, "notes", "C:\\notes.txt");
        MainWindowParts& h = context.window;
        docked.titles = TabTitles(*h.viewTabs);
        docked.mainTab = h.mainTabs->CurrentIndex();
        docked.viewTab = h.viewTabs->CurrentIndex();
        if (h.viewTabs->PageCount() > 3) {
            docked.icon = h.viewTabs->Pages()->At(3).Image() != nullptr;
        }
    });
    // The new page is laid out and the viewer placed again over it a moment after the last
    // resize: measured until it lies there, 20 s at most.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        OnGui([&] {
            MainWindowParts& h = context.window;
            DockedViewers* viewers = context.viewTabs.Viewers();
            if (h.viewTabs->PageCount() < 4 || !viewers) {
                return;
            }
            gui::TabPage& page = h.viewTabs->Pages()->At(3);
            docked.viewer = viewers->SelectedViewHWND();
            ::GetWindowRect(docked.viewer, &docked.placed);
            POINT origin{0, 0};
            ::GetClientRect(page.Handle(), &docked.page);
            ::ClientToScreen(page.Handle(), &origin);
            ::OffsetRect(&docked.page, origin.x, origin.y);
        });
    } while (!docked.OverPage() && std::chrono::steady_clock::now() < until);
}

void UseExternalViews(bool on) {
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] {
        settings.Visual.ManageExternalViews = on;
        settings.Visual.ColorExternalViews = on;
    });
}

// A run of the main window in which Notepad is docked and stays up for `stay` before the close.
DockedNotepad RunWithNotepadDocked(std::chrono::seconds stay) {
    UseExternalViews(true);
    DockedNotepad docked;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        DockNotepad(program.context, docked);
        std::this_thread::sleep_for(stay);
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    docked.viewersAfterRun = program.context.viewTabs.Viewers() != nullptr;
    UseExternalViews(false);
    return docked;
}

TEST(MainWindow, AViewerStartedForTheViewTabDocksThereAndClosesWithTheWindow) {
    const DockedNotepad docked = RunWithNotepadDocked(std::chrono::seconds(0));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool closed = !::IsWindow(docked.viewer);
    while (!closed && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        closed = !::IsWindow(docked.viewer);
    }

    EXPECT_EQ(docked.titles,
              (std::vector<std::string>{"Explorer", "Editor", "Play List", "notes"}));
    EXPECT_TRUE(docked.icon);
    EXPECT_EQ(docked.mainTab, kTabView);
    EXPECT_EQ(docked.viewTab, 3);
    ASSERT_NE(docked.viewer, nullptr);
    // Over the page, a little wider and taller so that the viewer's frame falls outside it.
    EXPECT_EQ(docked.placed.left, docked.page.left - 6);
    EXPECT_EQ(docked.placed.top, docked.page.top);
    EXPECT_EQ(docked.placed.right, docked.page.right + 6);
    EXPECT_EQ(docked.placed.bottom, docked.page.bottom + 6);
    EXPECT_TRUE(closed) << "the started viewer is still open";
    EXPECT_FALSE(docked.viewersAfterRun);
}

// The View tab's sub-tabs: a change is recorded and logged with its index and shows the status
// line anew.
TEST(MainWindow, AViewTabChangeIsRecordedLoggedAndShowsTheStatusLineAnew) {
    data::LogCapture log(true);
    struct Seen {
        int viewTab = -2;
        std::string status;
    };
    std::vector<Seen> seen;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&program] { (void)program.context.window.mainTabs->SetCurrentIndex(kTabView); });
        for (int tab : {kViewTabEditor, kViewTabPlaylist, kViewTabExplorer}) {
            OnGui([tab, &program] {
                SetStatusBarText("not refreshed");
                (void)program.context.window.viewTabs->SetCurrentIndex(tab);
            });
            // The status line is written by a posted action.
            OnGui([&] {
                seen.push_back({CurrentViewTab(), program.context.window.statusBar->Text()});
            });
        }
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].viewTab, kViewTabEditor);
    EXPECT_EQ(seen[1].viewTab, kViewTabPlaylist);
    EXPECT_EQ(seen[2].viewTab, kViewTabExplorer);
    for (const char* line :
         {"onViewTabChanged( 1 )", "onViewTabChanged( 2 )", "onViewTabChanged( 0 )"})
        EXPECT_TRUE(log.Contains(line)) << line;
    // The Play List's status belongs to the play-status loop: only the other tabs write it.
    EXPECT_NE(seen[0].status, "not refreshed");
    EXPECT_EQ(seen[1].status, "not refreshed");
    EXPECT_NE(seen[2].status, "not refreshed");
}

// Look only: a docked viewer in the View tab.
TEST(MainWindow, DockedViewerShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    (void)RunWithNotepadDocked(std::chrono::seconds(gui::testing::ShowSeconds()));
}

// The main window in a period folder of books, one file booked and two grey, for a look.
void ShowBooksFolder(bool slender) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Shop/2024/Q1");
    for (const char* name : {"invoice.pdf", "scan.pdf", "notes.txt"}) {
        temp.Write(std::string("Shop/2024/Q1/") + name);
    }
    const std::string shop = temp / "Shop";
    const std::string quarter = data::JoinPath(data::JoinPath(shop, "2024"), "Q1");
    const std::string invoice = data::JoinPath(quarter, "invoice.pdf");
    auto books = BooksOnDisk(shop, "Shop", {"2024", "2024 Q1"},
                             {{"2024 Q1", invoice.substr(shop.size() + 1)}});
    const RegisteredBooks registered{shop};
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] {
        settings.ViewNav = true;
        settings.Visual.SlenderLayout = slender;
    });
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] { GotoDir(program.context.current, quarter); });
        std::this_thread::sleep_for(std::chrono::seconds(gui::testing::ShowSeconds()));
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    settings.Exclusive([&] { settings.Visual.SlenderLayout = false; });
}

// Look only: the books folder in the normal layout and in the slender one.
TEST(MainWindow, BooksFolderShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    ShowBooksFolder(false);
}

TEST(MainWindow, BooksFolderSlenderShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    ShowBooksFolder(true);
}

// Look only: About ▸ "Software version" over the main window.
TEST(MainWindow, AboutNoteShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    InstallProgramQuestions();
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        GUA([&program] { AboutKestrel(program.context.area.asker); });
        std::this_thread::sleep_for(std::chrono::seconds(gui::testing::ShowSeconds()));
        // The note is the window in front; closing it lets the main window close.
        ::PostMessageW(::GetForegroundWindow(), WM_CLOSE, 0, 0);
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// The bookings pane's table, as the main window built it; null when the pane holds none.
gui::TableView* BookingsPaneTable(const MainWindowParts& window) {
    auto* pane = dynamic_cast<gui::ContainerBase*>(window.com[2]);
    if (!pane) return nullptr;
    for (gui::WidgetBase* child : pane->Children()->Items()) {
        if (auto* split = dynamic_cast<gui::Splitter*>(child)) {
            for (gui::WidgetBase* inner : split->Children()->Items()) {
                if (auto* table = dynamic_cast<gui::TableView*>(inner)) return table;
            }
        }
        if (auto* table = dynamic_cast<gui::TableView*>(child)) return table;
    }
    return nullptr;
}

// The bookings pane lists the month; the balance it makes reaches the Balance tab, the Bank page
// and the status line. Insert in a locked month or in a year only says why, and leaves the books
// unchanged.
TEST(MainWindow, TheBookingsPaneFeedsTheBalanceBankAndStatusAndRefusesLockedPeriods) {
    data::testing_support::TempFolder temp;
    for (const char* month : {"Shop/2024/Q1/Feb", "Shop/2024/Q1/Mar"})
        temp.MakeDirs(month);
    const std::string shop = temp / "Shop";
    const std::string year = data::JoinPath(shop, "2024");
    const std::string quarter = data::JoinPath(year, "Q1");
    auto books = BooksOnDisk(shop, "Shop", {"2024", "2024 Q1", "2024 Q1 Feb", "2024 Q1 Mar"}, {});
    const RegisteredBooks registered{shop};
    ASSERT_NE(books, nullptr);
    books->Posts = DefaultPosts();
    books->RebuildIndexes();
    books->PeriodByID("2024 Q1 Feb")->Locked = true;
    books->MyCompany()->Banks = {Bank{.ID = "550", .Title = "Current account"}};
    (void)books->AddBooking(Booking{
        .Seq = books->NewBookingSeq(), .ID = "550", .Money = 1500, .PeriodID = "2024 Q1 Mar"});
    books->MarkUnchanged();
    auto asker = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker(asker);
    KestrelSettings& settings = kestrelSettings();
    const bool navBefore =
        settings.Exclusive([&] { return std::exchange(settings.ViewNav, true); });
    struct Seen {
        bool paneTable = false;
        int listed = 0, balanceRows = 0, tab = -1;
        std::string balanceID, bankMoney, status;
    } march;
    std::vector<std::string> notes;
    bool changedAfterRefusals = true;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            (void)program.context.window.mainTabs->SetCurrentIndex(kTabBalance);
            GotoDir(program.context.current, data::JoinPath(quarter, "Mar"));
        });
        // Until the pane and the balance show the month (20 s at most); read then.
        (void)SoonOnGui([&] {
            const gui::TableView* table = BookingsPaneTable(program.context.window);
            return table && table->ItemCount() == 1 &&
                   program.context.booksTables.balance.BalanceID() == "2024 Q1 Mar";
        });
        OnGui([&] {
            march.paneTable = BookingsPaneTable(program.context.window) != nullptr;
            march.listed = BookingsPaneTable(program.context.window)
                               ? BookingsPaneTable(program.context.window)->ItemCount()
                               : -1;
            march.balanceRows = program.context.booksTables.balance.RowCount();
            march.balanceID = program.context.booksTables.balance.BalanceID();
            march.bankMoney = program.context.booksTables.balance.Banks().Text(0, 3);
            march.tab = program.context.window.mainTabs->CurrentIndex();
            march.status = program.context.window.statusBar->Text();
        });
        // The folder's books and period are current once GotoDir returns: Insert asks them.
        for (const std::string& folder : {data::JoinPath(quarter, "Feb"), year}) {
            OnGui([&] {
                GotoDir(program.context.current, folder);
                if (gui::TableView* table = BookingsPaneTable(program.context.window)) {
                    table->SendMessage(WM_KEYUP, VK_INSERT, 0);
                }
            });
        }
        OnGui([&] {
            notes = asker->Asked();
            changedAfterRefusals = books->IsChanged();
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    settings.Exclusive([&] { settings.ViewNav = navBefore; });

    EXPECT_TRUE(march.paneTable);
    EXPECT_EQ(march.listed, 1);
    EXPECT_EQ(march.balanceRows, 1);
    EXPECT_EQ(march.balanceID, "2024 Q1 Mar");
    EXPECT_EQ(march.bankMoney, "1,500.00");
    EXPECT_EQ(march.tab, kTabBalance);
    EXPECT_TRUE(march.status.starts_with("PERIOD # Shop 2024 Q1 Mar")) << march.status;
    EXPECT_EQ(notes,
              (std::vector<std::string>{
                  "Note: Period [2024 Q1 Feb] is locked",
                  "Note: Period [2024] is read only (book on quarter or month, not on year)"}));
    EXPECT_FALSE(changedAfterRefusals);
}

// The Bills tab's two tables list the current folder's period while the tab shows; a folder
// entered on another tab is listed when the tab opens again.
TEST(MainWindow, TheBillsTabListsTheFoldersPeriodInItsDebitAndCreditTables) {
    data::testing_support::TempFolder temp;
    for (const char* month : {"Shop/2024/Q1/Feb", "Shop/2024/Q1/Mar"})
        temp.MakeDirs(month);
    const std::string shop = temp / "Shop";
    const std::string quarter = data::JoinPath(shop, "2024", "Q1");
    auto books = BooksOnDisk(shop, "Shop", {"2024", "2024 Q1", "2024 Q1 Feb", "2024 Q1 Mar"}, {});
    const RegisteredBooks registered{shop};
    ASSERT_NE(books, nullptr);
    const auto booked = [&](const char* title, const char* period, int month) {
        return books->AddBooking(Booking{.Seq = books->NewBookingSeq(),
                                         .ID = "VK",
                                         .Title = title,
                                         .Money = 121,
                                         .PeriodID = period,
                                         .Date = data::Time::Date(2024, month, 10)});
    };
    // Done bills: each listed in its own period only.
    books->Debit.push_back(
        std::make_unique<Bill>(books->NewBill(booked("March sale", "2024 Q1 Mar", 3), nullptr)));
    books->Debit.back()->Done = data::Time::Date(2024, 3, 30);
    books->Credit.push_back(std::make_unique<Bill>(
        books->NewBill(booked("February purchase", "2024 Q1 Feb", 2), nullptr)));
    books->Credit.back()->Done = data::Time::Date(2024, 2, 28);
    books->MarkUnchanged();
    struct Listed {
        int debit = -1, credit = -1;
        std::string debitTitle;
    };
    std::vector<Listed> seen;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        const auto listedNow = [&] {
            Listed listed;
            OnGui([&] {
                // The tab widgets' pages are no children of the toolkit's tree: the system's
                // windows are walked, each table known by its page.
                std::map<std::string, gui::TableView*> tables;
                ::EnumChildWindows(
                    program.context.window.mainWindow->Handle(),
                    [](HWND child, LPARAM found) {
                        auto* view =
                            dynamic_cast<gui::TableView*>(gui::WindowBase::FromHandle(child));
                        gui::WindowBase* page = gui::WindowBase::FromHandle(::GetParent(child));
                        if (view && page && view->Name() == "Bills")
                            (*reinterpret_cast<std::map<std::string, gui::TableView*>*>(
                                found))[page->Name()] = view;
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&tables));
                if (tables.contains("Debit") && tables.contains("Credit")) {
                    listed.debit = tables["Debit"]->ItemCount();
                    listed.credit = tables["Credit"]->ItemCount();
                    if (listed.debit > 0) {
                        const data::Value title = tables["Debit"]->TableModel()->Value(0, 6);
                        if (const std::string* text = title.If<std::string>())
                            listed.debitTitle = *text;
                    }
                }
            });
            return listed;
        };
        // What the tables list once `shows` holds, or after 20 s.
        const auto lookWhen = [&](const std::function<bool(const Listed&)>& shows) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            Listed listed = listedNow();
            while (!shows(listed) && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                listed = listedNow();
            }
            seen.push_back(listed);
        };
        OnGui([&] {
            (void)program.context.window.mainTabs->SetCurrentIndex(kTabBills);
            GotoDir(program.context.current, data::JoinPath(quarter, "Mar"));
        });
        lookWhen([](const Listed& listed) { return listed.debit == 1; });
        OnGui([&] {
            (void)program.context.window.mainTabs->SetCurrentIndex(kTabBalance);
            GotoDir(program.context.current, data::JoinPath(quarter, "Feb"));
        });
        // Nothing is to change here: the tables are given the time to change wrongly.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        seen.push_back(listedNow());
        OnGui([&] { (void)program.context.window.mainTabs->SetCurrentIndex(kTabBills); });
        lookWhen([](const Listed& listed) { return listed.credit == 1; });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].debit, 1);
    EXPECT_EQ(seen[0].debitTitle, "March sale");
    EXPECT_EQ(seen[0].credit, 0);
    // February entered on the Balance tab: still March's bills.
    EXPECT_EQ(seen[1].debit, 1);
    EXPECT_EQ(seen[1].credit, 0);
    // The tab opened again: February's.
    EXPECT_EQ(seen[2].debit, 0);
    EXPECT_EQ(seen[2].credit, 1);
}

// The booking dialog shown by Insert in the bookings pane of an open month, filled in and OK'd:
// the sale is the pane's last row, the balance shows it with its totals, and Ctrl+S writes it to
// the books file with the next number.
TEST(MainWindow, ABookingEnteredInTheDialogIsListedBalancedAndSavedByCtrlS) {
    data::ScopedClock clock([] { return ShopDay(6, 15); });
    data::testing_support::TempFolder temp;
    for (const char* month : {"Shop/2024/Q1/Jan", "Shop/2024/Q1/Feb", "Shop/2024/Q1/Mar"})
        temp.MakeDirs(month);
    const std::string shop = temp / "Shop";
    const std::string booksFile = data::JoinPath(shop, std::string(kBooksFileName));
    ASSERT_TRUE(data::SaveJSON(booksFile, *MakeShopBooks(), true));
    std::shared_ptr<Account> books =
        LoadAccountDatabase(AccountRegistry(), BooksFolderByName(shop, false));
    ASSERT_NE(books, nullptr);
    auto asker = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker(asker);
    KestrelSettings& settings = kestrelSettings();
    const auto [navBefore, totalsBefore] = settings.Exclusive([&] {
        return std::pair{std::exchange(settings.ViewNav, true),
                         std::exchange(settings.ShowBalanceTotals, true)};
    });
    const bool configTotalsBefore = std::exchange(BooksConfig().ShowBalanceTotals, true);
    struct Seen {
        bool dialogShown = false, dialogComplete = false, dialogClosed = false;
        int listed = -1, current = -1, balanceRows = -1;
        std::vector<std::string> lastRow;
        std::vector<std::string> balanceIDs;
        std::map<std::string, std::string> end;
        std::map<std::string, std::optional<std::uint32_t>> endColour;
        std::string classDebit, classCredit;
        std::unique_ptr<Account> saved;
    } seen;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            (void)program.context.window.mainTabs->SetCurrentIndex(kTabBalance);
            GotoDir(program.context.current, data::JoinPath(shop, "2024", "Q1", "Jan"));
        });
        // Until the pane and the balance show the month (20 s at most).
        (void)SoonOnGui([&] {
            return BookingsPaneTable(program.context.window) &&
                   program.context.booksTables.balance.BalanceID() == "2024 Q1 Jan";
        });
        // Insert runs the dialog's own loop: its steps come from here, as a user's would.
        const auto inserted = std::make_shared<std::atomic<bool>>(false);
        GUA([inserted, &program] {
            if (gui::TableView* table = BookingsPaneTable(program.context.window))
                table->SendMessage(WM_KEYUP, VK_INSERT, 0);
            *inserted = true;
        });
        HWND dialogWindow = nullptr;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!dialogWindow && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            dialogWindow = ::FindWindowW(nullptr, L"Booking");
        }
        seen.dialogShown = dialogWindow != nullptr;
        if (dialogWindow) {
            // The Insert still runs on the GUI thread, so this hand-over cannot wait for its
            // turn: it runs in the dialog's loop, and the Insert ending is the sign that it ran.
            OnGui([&] {
                auto* dialog =
                    dynamic_cast<gui::Dialog*>(gui::WindowBase::FromHandle(dialogWindow));
                if (!dialog) return;
                const auto choices = gui::testing::All<gui::ComboBox>(*dialog);
                const auto numbers = gui::testing::All<gui::NumberEdit>(*dialog);
                seen.dialogComplete = choices.size() == 4 && numbers.size() == 1;
                if (!seen.dialogComplete) return;
                (void)choices[1]->SetText("VK# Verkoop");
                (void)choices[0]->SetText("DELTA");
                (void)numbers[0]->SetValue(121);
                gui::testing::ClickButton(*dialog, "OK");
            });
            const auto closing = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!*inserted && std::chrono::steady_clock::now() < closing) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            seen.dialogClosed = *inserted;
            if (!seen.dialogClosed) ::PostMessageW(dialogWindow, WM_CLOSE, 0, 0);
        }
        const auto ended = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!*inserted && std::chrono::steady_clock::now() < ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        OnGui([&] {
            gui::TableView* table = BookingsPaneTable(program.context.window);
            if (!table) return;
            seen.listed = table->ItemCount();
            seen.current = table->CurrentIndex();
            if (seen.listed > 0) {
                for (int column : {0, 3}) {
                    const data::Value cell = table->TableModel()->Value(seen.listed - 1, column);
                    if (const std::string* text = cell.If<std::string>())
                        seen.lastRow.push_back(*text);
                }
            }
            BalanceTableModel& balance = program.context.booksTables.balance;
            seen.balanceRows = balance.RowCount();
            for (int row = 0; row < balance.RowCount(); ++row) {
                const std::string id = balance.Text(row, 0);
                seen.balanceIDs.push_back(id);
                seen.end[id] = balance.Text(row, 5);
                seen.endColour[id] = balance.Colours(row, 5).text;
                if (id == "4") {
                    seen.classDebit = balance.Text(row, 1);
                    seen.classCredit = balance.Text(row, 2);
                }
            }
            Key(program.context.window, 'S', true);
        });
        // Read back while the program still runs: the close would save the books too.
        const auto saving = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!seen.saved && std::chrono::steady_clock::now() < saving) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            auto read = std::make_unique<Account>(InstalledBooksAsker(), nullptr, shop, "");
            if (data::LoadJSON(booksFile, *read, true) && read->BookingSeq == 42)
                seen.saved = std::move(read);
        }
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    settings.Exclusive([&] {
        settings.ViewNav = navBefore;
        settings.ShowBalanceTotals = totalsBefore;
    });
    BooksConfig().ShowBalanceTotals = configTotalsBefore;

    EXPECT_TRUE(seen.dialogShown);
    EXPECT_TRUE(seen.dialogComplete);
    EXPECT_TRUE(seen.dialogClosed);
    EXPECT_EQ(seen.listed, 1);
    EXPECT_EQ(seen.current, 0);
    EXPECT_EQ(seen.lastRow, (std::vector<std::string>{"VK", "121.00"}));
    EXPECT_EQ(seen.balanceIDs, (std::vector<std::string>{"4", "40", "400", "41", "411", "45", "451",
                                                         "7", "70", "700"}));
    const struct {
        const char* id;
        const char* end;
        std::uint32_t colour;
    } ends[] = {{"400", "121.00", kBookingBlue},
                {"411", "25.41", kBookingBlue},
                {"451", "-25.41", kBookingRed},
                {"700", "-121.00", kBookingRed},
                {"4", "121.00", kBookingBlue}};
    for (const auto& want : ends) {
        SCOPED_TRACE(want.id);
        EXPECT_EQ(seen.end[want.id], want.end);
        EXPECT_EQ(seen.endColour[want.id], std::optional<std::uint32_t>(want.colour));
    }
    EXPECT_EQ(seen.classDebit, "146.41");
    EXPECT_EQ(seen.classCredit, "-25.41");
    // The file read back from disk holds the sale under the next number.
    ASSERT_NE(seen.saved, nullptr);
    const Booking* sale = nullptr;
    for (const auto& booking : seen.saved->Bookings)
        if (booking->Seq == 42) sale = booking.get();
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->ID, "VK");
    EXPECT_EQ(sale->PeriodID, "2024 Q1 Jan");
    EXPECT_EQ(sale->ContactID, "DELTA");
    EXPECT_EQ(sale->Money, 121);
    // The books go with their folder: no later test's save is to reach them.
    AccountRegistry().Remove(AccountDatabaseKey(BooksFolderByName(shop, false)));
}

// The Diary and Tools tabs give the status line their own texts: the diary's file, "none"
// without a diary or without a file, and the tools' title.
TEST(MainWindow, TheDiaryAndToolsTabsTellTheirTextsOnTheStatusLine) {
    Diary named;
    named.SetPaths(R"(C:\Data\Diary.kst)", "");
    Diary unnamed;
    struct Shown {
        int tab;
        std::string text;
    };
    // A run of the window for each diary, its tabs chosen in turn. The status line hands on a
    // text only when it differs from the last one, which outlives a window: no two tabs chosen
    // one after the other, in one run or across two, have the same text.
    const std::pair<Diary*, std::vector<Shown>> runs[] = {
        {&named, {{kTabDiary, R"(DIARY # C:\Data\Diary.kst)"}}},
        {&unnamed, {{kTabDiary, "DIARY # none"}}},
        {nullptr, {{kTabTools, "TOOLS #"}, {kTabDiary, "DIARY # none"}}},
    };
    for (const auto& [diary, shown] : runs) {
        std::vector<std::string> statusLines;
        TestProgram program;
        program.context.diary = diary;
        std::thread task([&] {
            if (!WaitForProgramWindow()) return;
            for (const Shown& c : shown) {
                OnGui([&] { (void)program.context.window.mainTabs->SetCurrentIndex(c.tab); });
                (void)OnGuiWithin10s(
                    [&] { return program.context.window.statusBar->Text() == c.text; });
                OnGui([&] { statusLines.push_back(program.context.window.statusBar->Text()); });
            }
            GUA([&] { CloseProgram(program.context.window); });
        });
        program.RunWindow();
        task.join();
        std::vector<std::string> expected;
        for (const Shown& c : shown)
            expected.push_back(c.text);
        EXPECT_EQ(statusLines, expected);
    }
}

// The areas ask for a main tab by the name their row gave it; a name the window lacks changes
// nothing.
TEST(MainWindow, ATabAskedForByItsNameShows) {
    std::vector<int> tabs;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] {
            const gui::TabWidget& mainTabs = *program.context.window.mainTabs;
            for (const char* name : {"Periods", "Balance", "No such tab", "Email", "View"}) {
                program.context.navigation.ShowTab(name);
                tabs.push_back(mainTabs.CurrentIndex());
            }
        });
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    EXPECT_EQ(tabs, (std::vector<int>{kTabPeriods, kTabBalance, kTabBalance, kTabEmail, kTabView}));
}

// Ctrl+S typed on the keyboard, as the system's input gives it, saves the books while the focus
// is on the strip of the main tabs, where a tab's click leaves it.
TEST(MainWindow, CtrlSTypedOnTheTabStripSavesTheBooks) {
    data::ScopedClock clock([] { return ShopDay(6, 15); });
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Shop/2024/Q1/Jan");
    const std::string shop = temp / "Shop";
    ASSERT_TRUE(
        data::SaveJSON(data::JoinPath(shop, std::string(kBooksFileName)), *MakeShopBooks(), true));
    std::shared_ptr<Account> books =
        LoadAccountDatabase(AccountRegistry(), BooksFolderByName(shop, false));
    ASSERT_NE(books, nullptr);
    PanesShown panes;
    bool focused = false, saved = false;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        OnGui([&] { GotoDir(program.context.current, data::JoinPath(shop, "2024", "Q1", "Jan")); });
        (void)SoonOnGui([&] { return BookingsPaneTable(program.context.window) != nullptr; });
        OnGui([&] {
            ::SetForegroundWindow(program.context.window.mainWindow->Handle());
            const HWND target = ::FindWindowExW(program.context.window.mainTabs->Handle(), nullptr,
                                                WC_TABCONTROLW, nullptr);
            ::SetFocus(target);
            focused = target && ::GetFocus() == target;
            books->MarkChanged();
        });
        Type(program.context.window.mainWindow->Handle(), VK_CONTROL, {'S'});
        // The save keeps the file before it under a dated name beside it.
        saved = WaitForFileCount(shop, 2);
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    EXPECT_TRUE(focused);
    EXPECT_TRUE(saved);
    AccountRegistry().Remove(AccountDatabaseKey(BooksFolderByName(shop, false)));
}

}  // namespace
}  // namespace kestrel
