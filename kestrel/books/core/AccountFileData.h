#pragma once
// The books' side of the file-data store: the labels and comments of files inside the books'
// folder, kept in the books under the path relative to that folder. GUI thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kestrel/books/core/Account.h"
#include "kestrel/files/core/FileData.h"

namespace kestrel {

// The key of a folder or file in the books' label and comment maps: its path relative to their
// folder, empty for the folder itself; nothing without books, for an empty path or for one
// outside the folder.
std::optional<std::string> BooksKey(const Account* books, std::string_view path);

// What a comment box shows for a folder or file outside the books (or with no books).
inline constexpr std::string_view kNoBooksComment = "~";
// The comment a folder's or a file's box shows: its comment in the books, kNoBooksComment outside.
std::string DirCommentShown(const Account* books, std::string_view path);
std::string FileCommentShown(FileDataStore& store, const Account* books, std::string_view path);
// A comment as typed, blanks around it dropped, for a folder or file inside the books, which are
// marked changed; an empty comment removes the folder's. False outside the books.
bool SetDirComment(Account* books, std::string_view path, std::string_view typed);
bool SetFileComment(FileDataStore& store, const Account* books, std::string_view path,
                    std::string_view typed);

class AccountFileData : public BooksFileData {
  public:
    explicit AccountFileData(std::shared_ptr<Account> books) : books_(std::move(books)) {}
    std::optional<std::string> RelativeFileName(std::string_view path) const override {
        return BooksKey(books_.get(), path);
    }
    FileTextMap& FileLabels() override { return books_->FileLabel.Items(); }
    FileTextMap& FileComments() override { return books_->FileComment.Items(); }
    // A label or comment set marks the books changed, so that the next save writes it.
    void Changed() override { books_->MarkChanged(); }

  private:
    std::shared_ptr<Account> books_;
};

// The store's side of books (null: none).
std::shared_ptr<BooksFileData> FileDataOfBooks(std::shared_ptr<Account> books);

}  // namespace kestrel
