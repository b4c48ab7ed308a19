/*
 * Drives the document commands against real files in a temporary folder and checks the disk, the
 * table rows and the exact questions and notes. Current shows a folder and picks a file in it; Run
 * then feeds scripted answers to one command and returns what was asked, in order. The answers
 * have to follow the order of the questions: a bool for a confirmation, a string for a name, a
 * path or a word. The books are a recording fake whose state and label answer a test sets itself.
 */
#include "kestrel/files/DocumentActions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/files/core/FileData.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/files/core/PaneBooksFake.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

using Answers = std::vector<ScriptedAsker::Answer>;

// The file rules, the file tree and the label store are reached through global functions, while
// the selection, table, books and actions are made anew for each test.
class DocumentActionsTest : public ::testing::Test {
  protected:
    // Permanent deletion keeps test files out of the recycle bin; TearDown puts the rule back
    // because it outlives the fixture. The callback makes the table follow the folder of the
    // selection.
    void SetUp() override {
        FileRules().permanentDelete = true;
        selection.dirChanged = [this](data::Dir* dir) { table.SetDir(dir); };
    }
    void TearDown() override { FileRules().permanentDelete = false; }
    // Shows the file's folder (the temporary folder or one below) and makes the file current.
    void Current(std::string_view name) {
        // A bare name such as "a.txt" has no folder part and means the temporary folder itself,
        // while "books\kept.txt" means the folder books below it.
        auto parts = data::SplitPath(name);
        const std::string folder = parts.Folder.empty() ? temp.text : temp / parts.Folder;
        data::Dir* dir = FileTree().GetByName(folder);
        ASSERT_NE(dir, nullptr);
        (void)dir->Refresh(0);
        selection.SetDataDir(dir);
        table.SetDir(dir);
        // The file was often written just before, so the lookup depends on the refresh with age 0
        // above. An ASSERT here ends only this helper, not the test that called it.
        data::File* file = dir->FindFile(parts.Name, parts.Extension, false);
        ASSERT_NE(file, nullptr);
        selection.SetDataFile(file);
    }
    // The scripted asker is in place only for this call. An answer left over fails the test, which
    // shows that a question expected by the script was not asked.
    std::vector<std::string> Run(Answers answers, void (DocumentActions::*action)()) {
        auto asker = std::make_shared<ScriptedAsker>(std::move(answers));
        ScopedAsker scoped(asker);
        (actions.*action)();
        EXPECT_EQ(asker->Left(), 0u);
        return asker->Asked();
    }

    // The order matters: table and actions are built from the area, selection and books declared
    // above them, and are destroyed before them.
    data::testing_support::TempFolder temp;
    PlainFileSelection selection;
    TestAreaContext area{kestrelSettings(), FileTree()};
    FileTableModel table{area.Context(), selection};
    RecordingBooks books;
    DocumentActions actions{area.Context(), FileData(), selection, table, books};
};

// The callback must get full paths, old one first, although the note shows bare names. The answer
// "new" has no extension; ".txt" comes from the old name.
TEST_F(DocumentActionsTest, RenameMovesTheFileAndSaysSo) {
    temp.Write("old.txt", "x");
    Current("old.txt");
    std::vector<std::string> renamed;
    actions.bookingsRenamed = [&](std::string_view from, std::string_view to) {
        renamed = {std::string(from), std::string(to)};
    };
    auto asked = Run({std::string("new")}, &DocumentActions::RenameDocument);
    EXPECT_TRUE(data::FileExists(temp / "new.txt"));
    EXPECT_FALSE(data::FileExists(temp / "old.txt"));
    EXPECT_EQ(asked, (std::vector<std::string>{"Question: Rename [old] to",
                                               "Note: Renamed document\nFrom  [old.txt]\nTo  "
                                               "[new.txt]"}));
    EXPECT_EQ(renamed, (std::vector<std::string>{temp / "old.txt", temp / "new.txt"}));
    // The renamed file stays current: the window's title follows the current file.
    ASSERT_NE(selection.DataFile(), nullptr);
    EXPECT_EQ(selection.DataFile()->Title.Str(), temp / "new.txt");
}

