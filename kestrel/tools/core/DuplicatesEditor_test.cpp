/*
 * Tests the folder list, the texts and the delete step of the duplicates editor, mostly without
 * touching the disk. The editor works on a settings record owned by the test, so its edits can be
 * checked through the editor and in the record itself. The texts are compared word for word, line
 * breaks included, so a change of wording must be made here too. Only the test of the remover uses
 * real files, in a temporary folder.
 */
#include "kestrel/tools/core/DuplicatesEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/tools/core/confirmed_rows_test.h"

namespace kestrel {
namespace {

// Reads the list through RowCount and Cell, as a view of it would, and not from the settings.
std::vector<std::string> Folders(const DuplicatesEditor& editor) {
    std::vector<std::string> folders;
    for (int row = 0; row < editor.RowCount(); ++row)
        folders.push_back(editor.Cell(row, 0));
    return folders;
}

TEST(DuplicatesEditorTest, AddKeepsTheListFreeOfExactRepeatsButNotOfOtherCases) {
    DuplicateSettings settings;
    DuplicatesEditor editor(settings);
    // The answers build on each other in one editor, so their order counts: the second "C:\Photo"
    // is refused because the first was stored.
    const struct {
        std::string answer;
        bool added;
    } rows[] = {{"C:\\Photo", true}, {"C:\\Photo", false}, {"c:\\photo", true},
                {"", false},         {"  ", false},        {"D:\\", true}};
    for (const auto& row : rows)
        EXPECT_EQ(editor.Add(row.answer), row.added) << row.answer;
    EXPECT_EQ(Folders(editor), (std::vector<std::string>{"C:\\Photo", "c:\\photo", "D:\\"}));
    EXPECT_EQ(settings.SearchDirs.size(), 3u);
    // Another column, a row behind the last and a negative row all read as empty.
    EXPECT_EQ(editor.Cell(0, 1), "");
    EXPECT_EQ(editor.Cell(3, 0), "");
    EXPECT_EQ(editor.Cell(-1, 0), "");
}

TEST(DuplicatesEditorTest, EditReplacesTheRowAsTypedAndDeleteRemovesTheFirstEqualEntry) {
    DuplicateSettings settings;
    settings.SearchDirs = {"C:\\A", "C:\\B", "C:\\C"};
    DuplicatesEditor editor(settings);
    EXPECT_FALSE(editor.Edit(1, " "));
    EXPECT_FALSE(editor.Edit(3, "C:\\D"));
    // This makes the list A, A, C: unlike Add, Edit accepts a folder that is already there.
    EXPECT_TRUE(editor.Edit(1, "C:\\A"));
    EXPECT_EQ(Folders(editor), (std::vector<std::string>{"C:\\A", "C:\\A", "C:\\C"}));
    EXPECT_EQ(editor.DeleteQuestion(2), "Do not search in directory: C:\\C");
    EXPECT_EQ(editor.DeleteQuestion(3), std::nullopt);
    // Row 1 is named, but the first "C:\A" is removed. Two rows remain, so row 2 is outside the
    // list for the last check.
    EXPECT_TRUE(editor.Delete(1));
    EXPECT_EQ(Folders(editor), (std::vector<std::string>{"C:\\A", "C:\\C"}));
    EXPECT_FALSE(editor.Delete(2));
}

TEST(DuplicatesEditorTest, TheStatusLineCountsAndItsPercentagesNeverDivideByZero) {
    const struct {
        // The rows cover no files at all, files of which none is checked yet, and rounding down: 2
        // of 3 checked is 66%, and 1 pair in 2 checked files is 50%.
        DuplicateCounts counts;
        std::string text;
    } rows[] = {
        {{2, 5, 5, 2}, "Searching: 2 dirs | 5 files | 5 (100%) checked | 2 (40%) duplicates"},
        {{1, 0, 0, 0}, "Searching: 1 dirs | 0 files | 0 (0%) checked | 0 (0%) duplicates"},
        {{3, 7, 0, 0}, "Searching: 3 dirs | 7 files | 0 (0%) checked | 0 (0%) duplicates"},
        {{1, 3, 2, 1}, "Searching: 1 dirs | 3 files | 2 (66%) checked | 1 (50%) duplicates"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DuplicateStatusText(row.counts), row.text);
}

TEST(DuplicatesEditorTest, TheSpokenTextsFollowTheOptionsAndTheSafetySwitch) {
    EXPECT_EQ(CheckingSpeech({.byName = true, .byContent = true}),
              "Checking files by name and by content");
    EXPECT_EQ(CheckingSpeech({.byName = true}), "Checking files by name");
    EXPECT_EQ(CheckingSpeech({.byContent = true}), "Checking files by content.");
    // No option gives no text at all, which differs from an empty one.
    EXPECT_EQ(CheckingSpeech({}), std::nullopt);
    // The number comes first and the delete state last; the remark on an unfinished search stands
    // between them only when it applies.
    EXPECT_EQ(FoundSpeech(2, false, false),
              (std::vector<std::string>{"2 duplicate files found", "Deleting files is disabled"}));
    EXPECT_EQ(FoundSpeech(7, true, true),
              (std::vector<std::string>{"7 duplicate files found", "Search was not finished",
                                        "Deleting files is enabled"}));
    EXPECT_EQ(MissingDirNote("C:\\Gone"), "Directory C:\\Gone does not exist");
}

TEST(DuplicatesEditorTest, TheOkStepTakesTickedRowsNotDoneEachDuplicateOnce) {
    // One row for each outcome: B and C are taken, the second B is a repeat, F is done, H is
    // unticked and J is refused by the callback. That leaves two deletes.
    FileConfirmations rows = testing::ConfirmedRows(
        {{"A", "B"}, {"A", "C"}, {"D", "B"}, {"E", "F"}, {"G", "H"}, {"I", "J"}});
    rows[3]->Done = true;
    rows[4]->Confirmed = false;
    const auto deletes =
        TickedDeletes(rows, [](const FileConfirmation& row) { return row.From != "I"; });
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0].path, "B");
    // B is a duplicate of both A and D; the first row wins, so A is the file that must still hold
    // its bytes.
    EXPECT_EQ(deletes[0].twin, "A");
    EXPECT_EQ(deletes[0].row, 0u);
    EXPECT_EQ(deletes[1].path, "C");
    EXPECT_EQ(NotIdenticalQuestion(*rows[0]),
              "!These files are not identical! Proceed with delete of second file (and keep first "
              "file)\r\nA\r\nB");
}

TEST(DuplicatesEditorTest, TheMirrorRemoverDeletesOnlyTheRecordOfThatVeryPath) {
    const data::testing_support::TempFolder temp;
    temp.MakeDirs("A");
    temp.Write("A/x.txt", "x");
    data::DirTree tree;
    RemoveFile remove = MirrorRemover(tree);
    // Two ways to miss: the folder itself doesn't exist, or the folder does and the file doesn't.
    // Both must fail without deleting something nearby, which the check on x.txt confirms.
    EXPECT_FALSE(remove(data::JoinPath(temp / "Gone", "x.txt")));
    EXPECT_FALSE(remove(data::JoinPath(temp / "A", "y.txt")));
    EXPECT_TRUE(data::FileExists(data::JoinPath(temp / "A", "x.txt")));
    // The same remover then deletes the real file, so the refusals above came from the paths and
    // not from a remover that never works.
    EXPECT_TRUE(remove(data::JoinPath(temp / "A", "x.txt")));
    EXPECT_FALSE(data::FileExists(data::JoinPath(temp / "A", "x.txt")));
}

TEST(DuplicatesEditorTest, TheKeptNoteNamesEachFileAndItsReason) {
    // No kept files means no note, not a heading with nothing below it.
    EXPECT_EQ(KeptNote({}), "");
    EXPECT_EQ(KeptNote({{"C:\\a.txt", "the other file is gone: C:\\b.txt"}}),
              "These files were kept:\r\nC:\\a.txt (the other file is gone: C:\\b.txt)");
}

}  // namespace
}  // namespace kestrel
