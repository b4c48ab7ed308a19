/*
 * Runs the context menus of the folder tree and the file table against real files in a temporary
 * folder. The fixture puts both panes in one form over one selection and one clipboard. Current
 * makes a folder and file current and refreshes the clipboard; Trigger fires an entry and returns
 * what the program asked or noted meanwhile. The tests then compare entry texts, states, files on
 * disk and the recorded calls. The last two tests only open the menus for someone to look at.
 */
#include "kestrel/files/ClipboardMenus.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/photo_fixtures_test.h"
#include "gui/containers/boxlayout.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/files/DirTreeView.h"
#include "kestrel/files/DocumentActions.h"
#include "kestrel/files/FileCommands.h"
#include "kestrel/files/FileTableModel.h"
#include "kestrel/files/core/FileData.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/files/core/PaneBooksFake.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

using Answers = std::vector<ScriptedAsker::Answer>;

// Lists hidden entries too, so a text found here does not mean that the entry is visible.
std::vector<std::string> Texts(gui::Menu& menu) {
    std::vector<std::string> texts;
    for (int i = 0; i < menu.Actions()->Len(); ++i)
        texts.push_back(menu.Actions()->At(i)->Text());
    return texts;
}

const gui::ActionPtr& Entry(gui::Menu& menu, std::string_view text) {
    for (int i = 0; i < menu.Actions()->Len(); ++i)
        if (menu.Actions()->At(i)->Text() == text) return menu.Actions()->At(i);
    // The function returns a reference, so the null entry for a failed search has to outlive the
    // call.
    static const gui::ActionPtr none;
    ADD_FAILURE() << "no entry " << text;
    return none;
}

gui::Menu& SubMenu(gui::Menu& menu, std::string_view text) {
    // The text must name an entry that has a sub-menu, since both pointers are followed unchecked.
    return *Entry(menu, text)->Menu();
}

// Text and enabled state together, so that one comparison of lists checks a whole menu.
struct State {
    std::string text;
    bool enabled;
    bool operator==(const State&) const = default;
};
// GoogleTest uses this to print a State when a comparison fails, for example "Paste" disabled.
std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << '"' << s.text << "\" " << (s.enabled ? "enabled" : "disabled");
}

std::vector<State> States(gui::Menu& menu) {
    std::vector<State> states;
    for (int i = 0; i < menu.Actions()->Len(); ++i)
        states.push_back({menu.Actions()->At(i)->Text(), menu.Actions()->At(i)->Enabled()});
    return states;
}

