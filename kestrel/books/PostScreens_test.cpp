// The Post types tab's tree and table built as the main window builds them, over real windows: the
// Shop books current, each view moved as a user moves it, and what the other view and the comment
// pane then show.

#include "kestrel/books/PostScreens.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "gui/core/testing_test.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/declarative/widgettree_test.h"
#include "gui/itemviews/tableview.h"
#include "gui/itemviews/treeview.h"
#include "kestrel/books/PostTreeScreen.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/PostTree.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

namespace decl = gui::decl;
using gui::testing::All;

// Each test gets a real dialog with both pages and the comment edit built over fresh books. The
// helpers read what a view shows now as a post ID, so a test can compare the tree with the table
// without knowing node or row positions.
class PostScreensTest : public gui::testing::GuiTest {
  protected:
    // The comment on post 400 is set before the books become current, and the books are current
    // before the screens are built, so both views start from the finished chart. The base SetUp
    // runs first because the widgets below need it.
    void SetUp() override {
        GuiTest::SetUp();
        AccountRegistry().Clear();
        books_ = MakeShopBooks();
        for (auto& post : books_->Posts.Items())
            if (post->ID == "400") post->Comment = "Sales of goods";
        ReloadAccount(AccountRegistry(), books_);
        gui::Composite *treePage = nullptr, *tablePage = nullptr;
        gui::TextEdit* comment = nullptr;
        // The build writes each page's pointer through its slot, and BuildPostScreens then fills
        // the two empty pages.
        const auto page = [](const char* name, gui::Composite** slot) {
            return decl::Composite{.Window = {.Name = name},
                                   .Place = {.StretchFactor = 1},
                                   .Layout = decl::VBox{},
                                   .AssignTo = slot};
        };
        auto made =
            decl::Dialog{.Window = {.Name = "PostHost"},
                         .Layout = decl::VBox{},
                         .Children = {decl::HSplitter{.Children = {page("Tree", &treePage),
                                                                   page("Table", &tablePage)}},
                                      decl::TextEdit{.Window = {.Name = "PostComment"},
                                                     .AssignTo = &comment}}}
                .Create(nullptr);
        ASSERT_TRUE(made) << made.error().Text();
        host_ = std::move(*made);
        ASSERT_TRUE(BuildPostScreens(InstalledBooksServices(), *treePage, *tablePage, *comment));
        comment_ = comment;
        // BuildPostScreens returns only a status, so the views are looked up by type inside their
        // own pages.
        tree_ = All<gui::TreeView>(*treePage).front();
        table_ = All<gui::TableView>(*tablePage).front();
        (void)host_->SetClientSizePixels({host_->IntFrom96DPI(800), host_->IntFrom96DPI(500)});
        host_->Show();
        gui::testing::PumpMessagesFor(50);
    }
    // The window goes before the books do. Otherwise the reload with null books would still reach
    // the screens, and the tree would load the default chart during teardown.
    void TearDown() override {
        if (host_) host_->Dispose();
        host_.reset();
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
        GuiTest::TearDown();
    }

    // The ID of the tree's current node; empty without one.
    std::string TreeCurrentID() const {
        const auto* node = dynamic_cast<const PostTreeItem*>(tree_->CurrentItem());
        return node ? node->Data().ID : std::string();
    }
    std::string TableCurrentID() const {
        const int row = table_->CurrentIndex();
        // The row number indexes the chart's items directly, which holds as long as the table
        // lists the posts in the chart's own order.
        return row < 0 ? std::string() : books_->Posts.Items()[row]->ID;
    }
    PostTreeItem* Node(std::string_view id) const {
        auto* model = dynamic_cast<PostTreeModel*>(tree_->Model().get());
        return model ? model->Tree().Find(id) : nullptr;
    }

    // Members are built from the top down before SetUp runs, so the clock and the asker are in
    // place when the books are made. scoped_ takes asker_ and therefore has to stay below it.
    data::ScopedClock clock_{[] { return ShopDay(6, 15); }};
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scoped_{asker_};
    std::shared_ptr<Account> books_;
    std::unique_ptr<gui::Dialog> host_;
    gui::TreeView* tree_ = nullptr;
    gui::TableView* table_ = nullptr;
    gui::TextEdit* comment_ = nullptr;
};

// The choice travels from the tree's Selected through the select callback to the table's current
// row, and from there back through Goto to the tree. The last check shows that this return trip
// ends on the same node.
TEST_F(PostScreensTest, ANodeChosenInTheTreeIsTheTablesCurrentRowWithItsComment) {
    PostTreeItem* sales = Node("400");
    ASSERT_NE(sales, nullptr);
    ASSERT_TRUE(tree_->SetCurrentItem(sales));
    gui::testing::PumpMessagesFor(20);
    EXPECT_EQ(TableCurrentID(), "400");
    EXPECT_EQ(comment_->Text(), "Sales of goods");
    EXPECT_EQ(TreeCurrentID(), "400");
}

// Regression: a row chosen in the table showed its comment but left the tree where it was.
TEST_F(PostScreensTest, ARowChosenInTheTableIsTheTreesCurrentNode) {
    // The row with a comment comes first, so the empty ones after it also prove that the pane is
    // cleared and doesn't keep "Sales of goods".
    const struct {
        const char* id;
        const char* comment;
    } rows[] = {{"400", "Sales of goods"}, {"7", ""}, {"451", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(table_->SetCurrentIndex(PostRowOf(books_->Posts, row.id)));
        gui::testing::PumpMessagesFor(20);
        EXPECT_EQ(TreeCurrentID(), row.id);
        // The tree's own answer leaves the table on the row chosen.
        EXPECT_EQ(TableCurrentID(), row.id);
        EXPECT_EQ(comment_->Text(), row.comment);
    }
}

// Deleting a post with its branch from the table lists the tree's categories anew.
TEST_F(PostScreensTest, ABranchDeletedInTheTableLeavesTheTree) {
    ASSERT_NE(Node("40"), nullptr);
    // The answers have to be queued before the key message, because SendMessageW returns only
    // after the table has handled it.
    asker_->Push(true);
    asker_->Push(true);
    ASSERT_TRUE(table_->SetCurrentIndex(PostRowOf(books_->Posts, "40")));
    ::SendMessageW(table_->Handle(), WM_KEYUP, VK_DELETE, 0);
    gui::testing::PumpMessagesFor(20);
    EXPECT_EQ(PostRowOf(books_->Posts, "40"), -1);
    EXPECT_EQ(Node("40"), nullptr);
    EXPECT_EQ(Node("400"), nullptr);
    // 411 lies outside the deleted branch, so finding it shows that the tree was loaded again and
    // not merely emptied.
    EXPECT_NE(Node("411"), nullptr);
}

// This one is for looking at the window and checks no result beyond the row change; it is skipped
// unless Looking() is true.
TEST_F(PostScreensTest, PostScreensShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    ASSERT_TRUE(table_->SetCurrentIndex(PostRowOf(books_->Posts, "400")));
    gui::testing::CloseAfterShowSeconds(*host_);
    host_->Run();
}

}  // namespace
}  // namespace kestrel
