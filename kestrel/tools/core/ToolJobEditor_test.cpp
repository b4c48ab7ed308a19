/*
 * Drives the search and rename editors on plain lists and checks both the editor's answers and the
 * list behind it. The fixture supplies real folders through a temporary folder and a mirror tree,
 * for the tests that open or fill a list by folder. The lists are local to each test and declared
 * before their editor, which holds a reference to them. Many checks read the list directly, since
 * an edit has to arrive there without a save step.
 */
#include "kestrel/tools/core/ToolJobEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DirTestFolder.h"

namespace kestrel {
namespace {

using data::testing_support::TempFolder;

class JobEditorTest : public ::testing::Test {
  protected:
    // The folder is made on the disk before the tree is asked for it, so the lookup has something
    // to find. Without an argument it gives the temporary folder itself.
    data::Dir* Folder(std::string_view relative = {}) {
        if (!relative.empty()) temp_.MakeDirs(relative);
        return tree_.GetByName(relative.empty() ? temp_.text : temp_ / relative);
    }
    TempFolder temp_;
    data::DirTree tree_;
};

// Reads through the editor, so one comparison covers the row count, the order and the texts.
std::vector<std::string> Descriptions(const SearchEditor& editor) {
    std::vector<std::string> texts;
    for (int row = 0; row < editor.RowCount(); ++row)
        texts.push_back(editor.Description(row));
    return texts;
}

TEST_F(JobEditorTest, AnEmptyListGetsAllFilesOfTheFallbackFolder) {
    data::List<DirSearch> searches;
    SearchEditor editor(searches, Folder());
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].Description, "all files");
    EXPECT_EQ(searches[0].Dir, temp_.text);
    EXPECT_EQ(searches[0].Check.DirID, "*");
    EXPECT_EQ(editor.Current(), 0);

    data::List<DirRename> renames;
    // With no fallback folder the list stays empty, and the calls below must cope with having no
    // current job.
    RenameEditor none(renames, nullptr);
    EXPECT_EQ(renames.size(), 0u);
    EXPECT_EQ(none.Record(), nullptr);
    EXPECT_EQ(none.Text(JobText::Description), "");
    none.SetText(JobText::Description, "x");  // nothing to edit: no fault
}

TEST_F(JobEditorTest, OpeningForAFolderFindsItsJobOrAddsOneAtTheFront) {
    data::Dir* photos = Folder("Photos");
    // The second job gets its Dir from the folder's own title, the same text Open compares, so it
    // matches on any platform.
    data::List<DirSearch> searches{DirSearch{.Description = "first", .Dir = "C:\\Other"},
                                   DirSearch{.Description = "mine", .Dir = photos->Title.Str()}};
    SearchEditor editor(searches, nullptr);
    EXPECT_EQ(editor.Open(nullptr), 0);
    EXPECT_EQ(editor.Open(photos), 1);
    data::Dir* other = Folder("Music");
    // No job names Music, so a new one goes to row 0 and the two existing jobs keep their order
    // behind it.
    EXPECT_EQ(editor.Open(other), 0);
    EXPECT_EQ(Descriptions(editor), (std::vector<std::string>{"Search in Music", "first", "mine"}));
    EXPECT_FALSE(editor.Add(nullptr));
    EXPECT_EQ(editor.RowCount(), 3);
}