// Both panes in one form, their menus over one clipboard of the program's tree.
class ContextMenusTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ClipboardSeams seams;
        // The clipboard asks for the current folder and file through these functions and reports
        // its own changes through the third, which brings the menus up to date without the tests
        // calling Update.
        seams.currentDir = [this] { return selection.DataDir(); };
        seams.currentFile = [this] { return selection.DataFile(); };
        seams.changed = [] { PaneClipboardMenus().Update(); };
        clipboard = std::make_unique<FileClipboard>(FileTree(), installedAsker, std::move(seams));
        // Set before the panes are created, so entries kept during their creation already have a
        // clipboard to show.
        PaneClipboardMenus().SetClipboard(clipboard.get());
        tree.documents = &documents;
        ASSERT_TRUE(form.Create());
        ASSERT_TRUE(form.SetLayout(gui::BoxLayout::NewHBoxLayout()));
        ASSERT_TRUE(tree.Create(*form.ClientComposite()));
        auto view = NewFileTableView(*form.ClientComposite(), table, &documents);
        ASSERT_TRUE(view);
        tableView = *view;
        ASSERT_TRUE(form.SetBoundsPixels({40, 40, 900, 500}));
    }
    void TearDown() override {
        // The set of menu entries is a static that outlives each test, while the clipboard dies
        // with the fixture, so the pointer is cleared first.
        PaneClipboardMenus().SetClipboard(nullptr);
        form.Dispose();
        GuiTest::TearDown();
    }
    gui::Menu& TreeMenu() const { return *tree.View()->ContextMenu(); }
    gui::Menu& TableMenu() const { return *tableView->ContextMenu(); }
    // Shows the folder with the file current.
    void Current(std::string_view folder, std::string_view file = {}) {
        // The folder must already exist on disk. A failed ASSERT here leaves only this helper, not
        // the test that called it.
        data::Dir* dir = FileTree().GetByName(temp / folder);
        ASSERT_NE(dir, nullptr);
        (void)dir->Refresh(0);
        ASSERT_TRUE(tree.Select(dir));
        table->SetDir(dir);
        // Without a file name this helper sets no current file; the folder alone is changed.
        if (!file.empty()) {
            // FindFile takes name and extension apart: invoice.pdf is looked up as its two parts.
            const data::PathParts parts = data::SplitPath(file);
            selection.SetDataFile(dir->FindFile(parts.Name, parts.Extension, false));
        }
        // Comes last because the clipboard reads the folder and file chosen above to word its
        // entries.
        clipboard->Refresh();
    }
    std::vector<std::string> Trigger(const gui::ActionPtr& entry, Answers answers = {}) {
        // The scripted asker replaces the dialogs for this one call, so nothing waits for a user.
        // Each call gets a new one, so the returned list holds only what this entry brought up.
        auto asker = std::make_shared<ScriptedAsker>(std::move(answers));
        ScopedAsker scoped(asker);
        EXPECT_TRUE(gui::TriggerActionById(entry->ID()));
        return asker->Asked();
    }

    data::testing_support::TempFolder temp;
    gui::FormBase form;
    // Members are built in the order they are declared. The table, the document actions and the
    // tree take references to the selection, area and books, so moving one of these below its
    // users would hand out an object not yet built.
    PlainFileSelection selection;
    TestAreaContext area{kestrelSettings(), FileTree()};
    // The clipboard keeps this one for its whole life, yet its notes reach the asker that Trigger
    // installs for a single call.
    InstalledAsker installedAsker;
    std::shared_ptr<FileTableModel> table =
        std::make_shared<FileTableModel>(area.Context(), selection);
    // Takes the place of the account books: current says whether the folder has books, while
    // periods and created record what the menu entries called for.
    RecordingBooks books;
    DocumentActions documents{area.Context(), FileData(), selection, *table, books};
    DirTreePane tree{area.Context(), selection, books};
    // Built in SetUp rather than with the other members, because its seams have to be filled
    // first.
    std::unique_ptr<FileClipboard> clipboard;
    gui::TableView* tableView = nullptr;
};

TEST_F(ContextMenusTest, TheMenusListTheirEntriesInOrder) {
    EXPECT_EQ(Texts(TreeMenu()), (std::vector<std::string>{
                                     "Open Directory", "Create Directory", "Rename Directory",
                                     "Delete Directory", "Clipboard", "&Account", "Purge deleted",
                                     "Disk usage", "Search Files", "Rename Files", "Properties"}));
    EXPECT_EQ(Texts(SubMenu(TreeMenu(), "&Account")),
              (std::vector<std::string>{"Create Account Document", "Create Account Period",
                                        "Create Account DB"}));
    std::vector<std::string> table = Texts(TableMenu());
    // Position 13 is the separator ahead of the photo entries. An empty text is shown as "-" to
    // make the expected list readable.
    table[13] = table[13].empty() ? "-" : table[13];
    EXPECT_EQ(table,
              (std::vector<std::string>{"Add", "Open", "Edit", "Label", "Clipboard", "Copy", "Move",
                                        "Rename", "Delete", "Find", "Cleanup", "Properties",
                                        "Purge deleted", "-", "Show GeoTag", "Show EXIF"}));
    // Both purge entries are in the lists above but start out hidden.
    EXPECT_FALSE(Entry(TreeMenu(), "Purge deleted")->Visible());
    EXPECT_FALSE(Entry(TableMenu(), "Purge deleted")->Visible());
    // Nothing is current yet, so the entries still have their plain texts and are all disabled.
    const std::vector<State> idle{
        {"Copy", false}, {"Cut", false}, {"Paste", false}, {"Cancel", false}};
    EXPECT_EQ(States(SubMenu(TreeMenu(), "Clipboard")), idle);
    EXPECT_EQ(States(SubMenu(TableMenu(), "Clipboard")), idle);
}

