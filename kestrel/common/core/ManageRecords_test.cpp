#include "kestrel/common/core/ManageRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "data/Json.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

// The file tools' part of a settings file as the earlier build wrote it.
constexpr std::string_view kEarlierManage =
    R"({"DiskUsage":{"Level":"2","What":"size","Procent":"10"},)"
    R"("Photographs":{"ImportDir":"","StorageDir":"","Since":"0001-01-01T00:00:00Z",)"
    R"("Until":"0001-01-01T00:00:00Z","KeepOriginal":false,"NoDoubles":false,"Confirm":false},)"
    R"("Duplicates":{"SearchDirs":null,"Recursive":false,"SearchByName":false,)"
    R"("SearchByContent":false,"EnableDeleteFiles":false},)"
    R"("DirSearchs":[{"Description":"all files","Dir":"C:\\Photos","Check":{"DirID":"*",)"
    R"("FileID":"*","FileExt":"jpg","FileAfter":"2023-05-17T14:30:00+02:00",)"
    R"("FileBefore":"0001-01-01T00:00:00Z"},"Command":"copy @file@ E:\\Saved"}],)"
    R"("DirRenames":[{"Description":"Rename in Photos","Dir":"C:\\Photos","Check":{"DirID":"*",)"
    R"("FileID":"IMG_*","FileExt":"*","FileAfter":"0001-01-01T00:00:00Z",)"
    R"("FileBefore":"0001-01-01T00:00:00Z"},"Command":"","ChangeTo":{"DirID":"*",)"
    R"("FileID":"Holiday_*","FileExt":"*","Digits":3,"Replace":"","With":"","Copy":true}}],)"
    R"("Backups":[{"LastTime":"0001-01-01T00:00:00Z","NextTime":"0001-01-01T00:00:00Z",)"
    R"("WeekDays":[false,true,false,false,false,false,true],"Every":{"Count":1,"Unit":"day"},)"
    R"("MaxDuration":{"Count":0,"Unit":""},"LastDuration":1500000000,"Title":"my backup",)"
    R"("Includes":[{"DirName":"C:\\Data","Recursive":false,"DirWildcard":"","FileWildcard":"",)"
    R"("FileExtensions":"","Excludes":null}],"Destination":"E:\\","CurrentFile":"",)"
    R"("FileProgress":{"Done":0,"Todo":0},"FilesProgress":{"Done":1,"Todo":2},)"
    R"("DataProgress":{"Done":0,"Todo":0}}]})";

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
    EXPECT_NE(written->find(R"("LastDuration":0,"Title":"my backup","Includes":null)"),
              std::string::npos);
}

}  // namespace
}  // namespace kestrel
