/*
 * Checks style discovery, the rows of the styles screen, inserting and saving against real files
 * in a temporary folder. A test writes its files, takes the tree node of a folder and hands it to
 * WebStyleRows, whose listing also replaces the program-wide WebStyles(). That map is shared by
 * the tests, so each reads it only after a listing of its own. Questions to the user are answered
 * in advance by a ScriptedAsker, which also records what was asked.
 */
#include "kestrel/common/core/WebStyle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/TemporaryFolder_test.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// A folder D of its own on disk, the one top node of a tree.
class WebStyleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_ / "D");
        std::vector<std::unique_ptr<data::Dir>> tops;
        tops.push_back(data::Dir::NewTop("D", (root_ / "D").string()));
        tree_ = std::make_unique<data::DirTree>(std::move(tops));
    }

    // Paths are relative to the tree and begin with "D". The same path has to give the same node,
    // since a test compares rows.Folder() with the result of a second call.
    data::Dir* Folder(const std::string& path) { return tree_->MakeDirs(path); }
    // Makes the missing parent folders first, because opening a stream doesn't. Binary mode keeps
    // line ends as given.
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    // The full path as text, in the form that a file's or folder's Title is compared with.
    std::string Path(const fs::path& relative) { return temporary_ / relative; }

    // Declared first because root_ is initialised from it. Members go in reverse order, so the
    // tree is destroyed before the temporary folder.
    TemporaryFolder temporary_{"kestrel-styles"};
    fs::path root_ = temporary_.Path();
    std::unique_ptr<data::DirTree> tree_;
};

// Three of the six files count as styles: "@.html" has no name after the "@", "@bad.HTM" has the
// wrong extension and "plain.html" lacks the "@". The rows run from B up to D/style, and "x"
// occurs in rows 1 and 2; the map keeps row 2, the one found last.
TEST_F(WebStyleTest, TheNearestStylesComeFirstAndTheFarthestWinsTheName) {
    Write("D/style/@x.html", "<p>@from@ @to@</p>");
    Write("D/A/@x.html", "<b>@subject@</b>");
    Write("D/A/@.html", "no name");
    Write("D/A/@bad.HTM", "wrong extension");
    Write("D/A/plain.html", "no @");
    Write("D/A/B/@Caps.HTML", "extension written in capitals");
    data::Dir* current = Folder("D/A/B");
    ASSERT_NE(current, nullptr);
    WebStyleRows rows;
    EXPECT_TRUE(rows.Show(current));
    ASSERT_EQ(rows.RowCount(), 3);
    EXPECT_EQ(rows.At(0)->file->Title, Path("D/A/B/@Caps.HTML"));
    EXPECT_EQ(rows.At(1)->file->Title, Path("D/A/@x.html"));
    EXPECT_EQ(rows.At(2)->file->Title, Path("D/style/@x.html"));
    EXPECT_EQ(rows.Value(1, 0), "@x");
    // The template holds "@from@ @to@": the blank between the two places must not be taken for a
    // field.
    EXPECT_EQ(rows.Value(2, 1), "from, to");
    EXPECT_EQ(rows.Value(1, 2), Path("D/A"));
    EXPECT_EQ(rows.Value(1, 3), "?");
    // Row 3 is one past the last row, which gives the empty text rather than an error.
    EXPECT_EQ(rows.Value(3, 0), "");
    const auto styles = WebStyles();
    ASSERT_TRUE(styles->contains("x"));
    EXPECT_EQ(styles->at("x")->file->Title, Path("D/style/@x.html"));
    // The map's keys are lower-cased, so "@Caps.HTML" is found as "caps".
    EXPECT_TRUE(styles->contains("caps"));
    EXPECT_FALSE(rows.Show(current));  // listed already
}

// Show moves from the style folder to its parent, and the parent's chain leads back into "style";
// the single row shows that the file isn't listed twice.
TEST_F(WebStyleTest, AStyleFolderIsListedFromItsParent) {
    Write("D/A/style/@Report.html", "@date@");
    WebStyleRows rows;
    EXPECT_TRUE(rows.Show(Folder("D/A/style")));
    EXPECT_EQ(rows.Folder(), Folder("D/A"));
    ASSERT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(WebStyles()->count("report"), 1u);
}

// Three calls on an empty folder: Yes goes to the folder and ends without a style, No with a name
// holding a blank is refused, and No with a valid name makes the file. The scripted answers must
// stand in the order of the questions, a bool for the confirmation and a string for the name.
TEST_F(WebStyleTest, InsertWithNoStylesOffersTheFolderThenMakesAnEmptyStyle) {
    data::Dir* d = Folder("D");
    WebStyleRows rows;
    rows.Show(d);
    ASSERT_EQ(rows.RowCount(), 0);

    data::Dir* selected = nullptr;
    const auto select = [&](data::Dir* dir) { selected = dir; };
    {
        auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{true});
        EXPECT_EQ(InsertStyle(d, rows.Styles(), select, *asker), nullptr);
        EXPECT_EQ(selected, d);
        EXPECT_EQ(asker->Asked(), std::vector<std::string>{
                                      "Confirm: There are no styles in this directory!  Go to (" +
                                      d->Title.Str() + ")"});
    }
    {
        auto asker = std::make_shared<ScriptedAsker>(
            std::vector<ScriptedAsker::Answer>{false, std::string("my style")});
        EXPECT_EQ(InsertStyle(d, rows.Styles(), select, *asker), nullptr);
        EXPECT_EQ(asker->Asked().back(), "Note: !Invalid name");
    }
    auto asker = std::make_shared<ScriptedAsker>(
        std::vector<ScriptedAsker::Answer>{false, std::string("header2")});
    WebStylePtr style = InsertStyle(d, rows.Styles(), select, *asker);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->file->Title, Path("D/style/@header2.html"));
    EXPECT_TRUE(fs::is_regular_file(root_ / "D" / "style" / "@header2.html"));
    EXPECT_EQ(fs::file_size(root_ / "D" / "style" / "@header2.html"), 0u);
    // Show(d) would do nothing here, as D is listed already; ResetRows lists again, and reports a
    // change because the new list isn't empty.
    EXPECT_TRUE(rows.ResetRows());
    EXPECT_EQ(rows.RowOf(style->file), 0);
}

// The listed file lies in D's "style" sub-folder, which counts as D itself, so no confirmation
// comes up. The script therefore holds only the name, and the empty selectDir is not called.
TEST_F(WebStyleTest, InsertKeepsAnExistingFileOfThatName) {
    Write("D/style/@head.html", "kept @x@");
    data::Dir* d = Folder("D");
    WebStyleRows rows;
    rows.Show(d);
    auto asker =
        std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{std::string("head")});
    WebStylePtr style = InsertStyle(d, rows.Styles(), {}, *asker);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->style, "kept @x@");
    EXPECT_EQ(asker->Asked(), std::vector<std::string>{"Question: Style name"});
}

TEST_F(WebStyleTest, SavingWritesOnlyAChangedStyle) {
    Write("D/@s.html", "old");
    WebStyleRows rows;
    rows.Show(Folder("D"));
    ASSERT_EQ(rows.RowCount(), 1);
    WebStylePtr style = rows.At(0);
    style->style = "new";
    style->Save();  // not marked changed: nothing written
    // Reading the file again shows what is on disk; without it the test would only see the text it
    // has just set in memory.
    style->Load();
    EXPECT_EQ(style->style, "old");
    style->style = "new";
    style->changed = true;
    style->Save();
    style->Load();
    EXPECT_EQ(style->style, "new");
    EXPECT_FALSE(style->changed);
}

}  // namespace
}  // namespace kestrel
