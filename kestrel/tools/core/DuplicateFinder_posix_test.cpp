/*
 * Checks on the real disk that a file reached through its folder and again through a symbolic link
 * to that folder is gathered twice, yet paired neither by content nor by name.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/DirTestFolder.h"
#include "data/Path.h"
#include "kestrel/tools/core/DuplicateFinder.h"

namespace kestrel {
namespace {

// A folder reached a second time through a symbolic link holds no duplicates of itself.
TEST(DuplicateFinderLinks, FolderThroughASymbolicLinkGivesNoPairs) {
    const data::testing_support::TempFolder temp;
    temp.MakeDirs("real");
    temp.Write("real/a.txt", "content");
    std::filesystem::create_directory_symlink(temp.Fs("real"), temp.Fs("link"));
    data::DirTree tree;
    const std::atomic<bool> cancel{false};
    const auto gathered = GatherFiles(
        tree, {data::JoinPath(temp.text, "real"), data::JoinPath(temp.text, "link")}, true, cancel);
    // Both routes must have been gathered, or the empty results below would prove nothing.
    ASSERT_EQ(gathered.files.size(), 2u);
    auto reader = NewDiskReader();
    // Both entries are named a.txt and hold equal bytes, so only the identity check keeps either
    // search from pairing them.
    for (const DuplicateOptions options :
         {DuplicateOptions{.byContent = true}, DuplicateOptions{.byName = true}}) {
        EXPECT_TRUE(FindDuplicates(gathered.files, options, *reader, cancel, 1).pairs.empty());
    }
}

}  // namespace
}  // namespace kestrel
