#pragma once
// The chart of accounts as a tree: the chart's categories are the roots and every post's children
// are the posts whose parent it is. Children are looked up only when a node is first opened, and
// stay until the next Reload replaces every node. GUI thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/TreeItem.h"
#include "kestrel/books/core/MasterData.h"

namespace kestrel {

class PostTreeItem final : public gui::TreeItem {
  public:
    // `chart` is the list children are looked up in; it outlives the node.
    PostTreeItem(Post post, PostTreeItem* parent, const Posts* chart);

    const Post& Data() const { return post_; }
    // The post's ID, "# " and its title.
    std::string Text() const override;
    gui::TreeItem* Parent() const override { return parent_; }
    int ChildCount() const override;
    gui::TreeItem* ChildAt(int index) const override;

    // The node of that post ID below this one: a child with that ID, else a search below the first
    // child whose ID begins the ID (letter case ignored); null when none matches.
    PostTreeItem* Find(std::string_view id);
    // Whether the children have been looked up.
    bool Populated() const { return done_; }

  private:
    friend class PostTree;
    void Init() const;

    Post post_;
    PostTreeItem* parent_;
    const Posts* chart_;
    mutable std::vector<std::unique_ptr<PostTreeItem>> children_;
    mutable bool done_ = false;
};

class PostTree {
  public:
    // Starts from the built-in default chart.
    PostTree();

    // The roots become the chart's categories; every node made before is gone.
    void Reload(const Posts& chart);

    int RootCount() const { return root_->ChildCount(); }
    PostTreeItem* RootAt(int index) const;
    // The node of the post ID (see PostTreeItem::Find), or null.
    PostTreeItem* Find(std::string_view id) { return root_->Find(id); }

    // A copy of the chart, sorted by ID: the tree's nodes look their children up in it.
    const Posts& Chart() const { return chart_; }

  private:
    Posts chart_;
    std::unique_ptr<PostTreeItem> root_;
};

// The first row of a list of posts whose ID equals the ID byte for byte; -1 for none.
int PostRowOf(const Posts& posts, std::string_view id);

}  // namespace kestrel
