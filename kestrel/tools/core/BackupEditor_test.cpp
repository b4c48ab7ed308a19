/*
 * Runs the editor on lists the tests own, and compares what its methods answer with what the list
 * holds afterwards. This shows that edits reach the list itself, not a copy.
 */
#include "kestrel/tools/core/BackupEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

// Reads the titles through Cell, so a comparison covers the table's rows and their order at once.
std::vector<std::string> Titles(const BackupEditor& editor) {
    std::vector<std::string> titles;
    for (int row = 0; row < editor.RowCount(); ++row)
        titles.push_back(editor.Cell(row, BackupEditor::kTitle));
    return titles;
}

TEST(BackupEditorTest, AnEmptyListGetsMyBackupStoredAtOnce) {
    data::List<Backup> backups;
    BackupEditor editor(backups);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].Title, "my backup");
    EXPECT_EQ(editor.Title(), "my backup");
    EXPECT_EQ(editor.Files(), std::nullopt);
}

TEST(BackupEditorTest, AddAppendsTheFolderTitledByItsLastLevelAndKeepsTheCurrentRow) {
    data::List<Backup> backups;
    BackupEditor editor(backups);
    const struct {
        std::string answer;
        bool added;
        std::string title;
    } rows[] = {{"C:\\Data\\Projects", true, "Projects"},
                {"C:\\", true, ""},
                {"", false, ""},
                {"   ", false, ""}};
    // A root such as "C:\" is accepted although its title is empty; only a blank answer is
    // refused, and then the list keeps its size.
    for (const auto& row : rows) {
        const std::size_t before = backups.size();
        EXPECT_EQ(editor.Add(row.answer), row.added) << row.answer;
        if (!row.added) {
            EXPECT_EQ(backups.size(), before);
            continue;
        }
        EXPECT_EQ(backups.back().Title, row.title);
        ASSERT_EQ(backups.back().Includes.size(), 1u);
        EXPECT_EQ(backups.back().Includes[0].DirName, row.answer);
    }
    // Add leaves the current row alone, so row 0 is still "my backup" and row 1 is the first
    // folder added.
    EXPECT_EQ(editor.Current(), 0);
    ASSERT_TRUE(editor.Select(1));
    EXPECT_EQ(editor.Files(), "C:\\Data\\Projects");
}

TEST(BackupEditorTest, TheTableShowsFixedWordsAndNoZeroTimes) {
    data::List<Backup> backups{Backup{.Title = "t", .Destination = "E:\\"}};
    backups[0].Schedule.NextTime = data::Time::Date(2026, 1, 2);
    BackupEditor editor(backups);
    EXPECT_EQ(editor.Cell(0, BackupEditor::kFiles), "files");
    EXPECT_EQ(editor.Cell(0, BackupEditor::kProgress), "progress");
    EXPECT_EQ(editor.Cell(0, BackupEditor::kLastTime), "");
    // Only tested for being non-empty, since the wording of a time is up to DateTimeAsString.
    EXPECT_NE(editor.Cell(0, BackupEditor::kNextTime), "");
    EXPECT_EQ(editor.Cell(0, BackupEditor::kDestination), "E:\\");
    // Row 1 is one past the end of this list and gives an empty text.
    EXPECT_EQ(editor.Cell(1, BackupEditor::kTitle), "");
}

TEST(BackupEditorTest, DeleteKeepsTheLastAndMakesTheSameIndexCurrent) {
    data::List<Backup> backups{Backup{.Title = "a"}};
    BackupEditor editor(backups);
    EXPECT_EQ(editor.DeleteRefusal(), "Can not delete last backup definition");
    EXPECT_FALSE(editor.DeleteCurrent());
    // Added to the list directly, not through the editor, which counts the rows anew at each call
    // and so accepts row 1 below.
    backups.push_back(Backup{.Title = "b"});
    backups.push_back(Backup{.Title = "c"});
    ASSERT_TRUE(editor.Select(1));
    EXPECT_EQ(editor.DeleteQuestion(), "Delete backup: b");
    EXPECT_TRUE(editor.DeleteCurrent());
    // Deleting "b" from a, b, c moves "c" to index 1, so the current row keeps its number.
    EXPECT_EQ(editor.Current(), 1);
    EXPECT_EQ(Titles(editor), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(editor.DeleteCurrent());
    // Deleting "c" leaves one row, and the current row drops from 1 to 0.
    EXPECT_EQ(editor.Current(), 0);
    EXPECT_EQ(editor.Title(), "a");
}

TEST(BackupEditorTest, EditsChangeTheStoredDefinition) {
    data::List<Backup> backups;
    BackupEditor editor(backups);
    editor.SetTitle("nightly");
    editor.SetDestination("E:\\Saved");
    EXPECT_EQ(backups[0].Title, "nightly");
    EXPECT_EQ(backups[0].Destination, "E:\\Saved");
    Backup expected = Backup{.Title = "nightly", .Destination = "E:\\Saved"};
    // Comparing whole records also shows that the edits left the other fields at their defaults.
    EXPECT_EQ(backups[0], expected);
}

}  // namespace
}  // namespace kestrel
