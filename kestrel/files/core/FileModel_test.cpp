/*
 * Checks that a folder reached through FileTree holds the very object FileRules returns, compared
 * by address, and that the tree has one top folder per drive.
 */
#include "kestrel/files/core/FileModel.h"

#include <gtest/gtest.h>

#include "data/DirTestFolder.h"

namespace kestrel {
namespace {

TEST(FileModel, TheProgramTreeUsesTheProgramRules) {
    data::testing_support::TempFolder temp;
    temp.Write(".hidden.txt");
    data::Dir* dir = FileTree().GetByName(temp.text);
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(&dir->Rules(), &FileRules());
    (void)dir->Refresh(0);
    EXPECT_TRUE(dir->HasHidden());
    EXPECT_EQ(FileTree().TopDirs().size(), data::DriveNames().size());
}

}  // namespace
}  // namespace kestrel
