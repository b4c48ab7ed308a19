/*
 * Tests the totals dialogs and their models by running the real dialogs on a temporary folder. The
 * dialogs are modal, so each test hands in a callback that queues its work with Synchronize and
 * closes the dialog itself. For the disk usage, RunDiskUsage starts the dialog, CloseWhenWalked
 * queues itself again until the rows are listed, and the test's `look` then reads the model while
 * the dialog is still open.
 */
#include "kestrel/files/TotalsDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/DirTestFolder.h"
#include "gui/core/testing_test.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

// The settings are shared by all tests, so the disk usage filters are reset both before and after
// each one; a test may change them freely.
class TotalsTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        kestrelSettings().Manage.DiskUsage = {};
        kestrelSettings().Visual.ShowHiddenFiles = false;
    }
    void TearDown() override {
        kestrelSettings().Manage.DiskUsage = {};
        GuiTest::TearDown();
    }
    // Gives the tree's folder for a path written with forward slashes, or the temporary folder
    // itself for an empty one.
    data::Dir* Dir(std::string relative = {}) {
        std::replace(relative.begin(), relative.end(), '/', '\\');
        return FileTree().GetByName(relative.empty() ? temp.text : temp / relative);
    }
    data::testing_support::TempFolder temp;
    TestAreaContext area{kestrelSettings(), FileTree()};
};

// A value that is no text, such as that of a row out of range, reads as an empty string.
std::string Text(const gui::TableModel& model, int row, int col) {
    data::Value value = model.Value(row, col);
    const std::string* text = value.If<std::string>();
    return text ? *text : std::string();
}

// The table of the disk-usage dialog that runs now.
gui::TableView* walkedTable = nullptr;

// Closes the dialog once the table holds what the walk found.
void CloseWhenWalked(PathTotalTableModel*& seen, gui::Dialog& dlg,
                     const std::function<void(PathTotalTableModel&)>& look) {
    gui::TableView* table = nullptr;
    for (gui::WidgetBase* child : dlg.ClientComposite()->Children()->Items())
        if (auto* t = dynamic_cast<gui::TableView*>(child)) table = t;
    // Without the expected model the dialog is cancelled after the failure is noted; otherwise it
    // would stay open and the test would hang.
    auto* model = table ? dynamic_cast<PathTotalTableModel*>(table->TableModel().get()) : nullptr;
    if (!model) {
        ADD_FAILURE() << "no disk-usage table";
        dlg.Cancel();
        return;
    }
    seen = model;
    walkedTable = table;
    // Queues itself again instead of looping, because the GUI thread has to handle its messages
    // for the rows to be listed. `seen` and `dlg` may be captured by reference as RunDiskUsage
    // does not return before the dialog closes.
    if (!model->Listed()) {
        dlg.Synchronize([&seen, &dlg, look] { CloseWhenWalked(seen, dlg, look); });
        ::Sleep(10);
        return;
    }
    look(*model);
    if (gui::testing::Looking()) gui::testing::KeepUpForLooking();
    dlg.Accept();
}

// Runs the disk-usage dialog of the folder until the walk has listed its rows; `look` sees them
// before the dialog closes.
void RunDiskUsage(const AreaContext& area, data::Dir* dir,
                  const std::function<void(PathTotalTableModel&)>& look, GotoPath gotoPath = {}) {
    PathTotalTableModel* seen = nullptr;
    DisplayGatheredTotal(
        area, dir, 0,
        [&](gui::Dialog& dlg) { dlg.Synchronize([&] { CloseWhenWalked(seen, dlg, look); }); },
        std::move(gotoPath));
    // The table went with the dialog, so the pointer must not outlive this call.
    walkedTable = nullptr;
}

std::vector<std::string> ListedPaths(const PathTotalTableModel& model) {
    std::vector<std::string> paths;
    for (int row = 0; row < model.RowCount(); ++row)
        paths.push_back(Text(model, row, 2));
    return paths;
}

// The types add up to 5 MB: one txt file of 3 MB, which is 60%, and two jpg files of 1 MB each.
// The txt type therefore comes first although it has fewer files. A base of 0 must give a share of
// 0.00% and no division by zero.
TEST_F(TotalsTest, TypesListTheLargestFirstWithTheirShares) {
    FileTypeTotals totals;
    totals.AddFile("jpg", 1 << 20, "C:\\a.jpg");
    totals.AddFile("jpg", 1 << 20, "C:\\b.JPG");
    totals.AddFile("txt", 3 << 20, "C:\\c.txt");
    FileTypeTotalTableModel model(totals, FileTypes());
    ASSERT_EQ(model.RowCount(), 2);
    EXPECT_EQ(model.Types()[0].FileExt, "txt");
    EXPECT_EQ(Text(model, 0, 1), "1");
    EXPECT_EQ(Text(model, 1, 1), "2");
    EXPECT_EQ(Text(model, 0, 0), "3.00 Mb ( 60.00% )");
    model.TotalSize = 0;
    EXPECT_EQ(Text(model, 1, 0), "2.00 Mb ( 0.00% )");
}

