#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/ToolBox.h"

namespace data {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// A move to another file system (here from /dev/shm) goes by a complete copy and then the removal
// of the source; it used to report success after a failed copy.
TEST(FileOps, MoveToAnotherFileSystemCopiesThenRemoves) {
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system";
    TempFolder temp;
    const std::string source = "/dev/shm/kestrel-move-" + std::to_string(RandomNumber());
    std::ofstream(source, std::ios::binary) << "moved bytes";
    ASSERT_TRUE(MovePlainFile(source, temp / "moved.txt"));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(*ReadWholeFile(temp / "moved.txt", 100), "moved bytes");

    std::ofstream(source, std::ios::binary) << "kept";
    temp.Write("file.txt");
    const Status refused = MovePlainFile(source, temp / "file.txt/x.txt");
    EXPECT_FALSE(refused);
    EXPECT_TRUE(fs::exists(source)) << "a failed copy leaves the source";
    fs::remove(source);
}

TEST(FileOps, FailedCopyLeavesNoTarget) {
    TempFolder temp;
    temp.Write("old.txt", "old content");
    EXPECT_FALSE(CopyPlainFile(temp / "absent.txt", temp / "old.txt"));
    EXPECT_EQ(*ReadWholeFile(temp / "old.txt", 100), "old content");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.path))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file stays";
}

}  // namespace
}  // namespace data
