/*
 * Checks the job steps from found files to batch file, tidied folders and rename plan. The fixture
 * offers a temporary folder, a mirror tree, a ready-made search on that folder and a stop flag
 * that stays false. Tests of the command step use invented paths, because that step only composes
 * text from the rows, while the batch file, the tidy and the planning are checked on real files.
 */
#include "kestrel/tools/core/ToolJobRuns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/tools/core/BatchText.h"

namespace kestrel {
namespace {

using data::testing_support::TempFolder;

class JobRunsTest : public ::testing::Test {
  protected:
    // The description has blanks and an exclamation mark on purpose, since the batch file's name
    // is made from it: "Copy to stick!" becomes Copy_to_stick.bat.
    DirSearch SearchHere(std::string command) {
        DirSearch search = NewDirSearch(*tree_.GetByName(temp_.text));
        search.Description = "Copy to stick!";
        search.Command = std::move(command);
        return search;
    }
    TempFolder temp_;
    data::DirTree tree_;
    std::atomic<bool> noStop_{false};
};

TEST_F(JobRunsTest, FoundRowsStartUnticked) {
    temp_.Write("a.JPG", "12345");
    const auto run = RunSearch(tree_, SearchHere(""));
    const FileConfirmations rows = FoundRows(run->files);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->From, temp_ / "a.JPG");
    // The size is that of the text "12345" written above.
    EXPECT_EQ(rows[0]->Size, 5);
    EXPECT_FALSE(rows[0]->Confirmed);
    EXPECT_EQ(rows[0]->To, "");
}

TEST_F(JobRunsTest, TheCommandStepWritesTheTickedRowsAndMarksThemDone) {
    // The semicolon splits the command into two batch lines, so two ticked rows give four lines.
    const DirSearch search = SearchHere("copy @file@ E:\\Saved\\@nr@_@fileIDE@;echo done");
    FileConfirmations rows;
    for (const char* name : {"a.JPG", "skipped.png", "b.png"})
        rows.push_back(std::make_shared<FileConfirmation>(
            FileConfirmation{.From = "C:\\Photos\\" + std::string(name)}));
    // The middle row stays unticked, to show that it gets neither a line nor a number: b.png is
    // number 2, not 3.
    rows[0]->Confirmed = rows[2]->Confirmed = true;
    std::vector<std::string> progress;
    const RenameStepResult result =
        RunSearchStep(rows, search, noStop_, [&](int number, int total) {
            progress.push_back(std::to_string(number) + "/" + std::to_string(total));
        });
    // @file@ keeps the path as it is, while @fileIDE@ gives the name with its extension in lower
    // case, so a.JPG is saved as 1_a.jpg.
    EXPECT_EQ(result.batchLines,
              (std::vector<std::string>{"copy C:\\Photos\\a.JPG E:\\Saved\\1_a.jpg", "echo done",
                                        "copy C:\\Photos\\b.png E:\\Saved\\2_b.png", "echo done"}));
    // Both rows lie in one folder, which is listed once.
    EXPECT_EQ(result.sourceDirs, std::vector<std::string>{"C:\\Photos"});
    EXPECT_EQ(progress, (std::vector<std::string>{"1/2", "2/2"}));
    EXPECT_TRUE(rows[0]->Done);
    EXPECT_FALSE(rows[1]->Done);
    EXPECT_TRUE(rows[2]->Done);
}

TEST_F(JobRunsTest, ABlankCommandOnlyMarksRowsDoneAndAStopEndsBeforeTheNextRow) {
    FileConfirmations rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(std::make_shared<FileConfirmation>(
            FileConfirmation{.From = "C:\\x" + std::to_string(i) + ".txt", .Confirmed = true}));
    std::atomic<bool> stop{false};
    const RenameStepResult result =
        RunSearchStep(rows, SearchHere("   "), stop, [&](int number, int) {
            // The stop is requested from the progress call of the first row, after that row was
            // marked done. The step must then end before the second row.
            if (number == 1) stop.store(true);
        });
    // A command of blanks counts as none, yet the first row is still marked done.
    EXPECT_TRUE(result.batchLines.empty());
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(rows[0]->Done);
    EXPECT_FALSE(rows[1]->Done);
}

TEST_F(JobRunsTest, TheBatchFileIsWrittenAndOpenedOrAWarningNamesIt) {
    const DirSearch search = SearchHere("");
    std::vector<std::string> opened;
    const auto open = [&](const std::string& path) { opened.push_back(path); };
    // No lines means no file and no call to `open`, and this is no warning either.
    EXPECT_EQ(FinishBatch(search, {}, open), std::nullopt);
    EXPECT_TRUE(opened.empty());

    EXPECT_EQ(FinishBatch(search, {"echo 1"}, open), std::nullopt);
    const std::string path = temp_ / "Copy_to_stick.bat";
    EXPECT_EQ(opened, std::vector<std::string>{path});
    // The lines are joined by CR LF and nothing follows "pause": 6 + 2 + 5 = 13 bytes. The size
    // check catches trailing bytes that the ranged read would miss.
    const std::string_view expected = "echo 1\r\npause";
    EXPECT_EQ(std::filesystem::file_size(temp_.Fs("Copy_to_stick.bat")), expected.size());
    EXPECT_EQ(data::ReadFileRange(path, 0, static_cast<std::int64_t>(expected.size())), expected);

    DirSearch gone = search;
    // The folder does not exist, so the write fails. The warning must name the path, and the
    // editor must not be handed a file that isn't there.
    gone.Dir = temp_ / "missing/deeper";
    opened.clear();
    const auto warning = FinishBatch(gone, {"echo 1"}, open);
    ASSERT_TRUE(warning.has_value());
    EXPECT_TRUE(warning->starts_with("!The batch file could not be written:"));
    EXPECT_NE(warning->find(BatchFilePath(gone.Dir, gone.Description)), std::string::npos);
    EXPECT_TRUE(opened.empty());
}

TEST_F(JobRunsTest, TheTidyRemovesEmptiedFoldersBelowTheTopOnly) {
    // Only 2019/sub is named as a source. 2019 becomes empty once sub is gone, so its removal
    // shows that the tidy climbs upwards; keep stays because of k.txt.
    temp_.MakeDirs("2019/sub");
    temp_.MakeDirs("keep");
    temp_.Write("keep/k.txt");
    // The program's own paths: the platform's separator throughout.
    TidyOnDisk(tree_, {data::JoinPath(temp_ / "2019", "sub"), temp_ / "keep", temp_.text},
               temp_.text);
    EXPECT_FALSE(data::DirExists(temp_ / "2019"));
    EXPECT_TRUE(data::DirExists(temp_ / "keep"));
    EXPECT_TRUE(data::DirExists(temp_.text));
}

TEST_F(JobRunsTest, PlanningARenameRefusesOrPlansTicked) {
    temp_.Write("IMG_7.jpg");
    DirRename rename = NewDirRename(*tree_.GetByName(temp_.text));
    rename.Search.Check.FileID = "IMG_*";
    // Two wildcards in the new name against one in "IMG_*" leave the second without a text to
    // take, so the patterns are refused.
    rename.ChangeTo.FileID = "Holiday_**";
    EXPECT_EQ(PlanRenameRun(tree_, rename).refusal,
              "Error, Can not have more wildcard fields in new file name than in old");
    rename.ChangeTo.FileID = "Holiday_*";
    // The wildcard's text "7" is padded to three digits, which turns IMG_7.jpg into
    // Holiday_007.jpg.
    rename.ChangeTo.Digits = 3;
    const RenameRun run = PlanRenameRun(tree_, rename);
    EXPECT_EQ(run.refusal, std::nullopt);
    EXPECT_EQ(run.found, 1);
    ASSERT_EQ(run.rows.size(), 1u);
    EXPECT_EQ(run.rows[0]->To, temp_ / "Holiday_007.jpg");
    EXPECT_TRUE(run.rows[0]->Confirmed);

    // Planning renamed nothing, so IMG_7.jpg is still found. Its target now exists, and the same
    // plan is refused.
    temp_.Write("Holiday_007.jpg");
    const RenameRun taken = PlanRenameRun(tree_, rename);
    ASSERT_TRUE(taken.refusal.has_value());
    EXPECT_TRUE(taken.refusal->starts_with("Renamed file already exists:"));
}

}  // namespace
}  // namespace kestrel
