/*
 * Runs the web style screen in a real form against real style files. The fixture builds a folder
 * tree with the top folder D and puts the screen into the form; a test then writes files with
 * Write and points the screen at a node from Folder. Checks read the table's model, the shared map
 * from WebStyles, the questions recorded by asker_ and the files on disk. Answers are queued on
 * asker_ before the command that asks for them.
 */
#include "kestrel/common/StylesScreen.h"

#include <filesystem>
#include <fstream>

#include "data/FileOps.h"
#include "gui/containers/boxlayout.h"
#include "kestrel/common/ServiceWindows_test.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// The screen over a folder tree whose one top folder is D.
class StylesScreenTest : public testing::ServiceWindowTest {
  protected:
    // The base fixture comes first because folder_, asker_ and Services() are its own, and the
    // lines below use them.
    void SetUp() override {
        ServiceWindowTest::SetUp();
        fs::create_directories(folder_.Path() / "D");
        std::vector<std::unique_ptr<data::Dir>> tops;
        tops.push_back(data::Dir::NewTop("D", folder_ / "D"));
        tree_ = std::make_unique<data::DirTree>(std::move(tops));
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
        screen_ =
            gui::testing::MustNew(WebStyleScreen::BuildInto(*form_.ClientComposite(), Services()));
        // Stands in for the window around the screen: the folders it asks to go to are kept in
        // order for the test to compare.
        screen_->SelectDir = [this](data::Dir* dir) { selected_.push_back(dir); };
        ASSERT_TRUE(form_.SetBoundsPixels({20, 20, 700, 450}));
        form_.Show();
    }
    // The form goes while the base fixture's services, which the screen was built with, are still
    // there.
    void TearDown() override {
        form_.Dispose();
        ServiceWindowTest::TearDown();
    }
    data::Dir* Folder(const std::string& path) { return tree_->MakeDirs(path); }
    // Parent folders are made first because an ofstream does not create them. Binary mode keeps a
    // line feed as one byte, and the temporary stream closes at the end of its statement, so the
    // file is complete on return.
    void Write(const std::string& relative, const std::string& text) {
        const fs::path path = folder_.Path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Declared before form_ and so destroyed after it; the Dir pointers given to the screen come
    // from this tree.
    std::unique_ptr<data::DirTree> tree_;
    gui::FormBase form_;
    WebStyleScreen* screen_ = nullptr;
    std::vector<data::Dir*> selected_;
};

TEST_F(StylesScreenTest, TheRowsListTheNearestStyleFirstAndTheFarthestWinsTheName) {
    Write("D/style/@x.html", "<p>@from@ @to@</p>");
    Write("D/A/@x.html", "<b>@subject@</b>");
    screen_->Show(Folder("D/A/B"));
    WebStyleTableModel& model = screen_->Model();
    ASSERT_EQ(model.RowCount(), 2);
    // Seen from D/A/B, the nearest folder with a style is D/A, so it takes row 0, and D/style
    // follows in row 1.
    EXPECT_EQ(model.Value(0, 2), data::Value(folder_ / "D/A"));
    EXPECT_EQ(model.Value(1, 2), data::Value(folder_ / "D/style"));
    // Column 1 lists the names between the @ marks: "@from@ @to@" gives "from, to".
    EXPECT_EQ(model.Value(1, 1), data::Value(std::string("from, to")));
    const auto styles = WebStyles();
    ASSERT_TRUE(styles->contains("x"));
    // Both files are called @x.html and so share the key "x"; the entry that stays is the one of
    // D/style, the last row.
    EXPECT_EQ(styles->at("x")->file->Title.Str(), folder_ / "D/style/@x.html");
    // The current row's text shows in the edit.
    ASSERT_TRUE(screen_->Table().SetCurrentIndex(0));
    // The current style may be set only after SetCurrentIndex has returned, so messages are pumped
    // until it is there.
    EXPECT_TRUE(testing::PumpUntil([&] { return screen_->CurrentStyle() != nullptr; }, 2000));
    EXPECT_EQ(screen_->Editor().Text(), "<b>@subject@</b>");
}

TEST_F(StylesScreenTest, InsertOffersTheFolderThenMakesTheEmptyStyleInItsStyleFolder) {
    data::Dir* d = Folder("D");
    screen_->Show(d);
    // Yes to the question about going to the folder: SelectDir gets d and no style is made.
    asker_->Push(true);
    screen_->InsertStyle();
    EXPECT_EQ(selected_, std::vector<data::Dir*>{d});
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{"Confirm: There are no styles in this "
                                                        "directory!  Go to (" +
                                                        (folder_ / "D") + ")"});
    // No to the same question leads on to the one for a name, so two answers are queued; the name
    // with a space is refused with a note.
    asker_->Push(false);
    asker_->Push(std::string("my style"));
    screen_->InsertStyle();
    EXPECT_EQ(asker_->Asked().back(), "Note: !Invalid name");
    asker_->Push(false);
    asker_->Push(std::string("header2"));
    screen_->InsertStyle();
    const std::string made = folder_ / "D/style/@header2.html";
    EXPECT_TRUE(data::FileExists(made));
    EXPECT_EQ(fs::file_size(made), 0u);
    // The new style is listed and made current without another call of Show.
    ASSERT_EQ(screen_->Model().RowCount(), 1);
    EXPECT_EQ(screen_->Table().CurrentIndex(), 0);
}

TEST_F(StylesScreenTest, AnEditedStyleIsWrittenWhenTheEditLosesTheFocusAndOnlyWhenChanged) {
    Write("D/@x.html", "<p>@a@</p>");
    const std::string file = folder_ / "D/@x.html";
    screen_->Show(Folder("D"));
    ASSERT_TRUE(screen_->Table().SetCurrentIndex(0));
    ASSERT_TRUE(testing::PumpUntil([&] { return screen_->CurrentStyle() != nullptr; }, 2000));
    HWND editor = screen_->Editor().Handle();
    EXPECT_FALSE(::IsWindowEnabled(editor));
    // The file is dated an hour back so that a rewrite shows in its time, however soon it follows.
    const auto old = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, old);
    // Left without a change: nothing is written.
    screen_->EditStyle();
    EXPECT_TRUE(::IsWindowEnabled(editor));
    ::SendMessageW(editor, WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(::IsWindowEnabled(editor));
    EXPECT_EQ(fs::last_write_time(file), old);
    // Changed: written.
    screen_->EditStyle();
    // The same loss of focus now finds a text that differs from the file, so it must save.
    testing::TypeText(editor, "<p>@a@ @b@</p>");
    ::SendMessageW(editor, WM_KILLFOCUS, 0, 0);
    std::ifstream in(fs::path(file), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<p>@a@ @b@</p>");
}

TEST_F(StylesScreenTest, StylesScreenShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    // Without the leading @ in its file name this one is there to be passed over.
    Write("D/style/emailheader.txt", "not a style");
    Write("D/style/@emailheader.html", "<p>From @from@ to @to@ on @date@: @subject@</p>\n@@");
    Write("D/A/@report.html", "<h1>@title@</h1>\n<p>@body@</p>");
    screen_->Show(Folder("D/A/B"));
    (void)screen_->Table().SetCurrentIndex(0);
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
