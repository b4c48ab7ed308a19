/*
 * Checks the dialog filter and the adding of scanned extensions, each on a registry of its own
 * rather than the program's shared one.
 */
#include "kestrel/common/core/DocumentTypes.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(DocumentType, FileDialogFilterGroupsDescribedTypes) {
    FileTypeRegistry registry;
    // The types with a blank or an empty title must not appear in the filter.
    DocumentTypes list = {
        {"jpg", "Picture"}, {"png", "Picture"}, {"txt", "Text"}, {"xyz", "   "}, {"abc", ""}};
    registry.SetSettingsList(&list);
    EXPECT_EQ(DocumentTypeFileDialogFilter(registry),
              "Document type|*.*|Picture (*.jpg;*.png)|*.jpg;*.png|Text (*.txt)|*.txt");
    FileTypeRegistry empty;
    EXPECT_EQ(DocumentTypeFileDialogFilter(empty), "Document type|*.*");
}

TEST(DocumentType, ScannedExtensionIsAddedOnce) {
    FileTypeRegistry registry;
    DocumentTypes list = {{"pdf", "PDF"}};
    registry.SetSettingsList(&list);
    // pdf is already indexed from the list and odt is new only once, so three calls add one entry.
    registry.AddScanned("pdf");
    registry.AddScanned("odt");
    registry.AddScanned("odt");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].ID, "odt");
    EXPECT_TRUE(list[1].ViewExtern);
    EXPECT_EQ(registry.Find("pdf").Title, "PDF");
    // An unknown extension gives an empty type, not an error.
    EXPECT_EQ(registry.Find("none"), DocumentType());
}

}  // namespace
}  // namespace kestrel