TEST_F(ContextMenusTest, TheClipboardEntriesFollowTheClipboard) {
    temp.MakeDirs("Trip");
    temp.Write("Trip/invoice.pdf", "%PDF");
    Current("Trip", "invoice.pdf");
    gui::Menu& files = SubMenu(TableMenu(), "Clipboard");
    gui::Menu& dirs = SubMenu(TreeMenu(), "Clipboard");
    // The entry names the file without its extension: invoice.pdf becomes "Copy File invoice".
    // Paste and Cancel stay off while nothing is held.
    EXPECT_EQ(States(files), (std::vector<State>{{"Copy File invoice", true},
                                                 {"Cut File invoice", true},
                                                 {"Paste", false},
                                                 {"Cancel", false}}));
    EXPECT_EQ(
        States(dirs),
        (std::vector<State>{
            {"Copy Dir Trip", true}, {"Cut Dir Trip", true}, {"Paste", false}, {"Cancel", false}}));

    Trigger(Entry(files, "Copy File invoice"));
    EXPECT_EQ(clipboard->HeldFile(), selection.DataFile());
    // While something is held, Copy and Cut are off in both panes. Only the file menu offers
    // Paste, as a file is held, but Cancel works from either.
    EXPECT_EQ(
        States(files),
        (std::vector<State>{
            {"Copy", false}, {"Cut", false}, {"Paste File invoice", true}, {"Cancel", true}}));
    EXPECT_EQ(
        States(dirs),
        (std::vector<State>{{"Copy", false}, {"Cut", false}, {"Paste", false}, {"Cancel", true}}));

    // Pasting into the file's own folder does nothing and keeps it.
    EXPECT_TRUE(Trigger(Entry(files, "Paste File invoice")).empty());
    EXPECT_EQ(clipboard->HeldFile(), selection.DataFile());

    // Cancelled from the folder menu although a file is held: both menus work on the same
    // clipboard, so the file entries change back as well.
    Trigger(Entry(dirs, "Cancel"));
    EXPECT_TRUE(clipboard->IsEmpty());
    EXPECT_EQ(States(files)[2], (State{"Paste", false}));
    EXPECT_EQ(States(files)[3], (State{"Cancel", false}));
    EXPECT_EQ(States(files)[0], (State{"Copy File invoice", true}));
}

TEST_F(ContextMenusTest, ACutFileIsPastedIntoAnotherFolder) {
    temp.MakeDirs("From");
    temp.MakeDirs("To");
    temp.Write("From/scan.pdf", "%PDF");
    Current("From", "scan.pdf");
    Trigger(Entry(SubMenu(TableMenu(), "Clipboard"), "Cut File scan"));
    // Changing the current folder does not empty the clipboard, and the new folder becomes the
    // target of Paste.
    Current("To");
    const auto asked = Trigger(Entry(SubMenu(TableMenu(), "Clipboard"), "Paste File scan"));
    EXPECT_TRUE(data::FileExists(temp / "To\\scan.pdf"));
    EXPECT_FALSE(data::FileExists(temp / "From\\scan.pdf"));
    ASSERT_EQ(asked.size(), 1u);
    // Only the start of the note is compared, because the paths that follow lie in a temporary
    // folder. A result of 0 from rfind at position 0 means that the text starts with it.
    EXPECT_EQ(asked[0].rfind("Note: Moved document [scan.pdf]\nFrom  [", 0), 0u) << asked[0];
    // A cut file has moved once it is pasted, so nothing is held any more.
    EXPECT_TRUE(clipboard->IsEmpty());
}

