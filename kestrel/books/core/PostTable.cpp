/*
 * Shows the chart of posts as table rows and carries out edits, inserts and deletions on it. The
 * rows come from the current books, or from a default chart in fallback_ when no books are open,
 * and ResetRows switches between the two. Edit and Insert finish in Placed, which sorts, finds the
 * post's row again and notifies; Delete notifies by itself. A row number is only a position in the
 * list, so it may point elsewhere after a change.
 */
#include "kestrel/books/core/PostTable.h"

#include <algorithm>
#include <string>

#include "data/Path.h"
#include "kestrel/books/core/DefaultChart.h"
#include "kestrel/books/core/PostTree.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

// Compares only the first characters of the other ID: "55" covers "550" and also itself, but "550"
// does not cover "55".
bool InPostBranch(const Post& post, const Post& other) {
    if (other.ID.size() < post.ID.size()) return false;
    return data::PathEqualID(std::string_view(other.ID).substr(0, post.ID.size()), post.ID);
}

PostTable::PostTable(const BooksServices& services, MasterDialogRun<Post> dialog)
    : services_(services), dialog_(std::move(dialog)) {
    booksCurrent_ = services_.registry.SubscribeCurrent([this](Account*) { ResetRows(); });
    ResetRows();
}

void PostTable::ResetRows() {
    books_ = services_.registry.Current();
    FollowPart(books_.get(), BooksPart::Posts);
    if (books_) {
        books_->ReloadPosts();
        fallback_ = Posts::Empty();
    } else {
        // Edits made without books live only in this chart, and the next reset replaces them.
        fallback_ = DefaultPosts();
        SortPosts(fallback_);
    }
    // The old row number means nothing in the new list, so the selection is dropped before the
    // views reload.
    Select(-1);
    RowsReset();
}

const Post* PostTable::At(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return Items()[static_cast<std::size_t>(row)].get();
}

std::string PostTable::Text(int row, int column) const {
    const Post* post = At(row);
    if (!post) return {};
    if (column == 0) return post->ID;
    if (column == 1) return post->Title;
    return {};
}

// The chart back in ID order, the post's row current, and the books told.
void PostTable::Placed(const std::string& id) {
    if (books_) {
        books_->ReloadPosts();
        books_->MarkChanged();
    } else {
        SortPosts(fallback_);
    }
    RowsReset();
    MakeCurrent(PostRowOf(Items(), id));
    Tell();
}

void PostTable::Edit(int row) {
    if (!At(row)) return;
    Post& post = *List()[static_cast<std::size_t>(row)];
    // The dialog works on the stored post itself, so this copy is what undoes a cancelled edit.
    const Post kept = post;
    if (!MasterDialogAccepted(dialog_(post), "PostDialog")) {
        post = kept;
        return;
    }
    Placed(post.ID);
}

void PostTable::Insert() {
    Post post;
    if (!MasterDialogAccepted(dialog_(post), "PostDialog")) return;
    // Copied before the move below, which may leave the post's ID empty.
    const std::string id = post.ID;
    List().push_back(std::make_unique<Post>(std::move(post)));
    RowInserted(RowCount() - 1);
    Placed(id);
}

void PostTable::Delete(int row) {
    const Post* chosen = At(row);
    if (!chosen || !services_.asker.Confirm("Delete this post INCLUDING sub categories: " +
                                            chosen->ID + "# " + chosen->Title)) {
        return;
    }
    // A copy, because erasing destroys the chosen post while the predicate still compares against
    // it.
    const Post branchTop = *chosen;
    Posts& list = List();
    const auto branch = std::count_if(
        list.begin(), list.end(), [&](const auto& post) { return InPostBranch(branchTop, *post); });
    // The count includes the chosen post, so the second question appears only when others go with
    // it: "5" with "50" and "55" asks about 3.
    if (branch > 1 &&
        !services_.asker.Confirm("Proceed deleting " + std::to_string(branch) + " posts")) {
        return;
    }
    std::erase_if(list.Items(), [&](const auto& post) { return InPostBranch(branchTop, *post); });
    if (books_) {
        books_->ReloadPosts();
        books_->MarkChanged();
    }
    RowsReset();
    Tell();
}

std::string PostTable::CommentText(int row) const {
    const Post* post = books_ ? At(row) : nullptr;
    return CommentPaneText(post ? &post->Comment : nullptr);
}

void PostTable::CommentChanged(int row, std::string_view text) {
    if (!books_ || !At(row)) return;
    StoreCommentPane(&List()[static_cast<std::size_t>(row)]->Comment, books_.get(), text);
}

}  // namespace kestrel
