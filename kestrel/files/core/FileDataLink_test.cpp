#include "kestrel/files/core/FileDataLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrel {
namespace {

// Where a label set through the store lands while the link lives and after: the settings' map
// without books, the books' map (by relative name) inside them, the store's own map once the link
// is gone.
TEST(FileDataLink, LabelsGoToTheBooksInsideThemElseToTheSettingsWhileLinked) {
    FileDataStore store;
    FileTextMap settingsLabels;
    auto books = std::make_shared<MemoryBooks>("C:\\Shop");
    {
        FileDataLink link(store, &settingsLabels);
        store.SetLabel("C:\\Shop\\bill.pdf", "red");
        EXPECT_EQ(settingsLabels["C:\\Shop\\bill.pdf"], "red");

        link.Follow(books);
        store.SetLabel("C:\\Shop\\offer.pdf", "green");
        store.SetLabel("C:\\Other\\note.txt", "blue");
        store.SetComment("C:\\Shop\\offer.pdf", "sent");
        EXPECT_EQ(books->FileLabels()["offer.pdf"], "green");
        EXPECT_EQ(books->FileComments()["offer.pdf"], "sent");
        EXPECT_EQ(settingsLabels["C:\\Other\\note.txt"], "blue");
        EXPECT_EQ(settingsLabels.count("C:\\Shop\\offer.pdf"), 0u);

        link.Follow(nullptr);
        EXPECT_EQ(store.Label("C:\\Shop\\offer.pdf"), "");
        EXPECT_EQ(store.Label("C:\\Shop\\bill.pdf"), "red");
        link.Follow(books);
    }
    // Unlinked: neither owner is reached any more.
    EXPECT_EQ(store.Label("C:\\Shop\\offer.pdf"), "");
    EXPECT_EQ(store.Label("C:\\Other\\note.txt"), "");
    store.SetLabel("C:\\Other\\note.txt", "gray");
    EXPECT_EQ(settingsLabels["C:\\Other\\note.txt"], "blue");
    EXPECT_EQ(store.Label("C:\\Other\\note.txt"), "gray");
}

}  // namespace
}  // namespace kestrel
