/*
 * Checks rename planning, mostly with tables of texts and callbacks that stand in for the disk.
 * The tables cover the new paths, the refused patterns and the refused plans, where an empty note
 * means that nothing was refused. Two tests work in a temporary folder: one goes from search
 * through plan and refusal check to the actual moves, the other removes emptied folders. The order
 * in the first of these matters, as the files are moved only after the plan has passed.
 */
#include "kestrel/tools/core/RenamePlan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/tools/core/SearchWalk.h"
#include "kestrel/tools/core/confirmed_rows_test.h"

namespace kestrel {
namespace {

using testing::ConfirmedRows;

// Old and new patterns agree here, so a test sets only the fields it is about, and any other part
// of the path should come out unchanged.
DirRename AllStars() {
    DirRename rename;
    rename.Search.Check = {.DirID = "*", .FileID = "*", .FileExt = "*"};
    rename.ChangeTo = {.DirID = "*", .FileID = "*", .FileExt = "*"};
    return rename;
}

TEST(RenamePlan, NewPaths) {
    DirRename holiday = AllStars();
    // "IMG_7" gives the capture "7", which is padded to "007" and filled into "Holiday_007".
    holiday.Search.Check.FileID = "IMG_*";
    holiday.ChangeTo.FileID = "Holiday_*";
    holiday.ChangeTo.Digits = 3;
    DirRename padded = AllStars();
    // The patterns stay equal, so Digits alone must make NewFilePath fill them.
    padded.ChangeTo.Digits = 3;
    DirRename wide = AllStars();
    // 21 is the first value above the padding range, so "7" is expected to stay "7" instead of
    // gaining twenty zeros.
    wide.ChangeTo.Digits = 21;
    const auto replaced = [](std::string replace, std::string with) {
        DirRename rename = AllStars();
        rename.ChangeTo.Replace = std::move(replace);
        rename.ChangeTo.With = std::move(with);
        return rename;
    };
    struct Case {
        DirRename rename;
        std::string top, folder, id, ext, expected;
    };
    // The dots in "C:\My.Photos\a.b.jpg" tell the replace modes apart: "." changes those in folder
    // and name but not the one before the extension, an empty Replace appends to the name, and a
    // full-path pattern exchanges folder and extension around "a.b". The last row has no extension
    // and must not end in a dot.
    const std::vector<Case> cases = {
        {holiday, R"(C:\Photos)", R"(C:\Photos)", "IMG_7", "jpg", R"(C:\Photos\Holiday_007.jpg)"},
        {holiday, R"(C:\Photos)", R"(C:\Photos)", "IMG_12", "jpg", R"(C:\Photos\Holiday_012.jpg)"},
        {holiday, R"(C:\Photos)", R"(C:\Photos\Spain)", "IMG_5", "jpg",
         R"(C:\Photos\Spain\Holiday_005.jpg)"},
        {padded, R"(C:\P)", R"(C:\P)", "7", "jpg", R"(C:\P\007.jpg)"},
        {padded, R"(C:\P)", R"(C:\P)", "2019", "jpg", R"(C:\P\2019.jpg)"},
        {wide, R"(C:\P)", R"(C:\P)", "7", "jpg", R"(C:\P\7.jpg)"},
        {AllStars(), R"(C:\My.Photos)", R"(C:\My.Photos)", "a.b", "jpg", R"(C:\My.Photos\a.b.jpg)"},
        {replaced(".", "_"), R"(C:\My.Photos)", R"(C:\My.Photos)", "a.b", "jpg",
         R"(C:\My_Photos\a_b.jpg)"},
        {replaced("", "_old"), R"(C:\My.Photos)", R"(C:\My.Photos)", "a.b", "jpg",
         R"(C:\My.Photos\a.b_old.jpg)"},
        {replaced(R"(C:\My.Photos\*.jpg)", R"(D:\Pictures\*.jpeg)"), R"(C:\My.Photos)",
         R"(C:\My.Photos)", "a.b", "jpg", R"(D:\Pictures\a.b.jpeg)"},
        {replaced("*", "x"), R"(C:\P)", R"(C:\P)", "a", "jpg", R"(C:\P\a.jpg)"},
        {replaced("Photos", "Pictures"), R"(C:\Photos)", R"(C:\Photos)", "a", "",
         R"(C:\Pictures\a)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewFilePath(c.rename, c.top, c.folder, c.id, c.ext), c.expected) << c.expected;
}

TEST(RenamePlan, PatternRefusals) {
    struct Case {
        std::string oldDir, newDir, oldID, newID, oldExt, newExt, note;
    };
    // Each refused case breaks one rule only. The old directory pattern "" has no field, so a new
    // "*" is already one too many. "sub\*" has as many fields as its old pattern, so it passes the
    // counts and is caught by the separator test.
    const std::vector<Case> cases = {
        {"*", "*", "*", "*", "*", "*", ""},
        {"", "*", "*", "*", "*", "*",
         "Error, Can not have more wildcard fields in new directory name than in old"},
        {"*", "*", "*", "*_*", "*", "*",
         "Error, Can not have more wildcard fields in new file name than in old"},
        {"*", "*", "*", "*", "", "x*",
         "Error, Can not have more wildcard fields in new file extension than in old"},
        {"*", "*", "*", R"(sub\*)", "*", "*",
         "Error, Can not have a directory in new file name or extension"},
    };
    for (const Case& c : cases) {
        DirRename rename;
        rename.Search.Check = {.DirID = c.oldDir, .FileID = c.oldID, .FileExt = c.oldExt};
        rename.ChangeTo = {.DirID = c.newDir, .FileID = c.newID, .FileExt = c.newExt};
        EXPECT_EQ(PatternRefusal(rename).value_or(""), c.note);
    }
}

TEST(RenamePlan, PlanRefusals) {
    const std::set<std::string> existing = {R"(C:\P\b.jpg)", R"(C:\P\A.jpg)"};
    const auto exists = [&](std::string_view path) { return existing.contains(std::string(path)); };
    // Only paths on C: count as being on a drive, so the relative target "P\x.jpg" is refused
    // before its existence matters.
    const auto onDrive = [](std::string_view path) { return path.starts_with("C:\\"); };
    struct Case {
        FileConfirmations plan;
        std::string note;
    };
    // In the second case neither target is in the existing set, so only the comparison between
    // rows, with case ignored, can refuse "y.jpg" and "Y.JPG".
    const std::vector<Case> cases = {
        {ConfirmedRows({{R"(C:\P\x.jpg)", R"(P\x.jpg)"}}),
         "Renamed file should start with hard disk name:\r\nP\\x.jpg"},
        {ConfirmedRows({{R"(C:\P\x.jpg)", R"(C:\P\y.jpg)"}, {R"(C:\P\z.jpg)", R"(C:\P\Y.JPG)"}}),
         "Both these files:\r\nC:\\P\\x.jpg\r\nC:\\P\\z.jpg\r\n\r\nWould be renamed to the same "
         "destination file:\r\nC:\\P\\Y.JPG"},
        {ConfirmedRows({{R"(C:\P\x.jpg)", R"(C:\P\b.jpg)"}}),
         "Renamed file already exists:\r\nC:\\P\\b.jpg"},
        // A rename in letter case only of the file itself passes.
        {ConfirmedRows({{R"(C:\P\A.jpg)", R"(C:\P\a.jpg)"}}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanRefusal(c.plan, onDrive, exists).value_or(""), c.note);
}

TEST(RenamePlan, TargetAppearedAfterPlanningIsNotFree) {
    bool appeared = false;
    // The flag is captured by reference, so the same callback changes its answer once the flag is
    // set, like a file that turns up between planning and moving.
    const auto exists = [&](std::string_view) { return appeared; };
    EXPECT_TRUE(TargetIsFree("/p/a.jpg", "/p/b.jpg", exists));
    appeared = true;
    EXPECT_FALSE(TargetIsFree("/p/a.jpg", "/p/b.jpg", exists));
    // Every path is now reported as existing, so the letter case decides alone: "A.jpg" to "a.jpg"
    // is free, a path onto itself is not.
    EXPECT_TRUE(TargetIsFree("/p/A.jpg", "/p/a.jpg", exists));
    EXPECT_FALSE(TargetIsFree("/p/a.jpg", "/p/a.jpg", exists));
}

TEST(RenamePlan, PlansAndCarriesOutTheExampleOnDisk) {
    const data::testing_support::TempFolder temp;
    temp.MakeDirs("Spain");
    temp.Write("IMG_7.jpg", "7");
    temp.Write("IMG_12.jpg", "12");
    // The upper-case extension checks that the new path is built with the lower-case one: this
    // file must end as "Holiday_005.jpg".
    temp.Write("Spain/IMG_5.JPG", "5");
    // The name does not match "IMG_*", so this file must get no row in the plan.
    temp.Write("notes.txt");
    DirRename rename = AllStars();
    rename.Search.Dir = temp.text;
    rename.Search.Check.FileID = "IMG_*";
    rename.ChangeTo.FileID = "Holiday_*";
    rename.ChangeTo.Digits = 3;
    // The run keeps plain pointers to files reached through this tree, so the tree is declared
    // first and outlives it.
    data::DirTree tree;
    const auto run = RunSearch(tree, rename.Search);
    const FileConfirmations plan = PlanRenames(rename, run->top->Title.Str(), run->files);
    // A set makes the comparison independent of the order in which the walk finds the files.
    std::set<std::pair<std::string, std::string>> moves;
    for (const auto& row : plan) {
        EXPECT_TRUE(row->Confirmed);
        moves.emplace(row->From, row->To);
    }
    EXPECT_EQ(moves, (std::set<std::pair<std::string, std::string>>{
                         {temp / "IMG_7.jpg", temp / "Holiday_007.jpg"},
                         {temp / "IMG_12.jpg", temp / "Holiday_012.jpg"},
                         {data::JoinPath(temp.text, "Spain", "IMG_5.JPG"),
                          data::JoinPath(temp.text, "Spain", "Holiday_005.jpg")}}));
    EXPECT_FALSE(PlanRefusal(
        plan, [](std::string_view) { return true; }, data::FileExists));
    for (const auto& row : plan)
        ASSERT_TRUE(data::MovePlainFile(row->From, row->To));
    // Each file was written with its own number, so "5" proves that this target came from
    // IMG_5.JPG.
    EXPECT_EQ(data::ReadFileRange(data::JoinPath(temp.text, "Spain", "Holiday_005.jpg"), 0, 1),
              "5");
}

TEST(RenamePlan, TidyRemovesEmptiedFoldersButNeverTheTop) {
    const data::testing_support::TempFolder temp;
    temp.MakeDirs("2019/deep/er");
    temp.MakeDirs("kept");
    temp.Write("kept/k.txt");
    const auto isEmpty = [](std::string_view path) { return data::DirIsEmpty(path); };
    const auto remove = [](std::string_view path) { return data::DeleteDir(path, true); };
    // The sources are deliberately not in order of length. The path ending in "er" is the longest,
    // so it is handled first and the climb removes "er", "deep" and "2019". "kept" still holds a
    // file and stays. The top folder is the shortest and comes last, so it is the folder returned.
    const std::string stopped = TidySourceFolders(
        {temp / "kept", data::JoinPath(temp.text, "2019", "deep", "er"), temp.text}, temp.text,
        isEmpty, remove);
    EXPECT_FALSE(data::DirExists(temp / "2019"));
    EXPECT_TRUE(data::DirExists(temp / "kept"));
    EXPECT_TRUE(data::DirExists(temp.text));
    EXPECT_EQ(stopped, temp.text);
    // A top folder emptied itself stays, and so does what lies above it.
    std::filesystem::remove_all(temp / "kept");
    // The top is empty now, so the emptiness test would let it go; only the rule that a folder
    // must lie strictly below the top keeps it.
    TidySourceFolders({temp.text}, temp.text, isEmpty, remove);
    EXPECT_TRUE(data::DirExists(temp.text));
}

}  // namespace
}  // namespace kestrel
