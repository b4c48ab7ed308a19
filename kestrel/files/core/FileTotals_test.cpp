/*
 * Checks the totals per file type and the choice of disk-usage rows with numbers small enough to
 * work out by hand. The type tests feed in files and read back order, counts and shares. The
 * disk-usage tests share one made-up folder tree and compare the indices selected from it, so the
 * position of an entry in that tree is part of what they expect.
 */
#include "kestrel/files/core/FileTotals.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;

TEST(FileTotals, TypesLargestFirst) {
    FileTypeTotals totals;
    // The two jpg files add up to 2 MB, and the txt file, though added last, leads with 3 MB. The
    // share is 2 of 5 MB, hence 40.00%.
    totals.AddFile("jpg", kMegabyte, "C:\\a.jpg");
    totals.AddFile("jpg", kMegabyte, "C:\\b.JPG");  // the mirror holds extensions in lower case
    totals.AddFile("txt", 3 * kMegabyte, "C:\\c.txt");
    const auto types = totals.Types();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].FileExt, "txt");
    EXPECT_EQ(types[0].Count, 1);
    EXPECT_EQ(types[1].FileExt, "jpg");
    EXPECT_EQ(types[1].Count, 2);
    EXPECT_EQ(types[1].Size, 2 * kMegabyte);
    EXPECT_EQ(types[1].Example, "C:\\b.JPG");
    EXPECT_EQ(totals.TotalSize, 5 * kMegabyte);
    EXPECT_EQ(SizeWithShare(2 * kMegabyte, 5 * kMegabyte), "2.00 Mb ( 40.00% )");
}

TEST(FileTotals, AZeroBaseGivesZeroShares) {
    EXPECT_EQ(SizeWithShare(2 * kMegabyte, 0), "2.00 Mb ( 0.00% )");
    EXPECT_EQ(SizeWithShare(0, 0), "0.00 Kb ( 0.00% )");
}

TEST(FileTotals, TypeText) {
    EXPECT_EQ(FileTypeText("jpg", "Picture"), "jpg Picture");
    EXPECT_EQ(FileTypeText("jpg", ""), "jpg");
    // With no extension the title stands alone, without a leading blank.
    EXPECT_EQ(FileTypeText("", "No extension"), "No extension");
}

TEST(FileTotals, KindsWithoutHiddenFiles) {
    EXPECT_EQ(DiskUsageShowWhat(false), (std::vector<std::string>{"all", "files", "dirs"}));
    EXPECT_EQ(DiskUsageShowWhat(true).size(), 6u);
}

TEST(FileTotals, ProcentBase) {
    // The three figures differ so that each result shows its source: "% of Free" reads Available,
    // 40, and "% of Used" is 100 - 30 = 70. An empty choice falls back to the total.
    const DiskFigures disk{.Free = 30, .Total = 100, .Available = 40};
    EXPECT_EQ(DiskUsageProcentBase("% of Size", 7, disk), 7);
    EXPECT_EQ(DiskUsageProcentBase("% of Free", 7, disk), 40);
    EXPECT_EQ(DiskUsageProcentBase("% of Used", 7, disk), 70);
    EXPECT_EQ(DiskUsageProcentBase("% of Disk", 7, disk), 100);
    EXPECT_EQ(DiskUsageProcentBase("", 7, disk), 100);
}

// A walked folder W at depth 2 (C:\W), folders W\S1, W\S2 (depth 3) and W\S1\T (depth 4).
std::vector<DiskUsageItem> Walk() {
    // The expected rows in the next test are indices into this list, so an entry put in the middle
    // shifts them. The walked folder must come first, as its depth is the reference for the
    // levels. A file carries the depth of its own folder, which is why a.txt has 2 like W.
    return {
        {.size = 900, .isDir = true, .dirDepth = 2, .ext = ""},      // 0 W (whole subtree)
        {.size = 5, .isDir = false, .dirDepth = 2, .ext = "txt"},    // 1 W\a.txt
        {.size = 300, .isDir = true, .dirDepth = 3, .ext = ""},      // 2 W\S1
        {.size = 100, .isDir = false, .dirDepth = 3, .ext = "jpg"},  // 3 W\S1\b.jpg
        {.size = 500, .isDir = true, .dirDepth = 3, .hidden = true, .ext = ""},  // 4 W\S2 (hidden)
        {.size = 50,
         .isDir = false,
         .dirDepth = 3,
         .inHidden = true,
         .ext = "jpg"},                                          // 5 W\S2\c.jpg
        {.size = 200, .isDir = true, .dirDepth = 4, .ext = ""},  // 6 W\S1\T
    };
}

TEST(FileTotals, DiskUsageRows) {
    struct Case {
        const char* level;
        const char* what;
        const char* ext;
        std::vector<std::size_t> rows;
    };
    // "level 1" means depth 2, the walked folder and its own file; "level 2" means depth 3. An
    // empty level sets no limit on depth, so those cases test the kind alone.
    const Case cases[] = {
        {"all", "all", "", {0, 1, 2, 3, 4, 5, 6}},
        {"level 1", "all", "", {0, 1}},
        {"level 2", "dirs", "", {2, 4}},
        {"level 2", "files", "", {3, 5}},
        {"level 3", "all", "", {6}},
        {"", "hidden", "", {4, 5}},
        {"", "hidden dirs", "", {4}},
        {"", "hidden files", "", {5}},
        {"all", "dirs", "jpg", {3, 5}},  // a chosen type replaces the kind
    };
    const auto items = Walk();
    for (const auto& c : cases)
        EXPECT_EQ(SelectDiskUsageRows(items, c.level, c.what, c.ext), c.rows)
            << c.level << "/" << c.what;
    // An empty list has to return before its first item is read for the depth.
    EXPECT_TRUE(SelectDiskUsageRows({}, "all", "all", "").empty());
}

TEST(FileTotals, LevelTwoDirsLargestFirstAndTheWalkedFolderAtFull) {
    auto items = Walk();
    // Sorting comes before selecting, which works because W has the largest size, 900, and so
    // remains the first item. At depth 3 the folders of 500 and 300 are left, already in order.
    // The last check formats 900 bytes as 900 / 1024 = 0.88 Kb.
    SortLargestFirst(items);
    std::vector<std::int64_t> sizes;
    for (auto row : SelectDiskUsageRows(items, "level 2", "dirs", ""))
        sizes.push_back(items[row].size);
    EXPECT_EQ(sizes, (std::vector<std::int64_t>{500, 300}));
    // With "% of Size" the walked folder's row is the whole.
    EXPECT_EQ(SizeWithShare(items[0].size, DiskUsageProcentBase("% of Size", 900, {})),
              "0.88 Kb ( 100.00% )");
}

}  // namespace
}  // namespace kestrel
