/*
 * Checks the tree through the texts of its nodes, on small charts whose IDs show by their digits
 * which post belongs below which. The cases cover the lookup on first opening, posts without a
 * parent, the path a search takes and the replacement of nodes by a reload; the last one checks
 * the row search in a plain list.
 */
#include "kestrel/books/core/PostTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/books/core/DefaultChart.h"

namespace kestrel {
namespace {

// Titles are made from the IDs, so the node of post 60 reads "60# T60".
Posts Chart(const std::vector<std::string>& ids) {
    Posts chart;
    for (const std::string& id : ids)
        chart.push_back(std::make_unique<Post>(Post{.ID = id, .Title = "T" + id}));
    return chart;
}

// The loop's call of ChildCount comes before ChildAt and populates the item, so a test must check
// for an unopened node before it calls this.
std::vector<std::string> Texts(const gui::TreeItem& item) {
    std::vector<std::string> texts;
    for (int k = 0; k < item.ChildCount(); ++k)
        texts.push_back(item.ChildAt(k)->Text());
    return texts;
}

std::vector<std::string> Roots(const PostTree& tree) {
    std::vector<std::string> texts;
    for (int k = 0; k < tree.RootCount(); ++k)
        texts.push_back(tree.RootAt(k)->Text());
    return texts;
}

TEST(PostTreeTest, ChildrenAreFoundWhenANodeIsFirstOpened) {
    PostTree tree;
    tree.Reload(Chart({"600", "61", "6", "60"}));
    ASSERT_EQ(Roots(tree), std::vector<std::string>{"6# T6"});
    PostTreeItem* six = tree.RootAt(0);
    EXPECT_FALSE(six->Populated());
    EXPECT_EQ(six->Parent(), nullptr);
    EXPECT_EQ(Texts(*six), (std::vector<std::string>{"60# T60", "61# T61"}));
    auto* sixty = static_cast<PostTreeItem*>(six->ChildAt(0));
    EXPECT_FALSE(sixty->Populated());
    EXPECT_EQ(Texts(*sixty), std::vector<std::string>{"600# T600"});
    EXPECT_EQ(sixty->Parent(), six);
    EXPECT_EQ(six->ChildAt(2), nullptr);
    EXPECT_EQ(six->ChildAt(-1), nullptr);
}

// 55 is a root because the chart has no 5, while 550 goes below 55. 400 is no root either, though
// 40 is absent: 4 takes it.
TEST(PostTreeTest, APostWithoutParentIsARootToo) {
    PostTree tree;
    tree.Reload(Chart({"4", "400", "55", "550", "7"}));
    EXPECT_EQ(Roots(tree), (std::vector<std::string>{"4# T4", "55# T55", "7# T7"}));
}

TEST(PostTreeTest, FindFollowsTheFirstChildThatBeginsTheID) {
    PostTree tree;
    tree.Reload(Chart({"6", "60", "600", "61", "7"}));
    struct Case {
        std::string id;
        std::string found;  // empty: none
    };
    // 6000 gets as far as 600, which has no children; 62 stops below 6, where neither 60 nor 61
    // begins it; 8 fits no root.
    for (const Case& c : std::vector<Case>{{"6", "6# T6"},
                                           {"600", "600# T600"},
                                           {"61", "61# T61"},
                                           {"7", "7# T7"},
                                           {"6000", ""},
                                           {"62", ""},
                                           {"8", ""}}) {
        PostTreeItem* node = tree.Find(c.id);
        EXPECT_EQ(node ? node->Text() : "", c.found) << c.id;
    }
}

TEST(PostTreeTest, AReloadReplacesEveryNode) {
    PostTree tree;
    EXPECT_GT(tree.RootCount(), 0);  // the default chart
    tree.Reload(Chart({"1", "10"}));
    EXPECT_EQ(Roots(tree), std::vector<std::string>{"1# T1"});
    EXPECT_EQ(tree.RootAt(1), nullptr);
    Posts chart = DefaultPosts();
    tree.Reload(chart);
    EXPECT_EQ(tree.Chart().size(), chart.size());
}

// 60 stands in rows 1 and 2, and the earlier row wins. 600 gives -1, since a row whose ID merely
// begins the wanted one doesn't count.
TEST(PostTreeTest, ThePostsRowIsTheFirstWithTheExactID) {
    const Posts posts = Chart({"6", "60", "60"});
    EXPECT_EQ(PostRowOf(posts, "60"), 1);
    EXPECT_EQ(PostRowOf(posts, "6"), 0);
    EXPECT_EQ(PostRowOf(posts, "600"), -1);
}

}  // namespace
}  // namespace kestrel