TEST_F(TotalsTest, TheTypesDialogAnswersThePickedType) {
    FileTypeTotals totals;
    totals.AddFile("pdf", 100, "C:\\a.pdf");
    totals.AddFile("txt", 10, "C:\\a.txt");
    const std::string picked = DisplayFileTypeTotals(
        kestrelSettings(), FileTypes(), totals, "Select file type to view", [](gui::Dialog& dlg) {
            dlg.Synchronize([&dlg] {
                // Row 1 is txt, as pdf with 100 bytes sorts before its 10. The Enter key is sent
                // to the list view to activate the row as a user would.
                for (gui::WidgetBase* child : dlg.ClientComposite()->Children()->Items())
                    if (auto* table = dynamic_cast<gui::TableView*>(child)) {
                        (void)table->SetCurrentIndex(1);
                        ::SendMessageW(table->NormalListView(), WM_KEYDOWN, VK_RETURN, 0);
                    }
                // If Enter did not close the dialog, it is cancelled here; the test then fails on
                // the empty answer instead of hanging.
                if (dlg.Result() == gui::DlgCmdNone) dlg.Cancel();
            });
        });
    EXPECT_EQ(picked, "txt");
}

TEST_F(TotalsTest, TheTotalDialogShowsAndCloses) {
    bool shown = false;
    DisplayTotal(kestrelSettings(), {3, 2048, 2}, "Total doomed", [&](gui::Dialog& dlg) {
        shown = dlg.Text() == "Total doomed";
        if (gui::testing::Looking()) gui::testing::KeepUpForLooking();
        // Queued so that the OK command arrives when the dialog already runs.
        dlg.Synchronize([&dlg] { ::PostMessageW(dlg.Handle(), WM_COMMAND, IDOK, 0); });
    });
    EXPECT_TRUE(shown);
}

// At level 2 only "big" (5000 bytes) and "small" are listed. The latter has no file of its own and
// gets its 100 bytes from "inner", which lies too deep to be listed; top.txt is left out as a
// file.
TEST_F(TotalsTest, DiskUsageListsLevelTwoFoldersLargestFirst) {
    temp.MakeDirs("small/inner");
    temp.MakeDirs("big");
    temp.Write("small/inner/x.txt", std::string(100, 'x'));
    temp.Write("big/a.bin", std::string(5000, 'x'));
    temp.Write("top.txt", std::string(10, 'x'));
    kestrelSettings().Manage.DiskUsage.Level = "level 2";
    kestrelSettings().Manage.DiskUsage.What = "dirs";
    kestrelSettings().Manage.DiskUsage.Procent = "% of Size";
    std::vector<std::string> paths;
    std::string topShare;
    RunDiskUsage(area.Context(), Dir(), [&](PathTotalTableModel& model) {
        paths = ListedPaths(model);
        // With all levels the walked folder comes first. Its 5110 bytes (5000 + 100 + 10) are the
        // whole base, hence 100%.
        kestrelSettings().Manage.DiskUsage.Level = "all";
        model.ResetRows();
        topShare = Text(model, 0, 0);
    });
    EXPECT_EQ(paths, (std::vector<std::string>{temp / "big", temp / "small"}));
    EXPECT_NE(topShare.find("100.00%"), std::string::npos) << topShare;
}

TEST_F(TotalsTest, DiskUsageOfAnEmptyFolderShowsTheFolderAlone) {
    std::vector<std::string> paths;
    RunDiskUsage(area.Context(), Dir(),
                 [&](PathTotalTableModel& model) { paths = ListedPaths(model); });
    EXPECT_EQ(paths, std::vector<std::string>{temp.text});
}

TEST_F(TotalsTest, TheCurrentRowIsGoneToWhileTheDialogStaysOpen) {
    temp.MakeDirs("big");
    temp.Write("big/a.bin", std::string(5000, 'x'));
    std::vector<std::pair<std::string, bool>> went;
    std::vector<std::pair<std::string, bool>> expected;
    RunDiskUsage(
        area.Context(), Dir(),
        [&](PathTotalTableModel& model) {
            // Clears the current row first, so that choosing row 0 is a change even if the table
            // had already selected it. What that earlier selection reported is then dropped.
            ASSERT_TRUE(walkedTable->SetCurrentIndex(-1));
            went.clear();
            for (int row = 0; row < model.RowCount(); ++row) {
                const PathTotal* item = model.Selected(row);
                // All three rows have 5000 bytes, so the expected list is taken from the model's
                // order and not written down.
                expected.push_back({item->Path(), item->file == nullptr});
                ASSERT_TRUE(walkedTable->SetCurrentIndex(row));
            }
        },
        [&](std::string_view path, bool isDir) {
            went.push_back({std::string(path), isDir});
        });
    // The folder, its subfolder and the file, largest first; each gone to once.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(went, expected);
    // Exactly one of the three is a file; the other two must have been reported as folders.
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(), [](auto& e) { return !e.second; }),
              1);
}

}  // namespace
}  // namespace kestrel
