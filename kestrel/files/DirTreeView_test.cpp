/*
 * Drives the folder tree pane in a real form over a temporary folder, with scripted answers in
 * place of the user. Each test makes folders on the disk, selects one through the tree and calls a
 * command directly, then checks the disk, the mirror and the exact questions asked. The display
 * rules and the mirror are reached through global functions, so the fixture puts the changed rules
 * back after each test.
 */
#include "kestrel/files/DirTreeView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "gui/containers/boxlayout.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/files/core/PaneBooksFake.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

using Answers = std::vector<ScriptedAsker::Answer>;

// `pane` is declared last because it keeps references to the selection, the books and the area's
// context; being last, it is also destroyed first.
class DirTreeTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(form.Create());
        ASSERT_TRUE(form.SetLayout(gui::BoxLayout::NewVBoxLayout()));
        // The form must exist by now, as the pane builds its view into the form's client area.
        ASSERT_TRUE(pane.Create(*form.ClientComposite()));
        ASSERT_TRUE(form.SetBoundsPixels({40, 40, 420, 600}));
    }
    void TearDown() override {
        // The form goes while the pane is still alive, since the view's handlers point into the
        // pane.
        form.Dispose();
        // The rules outlive a test, so a flag left on would change what later tests list or
        // delete.
        FileRules().showHidden = false;
        FileRules().permanentDelete = false;
        GuiTest::TearDown();
    }
    // Turns "a/b" into a\b below the temporary folder and looks it up in the mirror; an empty name
    // gives the temporary folder itself.
    data::Dir* Dir(std::string relative = {}) {
        std::replace(relative.begin(), relative.end(), '/', '\\');
        return FileTree().GetByName(relative.empty() ? temp.text : temp / relative);
    }
    // Selects the folder in the tree, which makes it current.
    void Select(data::Dir* dir) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(dir, nullptr);
        ASSERT_TRUE(pane.Select(dir));
        ASSERT_EQ(selection.DataDir(), dir);
    }
    std::vector<std::string> Asked(const std::shared_ptr<ScriptedAsker>& asker) {
        return asker->Asked();
    }

    data::testing_support::TempFolder temp;
    gui::FormBase form;
    PlainFileSelection selection;
    RecordingBooks books;
    TestAreaContext area{kestrelSettings(), FileTree()};
    DirTreePane pane{area.Context(), selection, books};
};

TEST_F(DirTreeTest, NodesShowStampsAndMarks) {
    temp.MakeDirs("2024-01-31 12.30.00 Invoice");
    temp.MakeDirs("2024-01-31 12.3a.00 x");
    // Switched on before the listing below, so that the dotted folder is taken into the mirror.
    FileRules().showHidden = true;
    temp.MakeDirs(".hid");
    data::Dir* dir = Dir();
    (void)dir->Refresh(0);
    EXPECT_EQ(pane.Model()->Node(Dir("2024-01-31 12.30.00 Invoice"))->Text(),
              "2024-01-31 12:30:00 Invoice");
    EXPECT_EQ(pane.Model()->Node(Dir("2024-01-31 12.3a.00 x"))->Text(), "2024-01-31 12.3a.00 x");
    // Fetched while the folder still exists: the test needs the mirror's object after the folder
    // is gone from the disk, when its text carries both marks.
    data::Dir* hidden = Dir(".hid");
    ASSERT_NE(hidden, nullptr);
    std::filesystem::remove(temp.Fs(".hid"));
    (void)dir->Refresh(0);
    EXPECT_EQ(pane.Model()->Node(hidden)->Text(), ".hid ⛔ ❎");
    // A drive shows its volume label and its drive in brackets (or the drive alone).
    const std::string root = pane.Model()->RootAt(0)->Text();
    EXPECT_NE(root.find(FileTree().TopDirs().front()->ID.Str()), std::string::npos) << root;
}

TEST_F(DirTreeTest, SelectingANodeMakesItsFolderCurrent) {
    temp.MakeDirs("a/b");
    // Goes to the deeper folder first, whose ancestors were not opened yet, and then up to one
    // that is already showing.
    Select(Dir("a/b"));
    Select(Dir("a"));
    EXPECT_EQ(dynamic_cast<DirNode*>(pane.View()->CurrentItem())->Dir(), Dir("a"));
}

TEST_F(DirTreeTest, ANewSubfolderIsMadeAndShown) {
    Select(Dir());
    auto asker = std::make_shared<ScriptedAsker>(Answers{std::string("new one")});
    ScopedAsker scoped(asker);
    pane.MakeSubDirHere();
    EXPECT_TRUE(data::DirExists(temp / "new one"));
    EXPECT_EQ(asker->Asked(),
              std::vector<std::string>{"Question: " + temp.text + "\nName for subdirectory"});
    // Selecting it shows that the new folder is in the mirror as well as on the disk.
    ASSERT_TRUE(pane.Select(Dir("new one")));
}

