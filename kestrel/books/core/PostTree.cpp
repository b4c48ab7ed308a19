/*
 * Keeps its own copy of the chart and builds nodes over it, each with a copy of one post. Reload
 * makes the roots at once; a deeper node is made when ChildCount or Find first runs on its parent,
 * which then keeps it.
 */
#include "kestrel/books/core/PostTree.h"

#include <utility>

#include "data/Path.h"
#include "kestrel/books/core/DefaultChart.h"

namespace kestrel {

PostTreeItem::PostTreeItem(Post post, PostTreeItem* parent, const Posts* chart)
    : post_(std::move(post)), parent_(parent), chart_(chart) {}

std::string PostTreeItem::Text() const {
    return post_.ID + "# " + post_.Title;
}

void PostTreeItem::Init() const {
    if (done_) return;
    // Set before the lookup, so a post without children is looked up just once too.
    done_ = true;
    for (const Post* child : Children(*chart_, post_)) {
        children_.push_back(
            std::make_unique<PostTreeItem>(*child, const_cast<PostTreeItem*>(this), chart_));
    }
}

int PostTreeItem::ChildCount() const {
    Init();
    return static_cast<int>(children_.size());
}

gui::TreeItem* PostTreeItem::ChildAt(int index) const {
    // Looks nothing up itself: until ChildCount or Find has run on this node, each index gives
    // null.
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index].get();
}

PostTreeItem* PostTreeItem::Find(std::string_view id) {
    Init();
    for (const auto& child : children_) {
        if (child->post_.ID == id) return child.get();
    }
    // The search doesn't turn back: for 600 it goes below 6, then below 60, and siblings after the
    // first fitting child are not tried.
    for (const auto& child : children_) {
        const std::string& childID = child->post_.ID;
        if (childID.size() <= id.size() && data::PathEqualID(id.substr(0, childID.size()), childID))
            return child->Find(id);
    }
    return nullptr;
}

PostTree::PostTree() {
    Reload(DefaultPosts());
}

void PostTree::Reload(const Posts& chart) {
    Posts copy;
    for (const auto& post : chart) {
        if (post) copy.push_back(std::make_unique<Post>(*post));
    }
    // The hidden root counts as looked up from the start, so Init never seeks children for its
    // empty post. Its nodes get a null parent, which keeps it out of sight.
    auto root = std::make_unique<PostTreeItem>(Post{}, nullptr, &chart_);
    root->done_ = true;
    for (Post& top : Categories(copy))
        root->children_.push_back(std::make_unique<PostTreeItem>(std::move(top), nullptr, &chart_));
    root_ = std::move(root);
    chart_ = std::move(copy);
}

PostTreeItem* PostTree::RootAt(int index) const {
    return static_cast<PostTreeItem*>(root_->ChildAt(index));
}

int PostRowOf(const Posts& posts, std::string_view id) {
    for (std::size_t row = 0; row < posts.size(); ++row) {
        if (posts[row] && posts[row]->ID == id) return static_cast<int>(row);
    }
    return -1;
}

}  // namespace kestrel