// Entry 0 of each result is the rename question and entry 1 the note that ended the command. Since
// nothing changes, old.txt can serve all three attempts.
TEST_F(DocumentActionsTest, RenamingOnlyTheCaseOrOntoAnotherFileChangesNothing) {
    temp.Write("old.txt", "x");
    temp.Write("other.txt", "y");
    temp.MakeDirs("folder.txt");
    Current("old.txt");
    EXPECT_EQ(Run({std::string("OLD")}, &DocumentActions::RenameDocument)[1],
              "Note: Document not renamed");
    EXPECT_EQ(Run({std::string("other")}, &DocumentActions::RenameDocument)[1],
              "Note: Document [other.txt] already exists");
    EXPECT_EQ(Run({std::string("folder")}, &DocumentActions::RenameDocument)[1],
              "Note: Directory with same name [folder.txt] already exists");
    EXPECT_TRUE(data::FileExists(temp / "old.txt"));
}

// Regression: the typed name reached the path unchecked, so "..\x" moved the file out of its
// folder. Such names are refused with a warning giving the reason and asked for again with the
// text kept; the text given back unchanged (or the question cancelled) ends it, a corrected one
// is taken.
TEST_F(DocumentActionsTest, ANameThatLeavesTheFolderIsRefusedAndAskedAgain) {
    temp.MakeDirs("inner");
    temp.Write("inner/old.txt", "x");
    data::Dir* inner = FileTree().GetByName(temp / "inner");
    ASSERT_NE(inner, nullptr);
    (void)inner->Refresh(0);
    selection.SetDataDir(inner);
    selection.SetDataFile(inner->FindFile("old", "txt", false));
    // The same bad answer twice gives three records: the question, the warning and the question
    // again. The repeated text ends the command without a further note, so the file stays and can
    // be used for the second run.
    auto asked = Run({std::string("..\\escaped"), std::string("..\\escaped")},
                     &DocumentActions::RenameDocument);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].rfind("Note: !invalid name", 0), 0u) << asked[1];
    EXPECT_EQ(asked[2], asked[0]);
    EXPECT_FALSE(data::FileExists(temp / "escaped.txt"));
    EXPECT_TRUE(data::FileExists(temp / "inner\\old.txt"));
    // The first answer is refused for its characters and the second one is taken, so both are used
    // up.
    Run({std::string("bad<name>"), std::string("good name")}, &DocumentActions::RenameDocument);
    EXPECT_TRUE(data::FileExists(temp / "inner\\good name.txt"));
}

// The first run confirms the deletion but answers "doubt", so the file is skipped and no note
// follows: two records in all. The second run gives the exact word and the file goes.
TEST_F(DocumentActionsTest, DeletingTheBooksFileNeedsTheWordSure) {
    temp.Write("Accounting.Bookings.kst", "{}");
    Current("Accounting.Bookings.kst");
    auto asked = Run({true, std::string("doubt")}, &DocumentActions::DeleteDocument);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Confirm: Delete document [" + (temp / "Accounting.Bookings.kst") + "]");
    EXPECT_TRUE(data::FileExists(temp / "Accounting.Bookings.kst"));
    Run({true, std::string("sure")}, &DocumentActions::DeleteDocument);
    EXPECT_FALSE(data::FileExists(temp / "Accounting.Bookings.kst"));
}

// The row count falls from 2 to 1 without a refresh by the test, so the command itself has to
// bring the table up to date.
TEST_F(DocumentActionsTest, DeleteRemovesTheFileAndShowsTheFolderAgain) {
    temp.Write("a.txt", "x");
    temp.Write("b.txt", "y");
    Current("a.txt");
    ASSERT_EQ(table.RowCount(), 2);
    auto asked = Run({true}, &DocumentActions::DeleteDocument);
    EXPECT_FALSE(data::FileExists(temp / "a.txt"));
    EXPECT_EQ(asked.back(), "Note: Deleted document  [" + (temp / "a.txt") + "]");
    EXPECT_EQ(table.RowCount(), 1);
}

