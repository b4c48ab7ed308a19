/*
 * Drives the document types pane and its dialog against a real form and a list of four types. Most
 * tests replace the pane's runDialog with a function that fills the record and returns a chosen
 * result, then compare the list, the table's current row and the registry's index. The dialog
 * itself is run for real in one test, closed by posted messages. Because the pane sorts the shared
 * list in place, rows are looked up by ID right before use.
 */
#include "kestrel/files/DocumentTypeViews.h"

#include <gtest/gtest.h>

#include "gui/containers/boxlayout.h"
#include "gui/controls/lineedit.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

// External viewing is switched on, as AddDocumentType does for a new type.
DocumentType Type(std::string id, std::string title = {}) {
    DocumentType type;
    type.ID = std::move(id);
    type.Title = std::move(title);
    type.ViewExtern = true;
    return type;
}

// Builds the form and the pane anew for each test, so changes to the list don't carry over.
class DocumentTypeTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        list.push_back(Type("txt", "Text"));
        list.push_back(Type("pdf", "Document"));
        list.push_back(Type("jpg", "Picture"));
        // The one type without a title; the cleanup test expects it to go.
        list.push_back(Type("zz"));
        // The registry gets the same list the pane works on, so an edit made in the pane shows up
        // in its lookups.
        registry.SetSettingsList(&list);
        ASSERT_TRUE(form.Create());
        ASSERT_TRUE(form.SetLayout(gui::BoxLayout::NewVBoxLayout()));
        // Create sorts the list, so from here on the order of the push_back calls no longer
        // counts.
        ASSERT_TRUE(pane.Create(*form.ClientComposite()));
        ASSERT_TRUE(form.SetBoundsPixels({40, 40, 640, 400}));
    }
    void TearDown() override {
        form.Dispose();
        GuiTest::TearDown();
    }
    std::vector<std::string> IDs() {
        std::vector<std::string> ids;
        for (const auto& type : list)
            ids.push_back(type.ID);
        return ids;
    }
    // Gives the row at this moment; a sort, insert or delete makes an earlier result stale.
    int Row(std::string_view id) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].ID == id) return static_cast<int>(i);
        return -1;
    }

    DocumentTypes list;
    FileTypeRegistry registry;
    PlainFileSelection selection;
    gui::FormBase form;
    InstalledAsker installedAsker;
    // Declared last because it keeps references to the members above, which are thus built before
    // it and destroyed after it.
    DocumentTypePane pane{registry, list, selection, installedAsker, kestrelSettings()};
};

TEST_F(DocumentTypeTest, EveryHeaderSortKeepsTheCurrentRow) {
    ASSERT_TRUE(pane.View()->SetCurrentIndex(Row("pdf")));
    // Seven columns in two orders make 14 sorts in a row, each starting from the order the last
    // one left.
    for (int column = 0; column < 7; ++column) {
        for (auto order : {data::SortAscending, data::SortDescending}) {
            ASSERT_TRUE(pane.Model()->Sort(column, order));
            EXPECT_EQ(list[pane.View()->CurrentIndex()].ID, "pdf") << column;
        }
    }
}

TEST_F(DocumentTypeTest, InsertOfAnUpperCaseTypeListsBothAndIndexesBoth) {
    // Stands in for a user who types an ID that differs from an existing one in case only.
    pane.runDialog = [](DocumentType& type) -> data::Result<int> {
        type.ID = "PDF";
        type.Title = "Scans";
        return gui::DlgCmdOK;
    };
    pane.AddDocumentType();
    EXPECT_EQ(list.size(), 5u);
    // The list has grown from 4 to 5, and the inserted type, not the old \"pdf\", must be current.
    EXPECT_EQ(list[pane.View()->CurrentIndex()].ID, "PDF");
    EXPECT_TRUE(registry.Has("PDF"));
    EXPECT_TRUE(registry.Has("pdf"));
    const std::string filter = DocumentTypeFileDialogFilter(registry);
    EXPECT_NE(filter.find("Scans (*.PDF)|*.PDF"), std::string::npos) << filter;
}

