#pragma once
// The chart of accounts as a tree on the Post types tab's "Tree view" page: the chart's
// categories as roots, each post's children found when it is first opened. The tree follows the
// current books' chart (the default chart without books); editing goes through the posts table's
// verbs, which the screen is handed. The page it is built into owns it. GUI thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "data/Event.h"
#include "gui/itemviews/treemodels.h"
#include "gui/itemviews/treeview.h"
#include "kestrel/books/core/PostTree.h"

namespace kestrel {

class BooksRegistry;

// The posts table's verbs the tree's menu and selection reach; an entry without its verb is
// disabled, a selection without one goes nowhere.
struct PostTreeActions {
    std::function<void()> edit, insert, remove;
    // Makes the posts table's first row with this post ID current.
    std::function<void(std::string_view)> select;
};

class PostTreeModel final : public gui::TreeModelBase {
  public:
    bool LazyPopulation() const override { return true; }
    int RootCount() const override { return tree_.RootCount(); }
    gui::TreeItem* RootAt(int index) const override { return tree_.RootAt(index); }

    PostTree& Tree() { return tree_; }
    // The roots become the chart's categories, and the views are told.
    void Reload(const Posts& chart);

  private:
    PostTree tree_;
};

class PostTreeScreen {
  public:
    // Shows the chart of the registry's current books (none: the model's own until a chart is
    // loaded) and follows the books made current: their chart, or the built-in one.
    [[nodiscard]] static data::Result<PostTreeScreen*> BuildInto(gui::ContainerBase& page,
                                                                 BooksRegistry& registry,
                                                                 PostTreeActions actions);

    explicit PostTreeScreen(PostTreeActions actions);
    PostTreeScreen(const PostTreeScreen&) = delete;
    PostTreeScreen& operator=(const PostTreeScreen&) = delete;

    PostTreeModel& Model() { return *model_; }
    gui::TreeView* View() const { return view_.Get(); }
    // Makes the node of the post ID current; nothing when no node has that ID.
    void Goto(std::string_view id);

    void Dispose() { booksCurrent_ = {}; }

  private:
    void Selected();

    PostTreeActions actions_;
    std::shared_ptr<PostTreeModel> model_ = std::make_shared<PostTreeModel>();
    gui::TreeView* viewSlot_ = nullptr;
    gui::WeakRef<gui::TreeView> view_;
    data::Subscription booksCurrent_;
};

}  // namespace kestrel