// Copied, moved and renamed files used to arrive with their extension in lower case.
TEST_F(DocumentActionsTest, CopyMoveAndRenameKeepTheNameAsOnDisk) {
    // Reads the names from the directory because an existence check on Windows ignores case and
    // would accept Photo.jpg for Photo.JPG.
    const auto listed = [this](const std::string& folder) {
        std::vector<std::string> names;
        if (auto entries = data::ListDirectory(folder)) {
            for (const data::DirEntry& entry : *entries)
                if (!entry.IsDir) names.push_back(entry.Name);
        }
        return names;
    };
    // The middle case has two dots: only the last part counts as the extension, so archive.tar.GZ
    // renamed to "backup" becomes backup.GZ, without the ".tar".
    const struct {
        const char *name, *renamed;
    } cases[] = {
        {"Photo.JPG", "Picture.JPG"}, {"archive.tar.GZ", "backup.GZ"}, {"Notes.Txt", "Memo.Txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        temp.MakeDirs("copies");
        temp.MakeDirs("moved");
        temp.Write(c.name, "x");
        Current(c.name);
        // The copy leaves the source in place, so the same current file can be moved next. After
        // the move it has to be made current again in its new folder before it can be renamed.
        Run({temp / "copies"}, &DocumentActions::CopyDocument);
        EXPECT_EQ(listed(temp / "copies"), std::vector<std::string>{c.name});
        Run({temp / "moved"}, &DocumentActions::MoveDocument);
        EXPECT_EQ(listed(temp / "moved"), std::vector<std::string>{c.name});
        Current(std::string("moved\\") + c.name);
        const std::string id = data::SplitPath(c.renamed).Name;
        Run({id}, &DocumentActions::RenameDocument);
        EXPECT_EQ(listed(temp / "moved"), std::vector<std::string>{c.renamed});
        // Both folders are emptied for the next case, as each listing is expected to hold exactly
        // one name.
        std::filesystem::remove_all(temp.Fs("copies"));
        std::filesystem::remove_all(temp.Fs("moved"));
    }
}

TEST_F(DocumentActionsTest, CopyAndMoveGoToAnotherFolderButNeverOverAFile) {
    temp.Write("a.txt", "x");
    temp.MakeDirs("to");
    temp.Write("to/b.txt", "old");
    temp.Write("b.txt", "new");
    Current("a.txt");
    auto asked = Run({temp / "to"}, &DocumentActions::CopyDocument);
    EXPECT_TRUE(data::FileExists(temp / "to\\a.txt"));
    EXPECT_TRUE(data::FileExists(temp / "a.txt"));
    EXPECT_EQ(asked.back(), "Note: Copied document [a.txt]\nFrom  [" + temp.text + "]\nTo  [" +
                                (temp / "to") + "]");
    // Picking the file's own folder is refused before the check for an existing target, hence this
    // note and not the one about a document that exists.
    EXPECT_EQ(Run({temp.text}, &DocumentActions::CopyDocument).back(), "Note: Document not copied");
    Current("b.txt");
    // Copy and move name the whole path in this note, where rename and add give just the file
    // name.
    EXPECT_EQ(Run({temp / "to"}, &DocumentActions::MoveDocument).back(),
              "Note: Document [" + (temp / "to\\b.txt") + "] already exists");
    EXPECT_TRUE(data::FileExists(temp / "b.txt"));
    temp.Write("c.txt", "c");
    Current("c.txt");
    Run({temp / "to"}, &DocumentActions::MoveDocument);
    EXPECT_TRUE(data::FileExists(temp / "to\\c.txt"));
    EXPECT_FALSE(data::FileExists(temp / "c.txt"));
}

TEST_F(DocumentActionsTest, AddMovesAPickedFileIntoTheFolderOfTheBooks) {
    temp.MakeDirs("books");
    temp.MakeDirs("elsewhere");
    temp.Write("books/kept.txt", "here");
    temp.Write("elsewhere/kept.txt", "there");
    temp.Write("elsewhere/bill.pdf", "%PDF");
    Current("books\\kept.txt");
    const std::string note =
        "Note: No account database for this directory\r\ndir = " + (temp / "books");
    // Without books the command ends with the note before it asks for a file, so the script is
    // empty and the note is the only record.
    EXPECT_EQ(Run({}, &DocumentActions::AddDocument), std::vector<std::string>{note});

    books.current = true;
    const std::string question = "InputFile: Move document file to [" + (temp / "books") + "]";
    auto asked = Run({temp / "books\\kept.txt"}, &DocumentActions::AddDocument);
    EXPECT_EQ(asked,
              (std::vector<std::string>{question, "Note: Document not moved (same directory)"}));
    // Both folders hold a kept.txt with different text. Reading back "here" shows that the target
    // was not overwritten, and the source has to be there still.
    asked = Run({temp / "elsewhere\\kept.txt"}, &DocumentActions::AddDocument);
    EXPECT_EQ(asked.back(), "Note: Document [kept.txt] already exists");
    EXPECT_EQ(data::ReadFileRange(temp / "books\\kept.txt", 0, 4), "here");
    EXPECT_TRUE(data::FileExists(temp / "elsewhere\\kept.txt"));
    // Two blanks count as no choice: the question is the single record and no note follows.
    EXPECT_EQ(Run({std::string("  ")}, &DocumentActions::AddDocument).size(), 1u);

    asked = Run({temp / "elsewhere\\bill.pdf"}, &DocumentActions::AddDocument);
    EXPECT_TRUE(data::FileExists(temp / "books\\bill.pdf"));
    EXPECT_FALSE(data::FileExists(temp / "elsewhere\\bill.pdf"));
    EXPECT_EQ(asked.back(), "Note: Moved document  [bill.pdf]\nFrom  [" + (temp / "elsewhere") +
                                "]\nTo  [" + (temp / "books") + "]");
    // The rows are kept.txt and the newly moved bill.pdf, listed without a refresh by the test.
    EXPECT_EQ(table.RowCount(), 2);
}

TEST_F(DocumentActionsTest, LabelStoresTheChosenLabelAndShowsIt) {
    temp.Write("scan.pdf", "%PDF");
    Current("scan.pdf");
    books.labelAnswer = "urgent";
    // Called directly instead of through Run because the label question goes to the books, not to
    // the asker.
    actions.LabelDocument();
    data::File* file = selection.DataFile();
    EXPECT_EQ(books.labelQuestions, std::vector<std::string>{"LABEL file scan"});
    EXPECT_EQ(file->Label, "urgent");
    EXPECT_EQ(FileData().Label(file->Title.View()), "urgent");
    // The label has to show in the table's column 4 as well as in the entry and the store, which
    // are checked above.
    const data::Value cell = table.Value(table.RowOf(file), 4);
    ASSERT_NE(cell.If<std::string>(), nullptr);
    EXPECT_EQ(*cell.If<std::string>(), "urgent");
    // An empty answer differs from the label "urgent", so it is stored and clears the label in
    // both places.
    books.labelAnswer = "";
    actions.LabelDocument();
    EXPECT_EQ(file->Label, "");
    EXPECT_EQ(FileData().Label(file->Title.View()), "");
}

// The fake starts without current books, so the first call must not reach it; the second one is
// counted once.
TEST_F(DocumentActionsTest, CleanupAsksTheBooksOnlyWhenThereAreSome) {
    actions.CleanupDocument();
    EXPECT_EQ(books.cleanups, 0);
    books.current = true;
    actions.CleanupDocument();
    EXPECT_EQ(books.cleanups, 1);
}

TEST_F(DocumentActionsTest, OpenAndEditDockTheShellsVerbs) {
    struct Started {
        ViewCommand command;
        std::string title, file;
    };
    std::vector<Started> started;
    // Replaces the global starter with one that records its arguments, so no real tab opens.
    ViewTabStarter previous = SetViewTabStarter(
        [&](const ViewCommand& command, std::string_view title, std::string_view file) {
            started.push_back({command, std::string(title), std::string(file)});
        });
    temp.Write("report.pdf", "%PDF");
    Current("report.pdf");
    const std::string path = temp / "report.pdf";
    actions.OpenDocument();
    actions.EditDocument();
    // Put back before the first ASSERT on the records, which would leave the test on failure and
    // keep a starter that refers to the local list.
    SetViewTabStarter(std::move(previous));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].command, (ViewCommand{.verb = "open", .arguments = {path}}));
    EXPECT_EQ(started[0].title, "report");
    EXPECT_EQ(started[0].file, path);
    EXPECT_EQ(started[1].command, (ViewCommand{.verb = "edit", .arguments = {path}}));
    EXPECT_EQ(started[1].title, "edit report");
}

// After the refresh the folder still counts 2 files although one is gone from disk: a refresh
// keeps such entries and only the purge drops them, which brings both the folder and the table to
// 1.
TEST_F(DocumentActionsTest, PurgeDropsTheGoneFilesAndShowsTheFolderAgain) {
    temp.Write("stays.txt", "x");
    temp.Write("goes.txt", "y");
    Current("stays.txt");
    ASSERT_TRUE(data::RemovePath(temp / "goes.txt"));
    data::Dir* dir = selection.DataDir();
    (void)dir->Refresh(0);
    ASSERT_EQ(dir->FileCount(), 2);
    actions.PurgeDeletedDocuments();
    EXPECT_EQ(dir->FileCount(), 1);
    EXPECT_EQ(table.RowCount(), 1);
}

}  // namespace
}  // namespace kestrel
