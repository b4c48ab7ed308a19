#include "kestrel/books/core/BooksDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

constexpr std::string_view kBooks = "C:\\Data\\Shop";

TEST(BooksDocumentTest, OnlyDocumentsInsideTheBooksAreUsed) {
    const struct {
        std::string document;
        std::optional<std::string> path;
    } cases[] = {
        {"2024\\Q1\\Jan\\invoice.pdf", "C:\\Data\\Shop\\2024\\Q1\\Jan\\invoice.pdf"},
        {"2024/Q1/receipt.pdf", "C:\\Data\\Shop\\2024\\Q1\\receipt.pdf"},
        {"a\\..\\b", "C:\\Data\\Shop\\b"},
        {".\\a\\.\\b.pdf", "C:\\Data\\Shop\\a\\b.pdf"},
        {"a\\\\b.pdf", "C:\\Data\\Shop\\a\\b.pdf"},
        {"  a.pdf  ", "C:\\Data\\Shop\\a.pdf"},
        // The "!" that would open the file is never passed on.
        {"a.pdf!", "C:\\Data\\Shop\\a.pdf"},
        {"a.pdf!\\", "C:\\Data\\Shop\\a.pdf"},
        {"a.pdf!/ ", "C:\\Data\\Shop\\a.pdf"},
        {"sub\\!", "C:\\Data\\Shop\\sub"},
        {"sub\\!!\\", "C:\\Data\\Shop\\sub"},
        {"a\\..!", std::nullopt},
        {"..!", std::nullopt},
        {"..\\..\\tool.exe!", std::nullopt},
        {"..\\Other\\a.pdf", std::nullopt},
        {"a\\..\\..\\b", std::nullopt},
        {"a/../../b", std::nullopt},
        {"C:\\Windows\\System32\\calc.exe", std::nullopt},
        {"C:\\Data\\Shop\\a.pdf", "C:\\Data\\Shop\\a.pdf"},
        {"C:\\Data\\Shop\\..\\Shop2\\a.pdf", std::nullopt},
        {"C:\\Data\\Shop2\\a.pdf", std::nullopt},
        {"C:a.pdf", std::nullopt},
        {"\\\\server\\share\\a.pdf", std::nullopt},
        {"\\Windows\\a.pdf", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"a.pdf:stream", std::nullopt},
        {"...\\a.pdf", std::nullopt},
        {".. \\a.pdf", std::nullopt},
        // The folder itself is no document.
        {"a\\..", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"!", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentInsideBooks(kBooks, c.document), c.path) << c.document;
}

TEST(BooksDocumentTest, FolderWithSlashesKeepsItsSeparator) {
    EXPECT_EQ(DocumentInsideBooks("/data/Shop/", "2024\\a.pdf"), "/data/Shop/2024/a.pdf");
    EXPECT_EQ(DocumentInsideBooks("", "a.pdf"), std::nullopt);
}

TEST(BooksDocumentTest, DocumentOutsideIsToldAndNotUsed) {
    const Account books(InstalledBooksAsker(), nullptr, std::string(kBooks), "Shop");
    auto asker = std::make_shared<ScriptedAsker>();
    ScopedAsker scoped(asker);
    EXPECT_EQ(UsableDocument(books, "..\\..\\tool.exe!"), std::nullopt);
    EXPECT_EQ(UsableDocument(books, "2024\\a.pdf"), "C:\\Data\\Shop\\2024\\a.pdf");
    // Blank is no document at all: nothing to tell.
    EXPECT_EQ(UsableDocument(books, "  "), std::nullopt);
    EXPECT_EQ(
        asker->Asked(),
        (std::vector<std::string>{"Note: Document lies outside the books: ..\\..\\tool.exe!"}));
}

}  // namespace
}  // namespace kestrel
