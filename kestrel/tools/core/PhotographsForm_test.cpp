/*
 * Checks the form logic without touching a disk: PhotoFormDirs stands in for the folder test and
 * knows only the names it is given. The cases cover filling in defaults, the order of the checks,
 * the silent refusals that repair a zero time, and the choice of camera folders.
 */
#include "kestrel/tools/core/PhotographsForm.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/Path.h"
#include "kestrel/tools/core/PhotoImport.h"

namespace kestrel {
namespace {

// The returned function owns the set, so it stays usable after the call. Names match by exact text
// only.
std::function<bool(std::string_view)> PhotoFormDirs(std::set<std::string> dirs) {
    return
        [dirs = std::move(dirs)](std::string_view dir) { return dirs.contains(std::string(dir)); };
}

TEST(PhotographsFormTest, BlankFoldersAndZeroTimesTakeTheirDefaultsAndOthersStay) {
    // Two spaces count as blank, just like the storage folder that is not set at all.
    PhotographSettings empty{.ImportDir = "  "};
    ApplyPhotographDefaults(empty);
    EXPECT_EQ(empty.ImportDir, "C:\\Photo\\unsorted");
    EXPECT_EQ(empty.StorageDir, "C:\\Photo");
    EXPECT_EQ(empty.Since, DefaultSince());
    EXPECT_EQ(empty.Until, DefaultUntil());
    const data::Time may = data::Time::Date(2023, 5, 17, 0, 0, 0, 0, data::Time::Zone::UTC);
    // Every field is set here, so none may be replaced; equal times are no gap either.
    PhotographSettings set{.ImportDir = "K:\\DCIM",
                           .StorageDir = "D:\\S",
                           .Since = may,
                           .Until = may,
                           .KeepOriginal = true};
    ApplyPhotographDefaults(set);
    EXPECT_EQ(set.ImportDir, "K:\\DCIM");
    EXPECT_EQ(set.StorageDir, "D:\\S");
    EXPECT_EQ(set.Since, may);
    EXPECT_EQ(set.Until, may);
    EXPECT_TRUE(set.KeepOriginal);
}

TEST(PhotographsFormTest, OkChecksTheFoldersThenTheWindowInOrder) {
    const data::Time early = data::Time::Date(2020, 1, 1, 0, 0, 0, 0, data::Time::Zone::UTC);
    const data::Time late = data::Time::Date(2021, 1, 1, 0, 0, 0, 0, data::Time::Zone::UTC);
    struct Case {
        std::set<std::string> dirs;
        data::Time since, until;
        std::optional<std::string> note;
        bool refused;
    };
    // Each row passes the checks that come before the one it is about: with only "I" known the
    // import test passes and the storage test refuses. Rows that are refused without a note have a
    // zero time. The last two are accepted, one of them with both times equal.
    const std::vector<Case> cases = {
        {{}, early, late, "Invalid import directory", true},
        {{"I"}, early, late, "Invalid storage directory", true},
        {{"I", "S"},
         late,
         early,
         "period is not valid (\"Since\" date should be BEFORE \"Until\" date)",
         true},
        {{"I", "S"}, {}, late, std::nullopt, true},
        {{"I", "S"}, early, {}, std::nullopt, true},
        {{"I", "S"}, early, early, std::nullopt, false},
        {{"I", "S"}, early, late, std::nullopt, false},
    };
    for (const Case& c : cases) {
        PhotographSettings settings{
            .ImportDir = "I", .StorageDir = "S", .Since = c.since, .Until = c.until};
        const auto refusal = CheckPhotographForm(settings, PhotoFormDirs(c.dirs));
        EXPECT_EQ(refusal.has_value(), c.refused) << c.note.value_or("-");
        // An accepted form has no refusal to read a note from.
        if (refusal) {
            EXPECT_EQ(refusal->note, c.note);
        }
    }
}

// Both times start at zero and are repaired one at a time: the first call sets Since, the second
// Until, and the third finds nothing to refuse. It works only because all three calls share the
// same settings.
TEST(PhotographsFormTest, AZeroTimeIsSetToItsDefaultAndTheNextOkGoesOn) {
    PhotographSettings settings{.ImportDir = "I", .StorageDir = "S"};
    const auto dirs = PhotoFormDirs({"I", "S"});
    ASSERT_TRUE(CheckPhotographForm(settings, dirs));
    EXPECT_EQ(settings.Since, DefaultSince());
    ASSERT_TRUE(CheckPhotographForm(settings, dirs));
    EXPECT_EQ(settings.Until, DefaultUntil());
    EXPECT_FALSE(CheckPhotographForm(settings, dirs));
}

TEST(PhotographsFormTest, CameraFoldersAreTheDrivesDcimFoldersOtherThanTheImportFolder) {
    // Built with the same join as the code under test, so the expected text matches whatever
    // separator it uses.
    const std::string c = data::JoinPath("C:\\", "DCIM"), k = data::JoinPath("K:\\", "DCIM"),
                      l = data::JoinPath("L:\\", "DCIM");
    const auto dirs = PhotoFormDirs({c, k, l});
    // C: drops out because its folder is the import folder, D: because it has no DCIM folder; K:
    // and L: remain in the order of the drives.
    EXPECT_EQ(CameraFolders({"C:\\", "D:\\", "K:\\", "L:\\"}, c, dirs),
              (std::vector<std::string>{k, l}));
    // Having no drives, or none with such a folder, gives an empty list and not an error.
    EXPECT_EQ(CameraFolders({}, "", dirs), std::vector<std::string>{});
    EXPECT_EQ(CameraFolders({"D:\\"}, "", dirs), std::vector<std::string>{});
    EXPECT_EQ(CameraQuestion("K:\\DCIM"), "Use digital camera images from\r\nK:\\DCIM");
}

}  // namespace
}  // namespace kestrel
