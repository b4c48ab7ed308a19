#include "kestrel/files/core/FileNames.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(FileNames, VideoExtensions) {
    EXPECT_TRUE(IsVideoFile("mp4", false, false));
    EXPECT_FALSE(IsVideoFile("MP4", false, false));
    EXPECT_FALSE(IsVideoFile("gif", false, false));
    EXPECT_TRUE(IsVideoFile("gif", true, false));
    EXPECT_TRUE(IsVideoFile("png", false, true));
    EXPECT_FALSE(IsVideoFile("txt", true, true));
}

TEST(FileNames, DateAndSubjectOfDatedFolders) {
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(DirDateAndSubject("C:\\Photos\\20240301_Trip\\a.jpg"), (Pair{"2024-03-01", "Trip"}));
    EXPECT_EQ(DirDateAndSubject("C:\\Photos\\2024-03-01 Trip to sea\\a.jpg"),
              (Pair{"2024-03-01", "Trip to sea"}));
    EXPECT_EQ(DirDateAndSubject("C:\\Photos\\Misc\\a.jpg"), (Pair{"", ""}));
}

}  // namespace
}  // namespace kestrel
