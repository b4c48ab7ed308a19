// The tree view over lazy and eager models: children asked for once, paths inserted on demand,
// items of other models refused, Enter inside a dialog, resets whose old items are gone.

#include "gui/itemviews/treeview.h"

#include <memory>
#include <string>
#include <vector>

#include "gui/core/dialog.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/brush.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// A node whose children are made when first asked for. A poisoned node records any call that
// reaches it: the view must not call into items a reset took away.
class Node : public TreeItem, public Imager {
  public:
    Node(std::string text, Node* parent, int depth, int* poisonedCalls)
        : text_(std::move(text)), parent_(parent), depth_(depth), poisonedCalls_(poisonedCalls) {}
    std::string Text() const override {
        touch();
        return text_;
    }
    TreeItem* Parent() const override {
        touch();
        return parent_;
    }
    int ChildCount() const override {
        touch();
        return depth_ > 0 ? 3 : 0;
    }
    TreeItem* ChildAt(int index) const override {
        touch();
        if (index < 0 || index >= ChildCount()) return nullptr;
        ++childAtCalls;
        if (children_.empty())
            for (int i = 0; i < 3; ++i)
                children_.push_back(std::make_unique<Node>(text_ + "." + std::to_string(i),
                                                           const_cast<Node*>(this), depth_ - 1,
                                                           poisonedCalls_));
        return children_[index].get();
    }
    PropertyValue Image() const override {
        touch();
        return std::string(depth_ > 0 ? "C:\\windows" : "C:\\windows\\notepad.exe");
    }
    // Hands the children over (to be kept, poisoned, until the test ends).
    std::vector<std::unique_ptr<Node>> TakeChildren() { return std::move(children_); }
    void Poison() {
        poisoned_ = true;
        for (auto& child : children_)
            child->Poison();
    }
    Node* Child(int index) const { return static_cast<Node*>(ChildAt(index)); }

    mutable int childAtCalls = 0;

  private:
    void touch() const {
        if (poisoned_) ++*poisonedCalls_;
    }
    std::string text_;
    Node* parent_;
    int depth_;
    int* poisonedCalls_;
    bool poisoned_ = false;
    mutable std::vector<std::unique_ptr<Node>> children_;
};

class Model : public TreeModelBase {
  public:
    Model(bool lazy, int depth) : lazy_(lazy) {
        for (int i = 0; i < 3; ++i)
            roots.push_back(
                std::make_unique<Node>("R" + std::to_string(i), nullptr, depth, &poisonedCalls));
    }
    bool LazyPopulation() const override { return lazy_; }
    TreeItem* RootAt(int index) const override { return roots.at(index).get(); }
    int RootCount() const override { return static_cast<int>(roots.size()); }

    std::vector<std::unique_ptr<Node>> roots;
    int poisonedCalls = 0;

  private:
    bool lazy_;
};

class TreeViewTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(form.Create());
        ASSERT_TRUE(form.SetLayout(std::make_unique<StackLayout>()));
        ASSERT_TRUE(form.SetClientSizePixels({300, 300}));
        tree = *TreeView::New(*form.ClientComposite());
        ASSERT_TRUE(tree->SetBoundsPixels({0, 0, 300, 300}));
    }
    void TearDown() override {
        form.Dispose();
        GuiTest::TearDown();
    }
    FormBase form;
    TreeView* tree = nullptr;
};

TEST_F(TreeViewTest, LazyChildrenAreAskedForOnce) {
    auto model = std::make_shared<Model>(true, 2);
    ASSERT_TRUE(tree->SetModel(model));
    form.SetVisible(true);
    testing::PumpMessagesFor(50);
    Node* root = model->roots[1].get();
    EXPECT_EQ(root->childAtCalls, 0);  // nothing fetched before the first expansion
    int expandedEvents = 0;
    tree->ExpandedChanged().Attach([&](TreeItem* item) {
        EXPECT_EQ(item, root);
        ++expandedEvents;
    });
    ASSERT_TRUE(tree->SetExpanded(root, true));
    const int fetched = root->childAtCalls;
    EXPECT_EQ(fetched, 3);
    EXPECT_TRUE(tree->Expanded(root));
    ASSERT_TRUE(tree->SetExpanded(root, false));
    EXPECT_FALSE(tree->Expanded(root));
    ASSERT_TRUE(tree->SetExpanded(root, true));
    testing::PumpMessagesFor(50);
    EXPECT_EQ(root->childAtCalls, fetched);
    // Only the first TVM_EXPAND of an item notifies (as the user's clicks always do).
    EXPECT_EQ(expandedEvents, 1);
    EXPECT_EQ(model->roots[0]->childAtCalls, 0);
}