// Regression: typed names reached paths unchecked, so "..\x" made a folder beside the current
// one. Such names are refused with a note and nothing is made or renamed.
TEST_F(DirTreeTest, ANameThatLeavesTheFolderIsRefused) {
    temp.MakeDirs("here");
    Select(Dir("here"));
    for (const char* name : {"..\\x", "a/b", "c:d", "x?", "dot.", ".."}) {
        // The same text is given twice: the first is refused with a note, and the second,
        // unchanged, ends the asking. That makes three entries: question, note, question.
        auto asker = std::make_shared<ScriptedAsker>(Answers{std::string(name), std::string(name)});
        ScopedAsker scoped(asker);
        pane.MakeSubDirHere();
        ASSERT_EQ(asker->Asked().size(), 3u) << name;
        // rfind from position 0 finds the text only at the very start, so this tests the prefix
        // and leaves the reason open.
        EXPECT_EQ(asker->Asked()[1].rfind("Note: !invalid name", 0), 0u) << asker->Asked()[1];
        EXPECT_EQ(asker->Left(), 0u);
    }
    // From "here", the name "..\x" would have ended up in the temporary folder itself.
    EXPECT_FALSE(data::DirExists(temp / "x"));
    EXPECT_FALSE(data::DirExists(temp / "here\\a"));
    auto asker = std::make_shared<ScriptedAsker>(
        Answers{std::string("..\\moved"), std::string("..\\moved")});
    ScopedAsker scoped(asker);
    pane.RenameDirHere();
    EXPECT_TRUE(data::DirExists(temp / "here"));
    EXPECT_FALSE(data::DirExists(temp / "moved"));
}

TEST_F(DirTreeTest, RenamingFollowsOnDiskAndInTheMirror) {
    temp.MakeDirs("old/inner");
    temp.Write("old/inner/f.txt", "x");
    // The pointer is kept across the rename to show that the mirror changes this same object and
    // doesn't replace it. The inner folder is listed beforehand, so there is something below for
    // the rename to carry along.
    data::Dir* old = Dir("old");
    (void)Dir("old/inner")->Refresh(0);
    Select(old);
    auto asker = std::make_shared<ScriptedAsker>(Answers{std::string("renamed")});
    ScopedAsker scoped(asker);
    pane.RenameDirHere();
    EXPECT_TRUE(data::DirExists(temp / "renamed"));
    EXPECT_EQ(old->ID, "renamed");
    EXPECT_EQ(old->Title, temp / "renamed");
    EXPECT_EQ(Dir("renamed/inner")->Title, temp / "renamed\\inner");
}

TEST_F(DirTreeTest, RenamingOntoASiblingOrToTheSameNameChangesNothing) {
    temp.MakeDirs("one");
    temp.MakeDirs("two");
    data::Dir* one = Dir("one");
    Select(one);
    // Three ways to change nothing: a name taken by a sibling, the folder's own name, and an empty
    // answer.
    for (const char* name : {"two", "one", ""}) {
        auto asker = std::make_shared<ScriptedAsker>(Answers{std::string(name)});
        ScopedAsker scoped(asker);
        pane.RenameDirHere();
        EXPECT_EQ(one->ID, "one") << name;
        EXPECT_TRUE(data::DirExists(temp / "one"));
        EXPECT_TRUE(data::DirExists(temp / "two"));
    }
    data::Dir* root = Dir();
    // Climbs to the drive, the one folder on this path without a parent.
    while (root->Parent)
        root = root->Parent;
    Select(root);
    // No answers are scripted, as both commands must stop at their note before asking anything.
    auto asker = std::make_shared<ScriptedAsker>();
    ScopedAsker scoped(asker);
    pane.RenameDirHere();
    pane.DeleteDirHere();
    EXPECT_EQ(asker->Asked(), (std::vector<std::string>{"Note: Can not rename top directory",
                                                        "Note: Can not delete top directory"}));
}

// The count takes in all levels: top.txt, a/1.txt and b/2.txt make 3 files, a and b make 2
// subdirectories. The folder asked about is not counted.
TEST_F(DirTreeTest, DeletingAsksAboutEverythingBelow) {
    temp.MakeDirs("doomed/a");
    temp.MakeDirs("doomed/b");
    temp.Write("doomed/top.txt");
    temp.Write("doomed/a/1.txt");
    temp.Write("doomed/b/2.txt");
    temp.MakeDirs("empty");
    Select(Dir("doomed"));
    {
        auto asker = std::make_shared<ScriptedAsker>(Answers{false});
        ScopedAsker scoped(asker);
        pane.DeleteDirHere();
        EXPECT_EQ(asker->Asked(),
                  std::vector<std::string>{"Confirm: Permanently delete directory \"doomed\", "
                                           "including 3 files and 2 subdirectories"});
        EXPECT_TRUE(data::DirExists(temp / "doomed"));
    }
    // Needed only from here on, since the refused question above never got as far as deleting.
    FileRules().permanentDelete = true;
    {
        auto asker = std::make_shared<ScriptedAsker>(Answers{true});
        ScopedAsker scoped(asker);
        pane.DeleteDirHere();
        EXPECT_FALSE(data::DirExists(temp / "doomed"));
        EXPECT_EQ(asker->Left(), 0u);
    }
    // An empty folder gets a wording of its own, without counts.
    Select(Dir("empty"));
    auto asker = std::make_shared<ScriptedAsker>(Answers{false});
    ScopedAsker scoped(asker);
    pane.DeleteDirHere();
    EXPECT_EQ(asker->Asked(),
              std::vector<std::string>{"Confirm: Permanently delete empty directory \"empty\""});
}

// A look-only test: the tree opened down to a folder of the program's kind.
TEST_F(DirTreeTest, LookAtTheTree) {
    // Skipped in ordinary runs, as it checks little and holds the window open for a person.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    temp.MakeDirs("Company/2024/Q1");
    temp.MakeDirs("Company/2024/Q2");
    temp.MakeDirs("Company/2023-12-24 18.00.00 Invoices");
    FileRules().showHidden = true;
    temp.MakeDirs("Company/.archive");
    (void)Dir("Company")->Refresh(0);
    Select(Dir("Company/2024/Q1"));
    form.Show();
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