TEST_F(JobEditorTest, DeletingKeepsTheLastJob) {
    data::List<DirSearch> searches{DirSearch{.Description = "only"}};
    SearchEditor editor(searches, nullptr);
    EXPECT_EQ(editor.DeleteRefusal(), "Can not delete last search definition");
    EXPECT_FALSE(editor.DeleteCurrent());
    // The job is added to the list behind the editor's back. Select(1) works only because the
    // editor asks the list for its size each time.
    searches.push_back(DirSearch{.Description = "second"});
    ASSERT_TRUE(editor.Select(1));
    EXPECT_EQ(editor.DeleteRefusal(), std::nullopt);
    EXPECT_EQ(editor.DeleteQuestion(), "Delete search: second");
    EXPECT_TRUE(editor.DeleteCurrent());
    // Row 1 was removed while current, so the editor falls back to row 0, the job that is left.
    EXPECT_EQ(editor.Current(), 0);
    EXPECT_EQ(Descriptions(editor), std::vector<std::string>{"only"});

    data::List<DirRename> renames{DirRename{.Search = {.Description = "r"}}};
    RenameEditor renameEditor(renames, nullptr);
    // The word for the kind differs in its capital letter: "Rename" here, "search" above.
    EXPECT_EQ(renameEditor.DeleteRefusal(), "Can not delete last Rename definition");
    EXPECT_EQ(renameEditor.DeleteQuestion(), "Delete Rename: r");
}

TEST_F(JobEditorTest, FieldsEditTheSettingsRecordAtOnce) {
    data::List<DirRename> renames{DirRename{}, DirRename{}};
    RenameEditor editor(renames, nullptr);
    // Row 1 is edited so that row 0 can show afterwards that no edit went to the wrong job.
    ASSERT_TRUE(editor.Select(1));
    const struct {
        JobText field;
        std::string text;
    } rows[] = {{JobText::Description, "d"},   {JobText::Dir, "C:\\T"},
                {JobText::DirID, "2019"},      {JobText::FileID, "IMG_*"},
                {JobText::FileExt, "jpg"},     {JobText::Command, "echo @file@"},
                {JobText::NewDirID, "*"},      {JobText::NewFileID, "Holiday_*"},
                {JobText::NewFileExt, "jpeg"}, {JobText::Replace, "."},
                {JobText::With, "_"}};
    // Covers the eleven JobText values. Reading back right after writing would not notice two
    // values that share one string, so the checks after the loop look at the record: FileID must
    // still be "IMG_*" after NewFileID was set to "Holiday_*".
    for (const auto& row : rows) {
        editor.SetText(row.field, row.text);
        EXPECT_EQ(editor.Text(row.field), row.text);
    }
    const DirRename& edited = renames[1];
    EXPECT_EQ(edited.Search.Check.FileID, "IMG_*");
    EXPECT_EQ(edited.ChangeTo.FileID, "Holiday_*");
    EXPECT_EQ(edited.ChangeTo.With, "_");
    EXPECT_EQ(renames[0], DirRename{});

    EXPECT_EQ(editor.RunButtonText(), "Rename files");
    editor.SetCopy(true);
    // The button text is worked out from the job on each call, so it follows SetCopy at once.
    EXPECT_EQ(editor.RunButtonText(), "Copy files");
    editor.SetDigits(3);
    EXPECT_EQ(renames[1].ChangeTo.Digits, 3);
}

TEST_F(JobEditorTest, ASearchHasNoRenameFields) {
    data::List<DirSearch> searches{DirSearch{}};
    SearchEditor editor(searches, nullptr);
    // Neither edit has a place in a search. Both must be dropped without touching a neighbouring
    // field, which the comparison with a fresh DirSearch at the end proves.
    editor.SetText(JobText::NewFileID, "x");
    editor.SetCopy(true);
    EXPECT_EQ(editor.Text(JobText::NewFileID), "");
    EXPECT_FALSE(editor.Copy());
    EXPECT_EQ(searches[0], DirSearch{});
}

TEST_F(JobEditorTest, AClearedDateIsTheZeroTime) {
    data::List<DirSearch> searches{DirSearch{}};
    SearchEditor editor(searches, nullptr);
    const data::Time day = data::Now();
    editor.SetDate(JobDate::Before, day);
    EXPECT_EQ(searches[0].Check.FileBefore, day);
    // Setting the upper bound must leave the lower one open; writing the zero time then clears the
    // upper one again.
    EXPECT_TRUE(editor.Date(JobDate::After).IsZero());
    editor.SetDate(JobDate::Before, data::Time{});
    EXPECT_TRUE(searches[0].Check.FileBefore.IsZero());
}

}  // namespace
}  // namespace kestrel
