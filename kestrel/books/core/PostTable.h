#pragma once
// What the Post types tab's "Table view" does with the chart of accounts: the current books'
// posts, else a copy of the built-in chart whose changes are stored nowhere; always in ID order.
// The commands (edit, insert, delete a post with its whole branch) and the comment pane. GUI
// thread only.

#include <memory>
#include <string>
#include <vector>

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/MasterRows.h"
#include "kestrel/books/core/Registry.h"

namespace kestrel {

// The posts a deletion of `post` removes: itself and every post whose ID begins with its ID
// (letter case and surrounding blanks, dots, colons and slashes ignored).
bool InPostBranch(const Post& post, const Post& other);

class PostTable : public MasterRows {
  public:
    PostTable(const BooksServices& services, MasterDialogRun<Post> dialog);
    PostTable(const PostTable&) = delete;
    PostTable& operator=(const PostTable&) = delete;

    // Takes the current books' chart (else the built-in one) again, sorted, and tells the reset.
    void ResetRows() override;
    const Posts& Items() const { return books_ ? books_->Posts : fallback_; }
    int RowCount() const override { return static_cast<int>(Items().size()); }
    const Post* At(int row) const;
    std::string Text(int row, int column) const override;

    // The commands on a row; after an edit or insert the post goes to its place in ID order and
    // its row becomes current.
    void Edit(int row) override;
    void Insert() override;
    // Removes the post with its branch, asked once more when the branch holds more than it.
    void Delete(int row) override;

    std::string CommentText(int row) const override;
    void CommentChanged(int row, std::string_view text) override;

  private:
    Posts& List() { return books_ ? books_->Posts : fallback_; }
    void Placed(const std::string& id);

    BooksServices services_;
    MasterDialogRun<Post> dialog_;
    std::shared_ptr<Account> books_;
    Posts fallback_;
    data::Subscription booksCurrent_;
};

}  // namespace kestrel
