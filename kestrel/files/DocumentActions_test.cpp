#include "kestrel/files/DocumentActions.h"

#include <gtest/gtest.h>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/files/core/FileModel.h"

namespace kestrel {
namespace {

using Answers = std::vector<ScriptedAsker::Answer>;

class DocumentActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileRules().permanentDelete = true;
        selection.dirChanged = [this](data::Dir* dir) { table.SetDir(dir); };
    }
    void TearDown() override { FileRules().permanentDelete = false; }
    // Shows the folder and makes the file current.
    void Current(std::string_view name) {
        data::Dir* dir = FileTree().GetByName(temp.text, false);
        ASSERT_NE(dir, nullptr);
        (void)dir->Refresh(0);
        selection.SetDataDir(dir);
        table.SetDir(dir);
        auto parts = data::SplitPath(name);
        data::File* file = dir->FindFile(parts.Name, parts.Extension, false);
        ASSERT_NE(file, nullptr);
        selection.SetDataFile(file);
    }
    std::vector<std::string> Run(Answers answers, void (DocumentActions::*action)()) {
        auto asker = std::make_shared<ScriptedAsker>(std::move(answers));
        ScopedAsker scoped(asker);
        (actions.*action)();
        EXPECT_EQ(asker->Left(), 0u);
        return asker->Asked();
    }

    data::testing_support::TempFolder temp;
    PlainFileSelection selection;
    FileTableModel table{selection};
    DocumentActions actions{selection, table};
};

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
}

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
// folder. Such names are refused with the reason.
TEST_F(DocumentActionsTest, ANameThatLeavesTheFolderIsRefused) {
    temp.MakeDirs("inner");
    temp.Write("inner/old.txt", "x");
    data::Dir* inner = FileTree().GetByName(temp / "inner", false);
    ASSERT_NE(inner, nullptr);
    (void)inner->Refresh(0);
    selection.SetDataDir(inner);
    selection.SetDataFile(inner->FindFile("old", "txt", false));
    auto asked = Run({std::string("..\\escaped")}, &DocumentActions::RenameDocument);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].rfind("Note: invalid name", 0), 0u) << asked[1];
    EXPECT_FALSE(data::FileExists(temp / "escaped.txt"));
    EXPECT_TRUE(data::FileExists(temp / "inner\\old.txt"));
}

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
    EXPECT_EQ(Run({temp.text}, &DocumentActions::CopyDocument).back(), "Note: Document not copied");
    Current("b.txt");
    EXPECT_EQ(Run({temp / "to"}, &DocumentActions::MoveDocument).back(),
              "Note: Document [" + (temp / "to\\b.txt") + "] already exists");
    EXPECT_TRUE(data::FileExists(temp / "b.txt"));
    temp.Write("c.txt", "c");
    Current("c.txt");
    Run({temp / "to"}, &DocumentActions::MoveDocument);
    EXPECT_TRUE(data::FileExists(temp / "to\\c.txt"));
    EXPECT_FALSE(data::FileExists(temp / "c.txt"));
}

}  // namespace
}  // namespace kestrel
