/*
 * Checks that saved searches, renames and backups survive the trip through JSON, by reading a
 * stored text into the settings and writing it back, and by writing a backup that has only a
 * title.
 */
#include "kestrel/common/core/ManageRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "data/Json.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/earlier_manage_test.h"

namespace kestrel {
namespace {

using testing::kEarlierManage;

TEST(ManageRecords, EarlierFileComesBackUnchanged) {
    ManageSettings manage;
    ASSERT_TRUE(data::FromJson(kEarlierManage, manage));
    ASSERT_EQ(manage.DirSearchs.size(), 1u);
    EXPECT_EQ(manage.DirSearchs[0].Check.FileExt, "jpg");
    EXPECT_FALSE(manage.DirSearchs[0].Check.FileAfter.IsZero());
    EXPECT_TRUE(manage.DirSearchs[0].Check.FileBefore.IsZero());
    ASSERT_EQ(manage.DirRenames.size(), 1u);
    EXPECT_EQ(manage.DirRenames[0].Search.Check.FileID, "IMG_*");
    EXPECT_EQ(manage.DirRenames[0].ChangeTo.Digits, 3);
    EXPECT_TRUE(manage.DirRenames[0].ChangeTo.Copy);
    ASSERT_EQ(manage.Backups.size(), 1u);
    EXPECT_EQ(manage.Backups[0].Schedule.LastDuration, 1500000000);
    EXPECT_TRUE(manage.Backups[0].Schedule.WeekDays[6]);
    EXPECT_EQ(manage.Backups[0].Includes[0].DirName, "C:\\Data");

    // Comparing the whole text catches a renamed key, a changed key order or a dropped default,
    // which the field checks above can't see.
    auto written = data::ToCompactJson(manage);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, kEarlierManage);
}

TEST(ManageRecords, NewBackupWritesSevenDaysAndEmptyLists) {
    Backup backup;
    backup.Title = "my backup";
    auto written = data::ToCompactJson(backup);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find(R"("WeekDays":[false,false,false,false,false,false,false])"),
              std::string::npos);
    // LastDuration runs straight into Title because the schedule is embedded, so its keys stand at
    // the backup's own level; a list without items is written as null.
    EXPECT_NE(written->find(R"("LastDuration":0,"Title":"my backup","Includes":null)"),
              std::string::npos);
}

}  // namespace
}  // namespace kestrel