TEST_F(TreeViewTest, CurrentItemDeepBelowAnUnexpandedRoot) {
    auto model = std::make_shared<Model>(true, 3);
    ASSERT_TRUE(tree->SetModel(model));
    Node* target = model->roots[2]->Child(1)->Child(2)->Child(0);  // three levels below
    int changes = 0;
    tree->CurrentItemChanged().Attach([&] { ++changes; });
    ASSERT_TRUE(tree->SetCurrentItem(target));
    EXPECT_EQ(tree->CurrentItem(), target);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(std::any_cast<int>(tree->Property("CurrentItemLevel")->Get()), 3);
    EXPECT_TRUE(std::any_cast<bool>(tree->Property("HasCurrentItem")->Get()));
    ASSERT_TRUE(tree->SetCurrentItem(nullptr));
    EXPECT_EQ(tree->CurrentItem(), nullptr);
    EXPECT_EQ(std::any_cast<int>(tree->Property("CurrentItemLevel")->Get()), -1);

    Model other(true, 1);
    auto refused = tree->SetCurrentItem(other.roots[0]->Child(0));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Message(), "invalid item");
    EXPECT_EQ(tree->SetCurrentItem(other.roots[0].get()).error().Message(), "invalid item");
}

TEST_F(TreeViewTest, ResetWithFreedChildrenNeverCallsThem) {
    auto model = std::make_shared<Model>(false, 2);
    ASSERT_TRUE(tree->SetModel(model));
    Node* root = model->roots[0].get();
    ASSERT_TRUE(tree->SetExpanded(root, true));
    ASSERT_TRUE(tree->SetExpanded(root->Child(1), true));
    ASSERT_TRUE(tree->SetCurrentItem(root->Child(1)->Child(0)));
    form.SetVisible(true);
    testing::PumpMessagesFor(50);

    // The model frees the old children (kept here poisoned) and publishes the reset.
    std::vector<std::unique_ptr<Node>> graveyard = root->TakeChildren();
    for (auto& child : graveyard)
        child->Poison();
    root->childAtCalls = 0;
    model->PublishItemsReset(root);
    EXPECT_EQ(root->childAtCalls, 3);  // inserted again at once: the node was shown
    // The selected grandchild went away; the control selected what remains (the root) or none.
    EXPECT_TRUE(tree->CurrentItem() == nullptr || tree->CurrentItem() == root);
    ASSERT_TRUE(tree->SetExpanded(root, false));
    ASSERT_TRUE(tree->SetExpanded(root, true));
    ::InvalidateRect(tree->Handle(), nullptr, TRUE);
    testing::PumpMessagesFor(100);
    EXPECT_EQ(model->poisonedCalls, 0);

    // A whole-tree reset and a new model leave the old model without handlers.
    model->PublishItemsReset(nullptr);
    ASSERT_TRUE(tree->SetModel(std::make_shared<Model>(true, 1)));
    EXPECT_FALSE(model->HasHandlers());
}

TEST_F(TreeViewTest, DisposedViewLeavesItsModel) {
    auto model = std::make_shared<Model>(true, 1);
    ASSERT_TRUE(tree->SetModel(model));
    tree->Dispose();
    EXPECT_FALSE(model->HasHandlers());
    model->PublishItemsReset(nullptr);  // reaches nothing
    model->PublishItemChanged(model->roots[0].get());
}

TEST_F(TreeViewTest, AChangedItemIsPaintedAgain) {
    // Regression: an item's new text (a folder's count) showed only once something else
    // repainted its line.
    auto model = std::make_shared<Model>(true, 1);
    ASSERT_TRUE(tree->SetModel(model));
    form.SetVisible(true);
    testing::PumpMessagesFor(50);
    ::UpdateWindow(tree->Handle());
    ASSERT_FALSE(::GetUpdateRect(tree->Handle(), nullptr, FALSE));
    model->PublishItemChanged(model->roots[1].get());
    EXPECT_TRUE(::GetUpdateRect(tree->Handle(), nullptr, FALSE));
}

TEST_F(GuiTest, TreeViewEnterInADialogActivatesAndTheDialogStays) {
    FormBase owner;
    ASSERT_TRUE(owner.Create());
    auto dialog = newDialogWithStyle(&owner, 0);
    ASSERT_TRUE(dialog);
    Dialog& d = **dialog;
    ASSERT_TRUE(d.SetLayout(std::make_unique<StackLayout>()));
    TreeView* tree = *TreeView::New(*d.ClientComposite());
    auto model = std::make_shared<Model>(false, 1);
    ASSERT_TRUE(tree->SetModel(model));
    int activated = 0;
    bool stayed = false;
    tree->ItemActivated().Attach([&] { ++activated; });
    d.Starting().Attach([&] {
        d.Synchronize([&] {
            EXPECT_TRUE(tree->SetCurrentItem(model->roots[1].get()));
            EXPECT_TRUE(tree->SetFocus());
            ::PostMessageW(tree->Handle(), WM_KEYDOWN, VK_RETURN, 1);
            d.Synchronize([&] {
                stayed = !d.IsDisposed() && d.Visible();
                d.Cancel();
            });
        });
    });
    EXPECT_EQ(tree->SendMessage(WM_GETDLGCODE, VK_RETURN, 0), DLGC_WANTALLKEYS);
    EXPECT_EQ(d.Run(), DlgCmdCancel);
    EXPECT_EQ(activated, 1);
    EXPECT_TRUE(stayed);
    owner.Dispose();
}

}  // namespace
}  // namespace gui
