/*
 * Checks how paths become keys in the books and where labels and comments end up. The first test
 * asks BooksKey alone. The other two join a FileDataStore to the books through a FileDataLink that
 * follows FileDataOfBooks, then write by way of the store and read the books' own maps and changed
 * mark. That link has to be in place before the first write, since paths outside the books go to
 * the settings' map instead.
 */
#include "kestrel/books/core/AccountFileData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/files/core/FileDataLink.h"

namespace kestrel {
namespace {

TEST(AccountFileData, TheKeyIsThePathRelativeToTheBooksFolder) {
    Account books(InstalledBooksAsker(), nullptr, "C:\\Data\\Shop", "Shop");
    struct Case {
        std::string path;
        std::optional<std::string> key;
    };
    // The expected keys are optionals, so an empty key (the folder itself) and no key at all count
    // as different results.
    const Case cases[] = {
        {"C:\\Data\\Shop\\bill.pdf", "bill.pdf"},
        {"C:\\Data\\Shop\\2024\\Q1\\bill.pdf", "2024\\Q1\\bill.pdf"},
        {"C:\\Data\\Shop/bill.pdf", "bill.pdf"},
        {"C:\\Data\\Shop", ""},                          // the folder itself
        {"C:\\Data\\Shopping\\bill.pdf", std::nullopt},  // a folder whose name only begins alike
        {"C:\\Data\\Shop\\", std::nullopt},
        {"C:\\Data\\Other\\bill.pdf", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BooksKey(&books, c.path), c.key) << c.path;
    EXPECT_EQ(BooksKey(nullptr, "C:\\Data\\Shop\\bill.pdf"), std::nullopt);
}

// The comment boxes: what a folder's and a file's box shows and what typing into it writes.
TEST(AccountFileData, CommentsAreKeptInsideTheBooksOnly) {
    auto books =
        std::make_shared<Account>(InstalledBooksAsker(), nullptr, "C:\\Data\\Shop", "Shop");
    FileDataStore store;
    // Declared before the link, which is given its address, so that the link is destroyed first.
    FileTextMap settingsLabels;
    FileDataLink link(store, &settingsLabels);
    link.Follow(FileDataOfBooks(books));
    struct Case {
        const char* name;
        std::string path, typed;
        bool written;
        std::string shown;
    };
    // The cases share one set of books and run in this order: the third empties the comment that
    // the first one wrote for the same folder.
    const Case cases[] = {
        {"inside, blanks dropped", "C:\\Data\\Shop\\2024", "  paid in full \n", true,
         "paid in full"},
        {"the books' own folder", "C:\\Data\\Shop", "main", true, "main"},
        {"emptied", "C:\\Data\\Shop\\2024", " ", true, ""},
        {"outside", "C:\\Data\\Other", "lost", false, "~"},
    };
    for (const Case& c : cases) {
        // Clears the mark left by the case before, so that IsChanged below tells only what this
        // case's SetDirComment did.
        books->MarkUnchanged();
        EXPECT_EQ(SetDirComment(books.get(), c.path, c.typed), c.written) << c.name;
        EXPECT_EQ(books->IsChanged(), c.written) << c.name;
        EXPECT_EQ(DirCommentShown(books.get(), c.path), c.shown) << c.name;
        const std::string file = c.path + "\\bill.pdf";
        EXPECT_EQ(SetFileComment(store, books.get(), file, c.typed), c.written) << c.name;
        EXPECT_EQ(FileCommentShown(store, books.get(), file), c.shown) << c.name;
    }
    // The emptied comment has lost its entry; an entry with an empty text would show the same in
    // the box but fail here.
    EXPECT_FALSE(books->DirComment.contains("2024"));
    EXPECT_FALSE(SetDirComment(nullptr, "C:\\Data\\Shop", "x"));
    EXPECT_EQ(DirCommentShown(nullptr, "C:\\Data\\Shop"), "~");
    EXPECT_EQ(FileCommentShown(store, nullptr, "C:\\Data\\Shop\\bill.pdf"), "~");
}

// Labels and comments set through the linked store land in the books' own maps and mark them
// changed, so that they are saved with the books.
TEST(AccountFileData, LabelsAndCommentsSetThroughTheStoreMarkTheBooksChanged) {
    auto books =
        std::make_shared<Account>(InstalledBooksAsker(), nullptr, "C:\\Data\\Shop", "Shop");
    FileDataStore store;
    FileTextMap settingsLabels;
    FileDataLink link(store, &settingsLabels);
    EXPECT_EQ(FileDataOfBooks(nullptr), nullptr);
    link.Follow(FileDataOfBooks(books));

    store.SetLabel("C:\\Data\\Shop\\bill.pdf", "red");
    EXPECT_TRUE(books->IsChanged());
    // Reset between the two writes, so that the label and the comment each have to mark the books
    // by themselves.
    books->MarkUnchanged();
    store.SetComment("C:\\Data\\Shop\\bill.pdf", "paid");
    EXPECT_TRUE(books->IsChanged());
    EXPECT_EQ(books->FileLabel.Items()["bill.pdf"], "red");
    EXPECT_EQ(books->FileComment.Items()["bill.pdf"], "paid");
    EXPECT_EQ(store.Comment("C:\\Data\\Shop\\bill.pdf"), "paid");

    // A path outside the books leaves them unchanged, and its label is kept in the settings' map
    // under the full path, not a relative one.
    books->MarkUnchanged();
    store.SetLabel("C:\\Data\\Other\\note.txt", "blue");
    EXPECT_FALSE(books->IsChanged());
    EXPECT_EQ(settingsLabels["C:\\Data\\Other\\note.txt"], "blue");
}

}  // namespace
}  // namespace kestrel