TEST_F(DocumentTypeTest, InsertWithoutIDOrCancelledAddsNothingAndEditChangesOnlyOnOK) {
    // OK with the ID left empty must be dropped.
    pane.runDialog = [](DocumentType&) -> data::Result<int> { return gui::DlgCmdOK; };
    pane.AddDocumentType();
    // An ID with Cancel must be dropped too; the count of 4 below covers both cases.
    pane.runDialog = [](DocumentType& type) -> data::Result<int> {
        type.ID = "new";
        return gui::DlgCmdCancel;
    };
    pane.AddDocumentType();
    EXPECT_EQ(list.size(), 4u);
    ASSERT_TRUE(pane.View()->SetCurrentIndex(Row("txt")));
    pane.runDialog = [](DocumentType& type) -> data::Result<int> {
        type.Title = "changed";
        return gui::DlgCmdCancel;
    };
    pane.EditDocumentType();
    // The function did change the title, but on the pane's copy, which Cancel throws away.
    EXPECT_EQ(list[Row("txt")].Title, "Text");
    pane.runDialog = [](DocumentType& type) -> data::Result<int> {
        type.ViewIntern = true;
        return gui::DlgCmdOK;
    };
    pane.EditDocumentType();
    EXPECT_TRUE(list[Row("txt")].ViewIntern);
    // Reads through the registry, which proves that the edit was indexed as well as stored.
    EXPECT_TRUE(registry.Find("txt").ViewIntern);
}

TEST_F(DocumentTypeTest, CleanupAndDeleteChangeTheListOnly) {
    pane.CleanupDocumentTypes();
    EXPECT_EQ(Row("zz"), -1);
    ASSERT_TRUE(pane.View()->SetCurrentIndex(Row("pdf")));
    // One scripted yes, for the single question that the delete asks.
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{true});
    ScopedAsker scoped(asker);
    pane.DeleteDocumentType();
    EXPECT_EQ(Row("pdf"), -1);
    // The asker records the kind of question in front of its text.
    EXPECT_EQ(asker->Asked(), std::vector<std::string>{"Confirm: Delete this documentType: pdf"});
    // The index keeps the type until the next start.
    EXPECT_TRUE(registry.Has("pdf"));
}

TEST_F(DocumentTypeTest, TheCommentFollowsTheCurrentRow) {
    ASSERT_TRUE(pane.View()->SetCurrentIndex(Row("txt")));
    // The blanks on both sides check the trimming.
    ASSERT_TRUE(pane.Comment()->SetText("  plain text files  "));
    // Called directly, since setting the text by code stands in for typing and leaving the box.
    pane.DocumentTypeCommentChanged();
    EXPECT_EQ(list[Row("txt")].Comment, "plain text files");
    ASSERT_TRUE(pane.View()->SetCurrentIndex(Row("jpg")));
    // \"jpg\" has no comment, so the text of \"txt\" must not stay in the box.
    EXPECT_EQ(pane.Comment()->Text(), "");
    ASSERT_TRUE(pane.View()->SetCurrentIndex(Row("txt")));
    EXPECT_EQ(pane.Comment()->Text(), "plain text files");
}

TEST_F(DocumentTypeTest, TheEditDialogWritesTheFieldsOnOKOnly) {
    DocumentType type = Type("doc", "Word");
    auto result = RunDocumentTypeDialog(type, kestrelSettings(), [](gui::Dialog& dlg) {
        if (gui::testing::Looking()) gui::testing::KeepUpForLooking();
        // Posted and not sent, so the command waits in the queue for the dialog's own message
        // loop. IDOK and IDCANCEL are what Windows dialogs use for Enter and Escape.
        dlg.Synchronize([&dlg] { ::PostMessageW(dlg.Handle(), WM_COMMAND, IDOK, 0); });
    });
    ASSERT_TRUE(result) << result.error().Message();
    EXPECT_EQ(*result, gui::DlgCmdOK);
    // The ID field is disabled for a type that has an ID, yet its text must be read back
    // unchanged.
    EXPECT_EQ(type.ID, "doc");
    EXPECT_EQ(type.Title, "Word");
    EXPECT_TRUE(type.ViewExtern);
    result = RunDocumentTypeDialog(type, kestrelSettings(), [](gui::Dialog& dlg) {
        dlg.Synchronize([&dlg] { ::PostMessageW(dlg.Handle(), WM_COMMAND, IDCANCEL, 0); });
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, gui::DlgCmdCancel);
}

TEST_F(DocumentTypeTest, LookAtTheTable) {
    // Needs a person in front of the screen, so normal runs skip it.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    list[0].ViewIntern = true;
    list[1].Exe = "C:\\Program Files\\Reader\\reader.exe";
    list[1].Comment = "scanned invoices";
    // The records were changed behind the model's back, so the table has to be sorted and
    // reloaded.
    pane.Model()->ResetRows();
    (void)pane.View()->SetCurrentIndex(Row("pdf"));
    form.Show();
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
