#include "kestrel/files/ExifDialog.h"

#include "data/File.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Strings.h"
#include "gui/containers/boxlayout.h"
#include "gui/graphics/brush.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/files/core/ExifRecord.h"

namespace kestrel {

namespace {

// Photos larger than this are not read for the dialog.
constexpr std::uint64_t kMaxPhotoBytes = 512ull * 1024 * 1024;

data::Status RunExifDialog(const data::Exif& exif, const std::string& id,
                           const std::function<void(gui::Dialog&)>& started) {
    auto made = NewProgramDialog("ExifDialog", data::JoinWords({"EXIF", "#", id}), {300, 200});
    if (!made) return data::Fail(made.error());
    gui::Dialog& dlg = **made;
    auto brush = gui::NewSolidColorBrush(gui::RGB(255, 255, 180));
    if (!brush) return data::Fail(brush.error());
    dlg.SetBackground(std::shared_ptr<gui::Brush>(std::move(*brush)));
    if (auto s = dlg.SetLayout(gui::BoxLayout::NewVBoxLayout()); !s) return s;
    auto table = gui::TableView::New(*dlg.ClientComposite());
    if (!table) return data::Fail(table.error());
    gui::TableView& view = **table;
    view.SetName("ExifTableView");
    if (auto s = AddTableColumn(view, {"Name", "", 200}); !s) return s;
    if (auto s = AddTableColumn(view, {"Value", "", 200}); !s) return s;
    view.SetColumnsOrderable(false);
    StretchLastColumn(dlg, view);
    if (auto s = view.SetModel(std::make_shared<ExifTableModel>(exif)); !s) return s;
    view.KeyUp().Attach([&dlg](std::uint16_t key) {
        if (key == VK_BACK || key == VK_ESCAPE) dlg.Cancel();
    });
    if (started) dlg.Starting().Attach([&dlg, started] { started(dlg); });
    (void)dlg.Run();
    return {};
}

}  // namespace

ExifTableModel::ExifTableModel(const data::Exif& exif) : fields_(ExifFields(exif)) {}

data::Value ExifTableModel::Value(int row, int col) const {
    if (row < 0 || row >= RowCount()) return {};
    if (col == 0) return fields_[row].Name;
    if (col == 1) return fields_[row].Value;
    return {};
}

void ExifTableModel::StyleCell(gui::CellStyle& style) {
    if (style.Col() == 0) style.BackgroundColor = gui::RGB(240, 240, 240);
}

void ShowEXIF(data::File* file, std::function<void(gui::Dialog&)> started) {
    if (!file) return;
    auto bytes = data::ReadWholeFile(file->Title.Str(), kMaxPhotoBytes);
    if (!bytes) return;
    auto exif = data::DecodeExif(*bytes);
    if (!exif) return;
    if (auto status = RunExifDialog(*exif, file->ID.Str(), started); !status)
        data::Log("ShowEXIF", status.error().Message());
}

}  // namespace kestrel
