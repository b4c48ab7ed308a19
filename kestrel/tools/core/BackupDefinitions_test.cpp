/*
 * Checks the title and include that BackupOfFolder derives from a path, and that FirstBackup
 * includes no folder.
 */
#include "kestrel/tools/core/BackupDefinitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

TEST(BackupDefinitions, TitleIsTheFoldersLastLevel) {
    struct Case {
        std::string folder, title;
    };
    const std::vector<Case> cases = {
        {R"(C:\Data\Projects)", "Projects"},
        {R"(C:\)", ""},
        {"Loose", "Loose"},
    };
    for (const Case& c : cases) {
        const Backup backup = BackupOfFolder(c.folder);
        EXPECT_EQ(backup.Title, c.title);
        // ASSERT stops the test here, because the next line reads element 0.
        ASSERT_EQ(backup.Includes.size(), 1u);
        EXPECT_EQ(backup.Includes[0].DirName, c.folder);
    }
    EXPECT_EQ(FirstBackup().Title, "my backup");
    EXPECT_TRUE(FirstBackup().Includes.empty());
}

}  // namespace
}  // namespace kestrel