TEST_F(ContextMenusTest, TheFileToolEntriesSayTheyComeLater) {
    temp.MakeDirs("Here");
    Current("Here");
    // The tree's searchFiles and renameFiles are not set in this test, so each entry answers with
    // a single note.
    for (const char* text : {"Search Files", "Rename Files"}) {
        const auto asked = Trigger(Entry(TreeMenu(), text));
        ASSERT_EQ(asked.size(), 1u) << text;
        EXPECT_EQ(asked[0].rfind("Note: Not Implemented Yet.", 0), 0u) << asked[0];
    }
}

TEST_F(ContextMenusTest, TheFileToolEntriesRunTheProgramsToolsOnTheCurrentFolder) {
    temp.MakeDirs("Here");
    Current("Here");
    std::vector<std::string> ran;
    // With these functions set, the entries call them with the current folder.
    tree.searchFiles = [&](data::Dir* dir) { ran.push_back("search " + dir->ID.Str()); };
    tree.renameFiles = [&](data::Dir* dir) { ran.push_back("rename " + dir->ID.Str()); };
    for (const char* text : {"Search Files", "Rename Files"})
        EXPECT_EQ(Trigger(Entry(TreeMenu(), text)), std::vector<std::string>{}) << text;
    EXPECT_EQ(ran, (std::vector<std::string>{"search Here", "rename Here"}));
}

TEST_F(ContextMenusTest, TheAccountEntriesNeedBooks) {
    temp.MakeDirs("Company");
    Current("Company");
    gui::Menu& account = SubMenu(TreeMenu(), "&Account");
    // The note ends with the folder's full path, so it is put together from the temporary folder.
    const std::string note =
        "Note: No account database for this directory\r\ndir = " + (temp / "Company");
    EXPECT_EQ(Trigger(Entry(account, "Create Account Period")), std::vector<std::string>{note});
    EXPECT_EQ(Trigger(Entry(account, "Create Account Document")), std::vector<std::string>{note});

    // The refusal comes before the books are called, so no period was recorded.
    EXPECT_EQ(books.periods, 0);

    // From here the folder counts as having books, and the same entry runs without a note.
    books.current = true;
    EXPECT_TRUE(Trigger(Entry(account, "Create Account Period")).empty());
    EXPECT_EQ(books.periods, 1);
    Trigger(Entry(account, "Create Account DB"));
    EXPECT_EQ(books.created, std::vector<data::Dir*>{selection.DataDir()});
}

TEST_F(ContextMenusTest, ThePurgeEntriesAreEnabledWhileTheFolderHoldsGoneEntries) {
    temp.MakeDirs("Here");
    temp.Write("Here/gone.txt");
    Current("Here");
    // The test calls this itself to set the purge entries from the folder's present state.
    CheckPurgeEntries(selection.DataDir());
    EXPECT_FALSE(Entry(TreeMenu(), "Purge deleted")->Enabled());
    data::Dir* dir = selection.DataDir();
    // The file is deleted on disk without telling the folder. The refresh that follows notices it,
    // and the folder then holds a gone entry that can be purged.
    ASSERT_TRUE(data::RemovePath(temp / "Here\\gone.txt"));
    (void)dir->Refresh(0);
    CheckPurgeEntries(dir);
    EXPECT_TRUE(Entry(TreeMenu(), "Purge deleted")->Enabled());
    EXPECT_TRUE(Entry(TableMenu(), "Purge deleted")->Enabled());
    Trigger(Entry(TreeMenu(), "Purge deleted"));
    // Purging drops the gone entry from the folder. The table's entry is off again without another
    // CheckPurgeEntries from the test, though the purge was started in the tree.
    EXPECT_EQ(dir->FileCount(), 0);
    EXPECT_FALSE(Entry(TableMenu(), "Purge deleted")->Enabled());
}

