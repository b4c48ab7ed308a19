/*
 * Builds small temporary trees on disk, totals them through the file tree and compares the results
 * with sums worked out by hand. Expected totals are written in the order files, bytes, folders.
 */
#include "kestrel/files/core/DirTotal.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/DirTestFolder.h"
#include "data/folder_link_test.h"
#include "kestrel/files/core/FileModel.h"

namespace kestrel {
namespace {

TEST(DirTotal, CountsFilesBytesAndFoldersAtEveryDepth) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("a/b");
    temp.MakeDirs("c");
    temp.Write("top.txt", "12345");
    temp.Write("a/one.txt", "12");
    temp.Write("a/b/two.txt", "123");
    data::Dir* dir = FileTree().GetByName(temp.text);
    ASSERT_NE(dir, nullptr);
    const DirTotal total = Total(*dir, 0);
    // Three files of 5, 2 and 3 bytes make 10; the folders are a, a/b and c, without the top one.
    EXPECT_EQ(total, (DirTotal{3, 10, 3}));
    EXPECT_EQ(KeptTotal(*dir), total);
}

// A link back to its own folder made the totals walk until the system's link limit.
TEST(DirTotal, ALinkCountsAsAFolderAndIsNotEntered) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("a");
    temp.Write("a/one.txt", "12");
    if (!data::testing_support::MakeFolderLink(temp.Fs("a/back"), temp.path)) {
        GTEST_SKIP() << "this system makes no link to a folder";
    }
    data::Dir* dir = FileTree().GetByName(temp.text);
    ASSERT_NE(dir, nullptr);
    const DirTotal total = Total(*dir, 0);
    data::testing_support::RemoveFolderLink(temp.Fs("a/back"));
    // The one file is counted once with its 2 bytes, and the two folders are a and the link inside
    // it.
    EXPECT_EQ(total, (DirTotal{1, 2, 2}));
}

TEST(DirTotal, AGatherThatSaysNoKeepsTheWalkOutOfTheFolder) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("a/b");
    temp.Write("a/b/deep.txt", "1");
    temp.Write("here.txt", "1");
    data::Dir* dir = FileTree().GetByName(temp.text);
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> seen;
    const DirTotal total = Total(*dir, 0, [&](data::Dir& d, const DirTotal&) {
        seen.push_back(d.ID.Str());
        // Refuses the descent below a only; the top folder gets true.
        return d.ID != "a";
    });
    // The gather ran for the top folder and for a, but not for b.
    EXPECT_EQ(seen.size(), 2u);
    // "a" counts its direct entries (the folder b), but nothing below it is walked.
    EXPECT_EQ(total, (DirTotal{1, 1, 2}));
}

TEST(DirTotal, ANegativeAgeTakesTheKeptTotal) {
    data::testing_support::TempFolder temp;
    temp.Write("one.txt", "1");
    data::Dir* dir = FileTree().GetByName(temp.text);
    ASSERT_NE(dir, nullptr);
    const DirTotal first = Total(*dir, 0);
    temp.Write("two.txt", "22");
    // The second file is on disk by now, but a negative age returns the kept total without a
    // refresh; the age of 0 below walks again and finds both.
    EXPECT_EQ(Total(*dir, -1), first);
    EXPECT_EQ(Total(*dir, 0).Files, 2);
}

}  // namespace
}  // namespace kestrel
