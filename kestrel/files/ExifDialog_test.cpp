/*
 * Tests the EXIF table model on a decoded fixture photo, and ShowEXIF on files written to a
 * temporary folder and found through the file tree. ShowEXIF hands its dialog to a callback, which
 * stores what it sees in local variables captured by reference. The expectations on them come
 * after ShowEXIF has returned, so the callback also has to get the dialog closed.
 */
#include "kestrel/files/ExifDialog.h"

#include <gtest/gtest.h>

#include "data/DirTestFolder.h"
#include "data/photo_fixtures_test.h"
#include "gui/core/testing_test.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileModel.h"

namespace kestrel {
namespace {

// Gives the value of the first field with that name; "(none)" makes a missing tag fail with a
// readable text.
std::string Find(const ExifTableModel& model, std::string_view name) {
    for (const auto& field : model.Fields())
        if (field.Name == name) return field.Value;
    return "(none)";
}

TEST(ExifTableModel, AnnotatesValuesAndGreysTheNames) {
    auto exif = data::DecodeExif(data::testing::PhotoFixture("second.jpg"));
    ASSERT_TRUE(exif);
    ExifTableModel model(*exif);
    ASSERT_GT(model.RowCount(), 3);
    EXPECT_EQ(Find(model, "ResolutionUnit"), "3 (cm)");
    gui::CellStyle style;
    style.prepare(0, 0, {}, nullptr);
    model.StyleCell(style);
    EXPECT_EQ(style.BackgroundColor, gui::RGB(240, 240, 240));
    // Row RowCount() is one past the last row and column 2 holds no data: both must give a null
    // value.
    EXPECT_TRUE(model.Value(model.RowCount(), 0).IsNull());
    EXPECT_TRUE(model.Value(0, 2).IsNull());
}

class ExifDialogTest : public gui::testing::GuiTest {};

TEST_F(ExifDialogTest, TheDialogListsEveryTagAndClosesOnEscape) {
    data::testing_support::TempFolder temp;
    temp.Write("photo.jpg", data::testing::PhotoFixture("photo.jpg"));
    // The photo is written before the folder is looked up and refreshed, so that FindFile below
    // can find it.
    data::Dir* dir = FileTree().GetByName(temp.text);
    ASSERT_NE(dir, nullptr);
    (void)dir->Refresh(0);
    data::File* file = dir->FindFile("photo", "jpg", false);
    ASSERT_NE(file, nullptr);
    std::string title;
    int rows = 0;
    bool shown = false, closedByKey = false;
    ShowEXIF(kestrelSettings(), file, [&](gui::Dialog& dlg) {
        shown = true;
        title = dlg.Text();
        gui::TableView* table = nullptr;
        for (gui::WidgetBase* child : dlg.ClientComposite()->Children()->Items())
            if (auto* t = dynamic_cast<gui::TableView*>(child)) table = t;
        if (!table) {
            ADD_FAILURE() << "no table";
            dlg.Synchronize([&dlg] { dlg.Cancel(); });
            return;
        }
        rows = table->ItemCount();
        if (gui::testing::Looking()) gui::testing::KeepUpForLooking();
        // SendMessageW returns only after the window has handled the key, so the result can be
        // read on the next line. If Escape did not close the dialog, the Cancel does, and the test
        // fails instead of hanging.
        dlg.Synchronize([&dlg, &closedByKey, table] {
            ::SendMessageW(table->NormalListView(), WM_KEYUP, VK_ESCAPE, 0xC0000001);
            closedByKey = dlg.Result() == gui::DlgCmdCancel;
            if (!closedByKey) dlg.Cancel();
        });
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closedByKey);
    EXPECT_EQ(title, "EXIF # photo");
    EXPECT_GT(rows, 5);
}

TEST_F(ExifDialogTest, AFileWithoutExifShowsNothing) {
    data::testing_support::TempFolder temp;
    temp.Write("plain.png", data::testing::PhotoFixture("plain.png"));
    data::Dir* dir = FileTree().GetByName(temp.text);
    (void)dir->Refresh(0);
    bool shown = false;
    ShowEXIF(kestrelSettings(), dir->FindFile("plain", "png", false),
             [&](gui::Dialog&) { shown = true; });
    // A null file must be accepted as quietly as one without EXIF data.
    ShowEXIF(kestrelSettings(), nullptr, [&](gui::Dialog&) { shown = true; });
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace kestrel
