/*
 * Pins down how a photograph's date and target folder are derived, and what the import says to the
 * user. Names are tried first for a date; a file whose name has none falls back to its
 * modification time. The date then picks the year and day folders, unless the source folder
 * carries a date itself.
 */
#include "kestrel/tools/core/PhotoImport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"

namespace kestrel {
namespace {

TEST(PhotoImport, DateFromTheName) {
    struct Case {
        std::string id, text;
    };
    // In the third case 20231301 would need a month 13, so the search goes on to 20220102. An
    // empty text stands for no date at all, which is also the result for a date in 1999.
    const std::vector<Case> cases = {
        {"IMG_20230517_143000", "2023-05-17"},
        {"2023-06-01 party", "2023-06-01"},
        {"x_20231301_20220102", "2022-01-02"},
        {"19991231_old", ""},
        {"holiday", ""},
    };
    for (const Case& c : cases) {
        const auto date = PhotoDateFromName(c.id);
        EXPECT_EQ(date ? date->text : "", c.text) << c.id;
    }
    EXPECT_EQ(PhotoDateFromName("IMG_20230517")->time,
              data::Time::Date(2023, 5, 17, 0, 0, 0, 0, data::Time::Zone::UTC));
}

TEST(PhotoImport, TargetFolders) {
    const PhotoDate may{"2023-05-17", {}};
    EXPECT_EQ(PhotoTargetPath(R"(S:\)", R"(K:\DCIM\IMG_20230517_143000.jpg)", may,
                              "IMG_20230517_143000", "jpg"),
              R"(S:\Year2023\2023-05-17\IMG_20230517_143000.jpg)");
    // The folder's own date and subject replace the date passed in: 20230601_Holiday gives
    // "2023-06-01 Holiday", although `may` is 17 May.
    EXPECT_EQ(
        PhotoTargetPath(R"(S:\Photo)", R"(K:\import\20230601_Holiday\p.jpg)", may, "p", "jpg"),
        R"(S:\Photo\Year2023\2023-06-01 Holiday\p.jpg)");
}

TEST(PhotoImport, DefaultWindowLeavesOutTheLastCentury) {
    const auto old = PhotoDateFromName("19991231");
    EXPECT_FALSE(old);
    const data::Time eve = data::Time::Date(1999, 12, 31, 0, 0, 0, 0, data::Time::Zone::UTC);
    EXPECT_FALSE(InPhotoWindow(eve, DefaultSince(), DefaultUntil()));
    // The lower bound itself belongs to the window.
    EXPECT_TRUE(InPhotoWindow(DefaultSince(), DefaultSince(), DefaultUntil()));
    EXPECT_FALSE(InPhotoWindow(data::Time{}, DefaultSince(), DefaultUntil()));
}

TEST(PhotoImport, FileWithoutDatedNameTakesItsTime) {
    const data::testing_support::TempFolder temp;
    temp.Write("holiday.txt", "x");
    // Noon leaves hours to spare on both sides, so a small zone shift can't change the expected
    // day.
    ASSERT_TRUE(
        data::SetPathModified(temp / "holiday.txt", data::Time::Date(2021, 2, 3, 12, 0, 0)));
    data::DirTree tree;
    data::File* file = tree.FindFile(temp / "holiday.txt", false);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(PhotographFileYMD(file, false).text, "2021-02-03");
}

TEST(PhotoImport, Texts) {
    // 3 * 2097152 is 6291456 bytes, which is 6 times 1048576 and so prints as 6.00.
    EXPECT_EQ(PhotoCountQuestion(false, 3, "I", "S", 3 * 2097152),
              "Move 3 files from I to S ( 6.00 Mb )");  // the question adds its own " ?"
    EXPECT_EQ(PhotoEndNote({}), "");
    EXPECT_EQ(PhotoEndNote({{"/i/a.jpg", "copy failed: disk full"}}),
              "These photographs were not stored:\r\n\r\n/i/a.jpg (copy failed: disk full)");
}

}  // namespace
}  // namespace kestrel
