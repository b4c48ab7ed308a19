/*
 * Reads and writes the comments of folders and files that lie inside the books' folder. The
 * comment functions first ask BooksKey whether the path belongs to the books. Folder comments then
 * go straight to the books' own map under the relative key, while file comments go through the
 * store under the path as given.
 */
#include "kestrel/books/core/AccountFileData.h"

#include <utility>

#include "data/Strings.h"

namespace kestrel {

std::optional<std::string> BooksKey(const Account* books, std::string_view path) {
    if (!books || path.empty()) return {};
    auto [key, inside] = books->RelativeFileName(path);
    if (!inside) return {};
    return key;
}

std::string DirCommentShown(const Account* books, std::string_view path) {
    const auto key = BooksKey(books, path);
    // This tests for a key, not for its text: the books' own folder has an empty key and can still
    // carry a comment.
    if (!key) return std::string(kNoBooksComment);
    const auto found = books->DirComment.find(*key);
    return found == books->DirComment.end() ? std::string() : found->second;
}

std::string FileCommentShown(FileDataStore& store, const Account* books, std::string_view path) {
    if (!BooksKey(books, path)) return std::string(kNoBooksComment);
    return store.Comment(path);
}

bool SetDirComment(Account* books, std::string_view path, std::string_view typed) {
    const auto key = BooksKey(books, path);
    if (!key) return false;
    const std::string_view text = data::TrimSpace(typed);
    if (text.empty()) {
        // Erased rather than kept as an empty text, so that no entry is left behind;
        // DirCommentShown gives an empty string for a missing key.
        books->DirComment.erase(*key);
    } else {
        books->DirComment.Items()[*key] = std::string(text);
    }
    books->MarkChanged();
    return true;
}

bool SetFileComment(FileDataStore& store, const Account* books, std::string_view path,
                    std::string_view typed) {
    if (!BooksKey(books, path)) return false;
    // The store keeps it under its lock and marks the books changed.
    store.SetComment(path, data::TrimSpace(typed));
    return true;
}

std::shared_ptr<BooksFileData> FileDataOfBooks(std::shared_ptr<Account> books) {
    // AccountFileData uses its books unchecked, so none is made here around a null pointer.
    if (!books) return nullptr;
    return std::make_shared<AccountFileData>(std::move(books));
}

}  // namespace kestrel