// The table built with the document commands shows the photo entries of its current file and
// answers their keys.
TEST_F(ContextMenusTest, TheTableShowsThePhotoEntriesOfItsFileAndTakesTheDocumentKeys) {
    temp.MakeDirs("Trip");
    temp.Write("Trip/notes.txt", "notes");
    temp.Write("Trip/photo.jpg", data::testing::PhotoFixture("photo.jpg"));
    Current("Trip", "photo.jpg");
    // Sets the photo entries for the file just made current; it is called again after each change
    // of file.
    CheckFileMenuItems(selection.DataFile(), true);
    EXPECT_TRUE(Entry(TableMenu(), "Show GeoTag")->Visible());
    EXPECT_TRUE(Entry(TableMenu(), "Show EXIF")->Visible());
    // Same folder, but a text file: the two photo entries have to disappear again.
    Current("Trip", "notes.txt");
    CheckFileMenuItems(selection.DataFile(), true);
    EXPECT_FALSE(Entry(TableMenu(), "Show GeoTag")->Visible());
    EXPECT_FALSE(Entry(TableMenu(), "Show EXIF")->Visible());

    // Insert adds a document, which outside books is refused with a note.
    auto asker = std::make_shared<ScriptedAsker>(Answers{});
    ScopedAsker scoped(asker);
    // SendMessage returns after the key has been handled, so the note can be read straight away.
    tableView->SendMessage(WM_KEYUP, VK_INSERT, 0);
    ASSERT_EQ(asker->Asked().size(), 1u);
    EXPECT_TRUE(asker->Asked()[0].starts_with("Note: No account database for this directory"))
        << asker->Asked()[0];
}

// Look-only tests: each pane's context menu open, its "Clipboard" sub-menu unfolded.
void OpenContextMenu(gui::WindowBase& view, HWND owner) {
    // The menu message is posted, not sent, so this function can return and set both timers before
    // the menu's own loop takes over. After 800 ms the first timer posts five Downs, the first of
    // which selects the top entry, and then Right to unfold the sub-menu. The second closes the
    // menu after ShowSeconds. Each timer kills itself, so it fires once.
    RECT box{};
    ::GetWindowRect(view.Handle(), &box);
    ::PostMessageW(view.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view.Handle()),
                   MAKELPARAM(box.left + 60, box.top + 40));
    // Down to "Clipboard" (the fifth entry), then into it; the menu closes at the end.
    ::SetTimer(owner, 7, 800, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(hwnd, id);
        // The open menu's loop reads the keys posted to its owner.
        for (WPARAM key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT})
            ::PostMessageW(hwnd, WM_KEYDOWN, key, 0);
    });
    ::SetTimer(owner, 8, 1000 * gui::testing::ShowSeconds(),
               [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
                   ::KillTimer(hwnd, id);
                   ::EndMenu();
               });
}

TEST_F(ContextMenusTest, LookAtTheTreeMenu) {
    // Skipped in ordinary runs, since it checks nothing by itself.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    temp.MakeDirs("Company/2024");
    temp.Write("Company/2024/invoice.pdf", "%PDF");
    Current("Company\\2024", "invoice.pdf");
    form.Show();
    // The form is shown first because the menu opens at a point measured from the view's place on
    // the screen.
    OpenContextMenu(*tree.View(), form.Handle());
    gui::testing::KeepUpForLooking();
}

TEST_F(ContextMenusTest, LookAtTheTableMenu) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    temp.MakeDirs("Company/2024");
    temp.Write("Company/2024/invoice.pdf", "%PDF");
    Current("Company\\2024", "invoice.pdf");
    form.Show();
    // "Clipboard" is the fifth entry of the table's menu as well as the tree's, so the same keys
    // reach it.
    OpenContextMenu(*tableView, form.Handle());
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
