#include "kestrel/books/core/BooksDocument.h"

#include <vector>

#include "data/Strings.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The separator the folder's path is written with.
char SeparatorOf(std::string_view dir) {
    return dir.find('\\') != std::string_view::npos || dir.find('/') == std::string_view::npos
               ? '\\'
               : '/';
}

}  // namespace

std::optional<std::string> DocumentInsideBooks(std::string_view booksDir,
                                               std::string_view document) {
    // The "!" asks the file panes to open the file: a document is only ever selected. However it
    // is written ("a.pdf!/", "a/!!/"), the path never ends in that mark.
    for (std::size_t before = 0; before != document.size();) {
        before = document.size();
        document = data::TrimSpace(document);
        while (!document.empty() && (document.back() == '!' || IsSeparator(document.back())))
            document.remove_suffix(1);
    }
    while (!booksDir.empty() && IsSeparator(booksDir.back()))
        booksDir.remove_suffix(1);
    if (document.empty() || booksDir.empty()) return std::nullopt;
    // A full path into the books' own folder is as good as the relative one.
    if (document.size() > booksDir.size() && document.starts_with(booksDir) &&
        IsSeparator(document[booksDir.size()])) {
        document.remove_prefix(booksDir.size() + 1);
    }
    // Drives (also "C:name"), streams, shares and roots name places of their own.
    if (document.find(':') != std::string_view::npos || IsSeparator(document.front()))
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= document.size()) {
        std::size_t end = start;
        while (end < document.size() && !IsSeparator(document[end]))
            ++end;
        const std::string_view part = document.substr(start, end - start);
        if (part != "." && part != ".." && !part.empty() &&
            part.find_first_not_of(". ") == std::string_view::npos) {
            // Windows drops a name's trailing dots and blanks: "..." and ".. " are ".." in
            // disguise.
            return std::nullopt;
        }
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return std::nullopt;
    const char separator = SeparatorOf(booksDir);
    std::string path(booksDir);
    for (std::string_view part : parts) {
        path += separator;
        path += part;
    }
    return path;
}

std::optional<std::string> UsableDocument(const Account& books, std::string_view document) {
    if (data::TrimSpace(document).empty()) return std::nullopt;
    auto path = DocumentInsideBooks(books.DirPath(), document);
    if (!path) books.Questions().Note("Document lies outside the books: " + std::string(document));
    return path;
}

}  // namespace kestrel
