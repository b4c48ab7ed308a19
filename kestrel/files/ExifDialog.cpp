/*
 * Reads a photo, decodes its EXIF data and shows the tags in a modal table of names and values.
 * ShowEXIF goes through these steps in order and stops quietly at the first that yields nothing,
 * so a dialog appears only when there is data to show. The table model takes its rows from the
 * decoded data once, when it is made, and answers the view from them.
 */
#include "kestrel/files/ExifDialog.h"

#include "data/File.h"
#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Must.h"
#include "data/Strings.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/files/core/ExifRecord.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// Photos larger than this are not read for the dialog.
constexpr std::uint64_t kMaxPhotoBytes = 512ull * 1024 * 1024;
// The dialog's first size and its least (1/96 inch).
constexpr gui::Size kExifDialogSize{300, 200};

// The tags in a table on pale yellow; Backspace or Escape in the table closes the dialog.
data::Status RunExifDialog(KestrelSettings& settings, const data::Exif& exif, const std::string& id,
                           const std::function<void(gui::Dialog&)>& started) {
    // Both are filled in when the dialog is built; the key handler refers to the variable, so it
    // sees the dialog and not the null from here.
    gui::Dialog* dialog = nullptr;
    gui::TableView* table = nullptr;
    const decl::Dialog description{
        .Window = {.Background = decl::SolidColorBrush{.Color = gui::RGB(255, 255, 180)},
                   .Font = ProgramFont(settings),
                   .MinSize = {kExifDialogSize.Width, kExifDialogSize.Height},
                   .Name = "ExifDialog"},
        .Layout = decl::VBox{},
        .Children = {decl::TableView{.Window = {.Name = "ExifTableView",
                                                .OnKeyUp =
                                                    [&dialog](std::uint16_t key) {
                                                        // The description names no cancel button, so this
                                                        // handler is what ties the two keys to closing.
                                                        if (key == VK_BACK || key == VK_ESCAPE)
                                                            dialog->Cancel();
                                                    }},
                                     .AssignTo = &table,
                                     .Columns = {{.Name = "Name", .Title = "Name", .Width = 200},
                                                 {.Name = "Value", .Title = "Value", .Width = 200}},
                                     .ColumnsOrderable = false,
                                     .Model = std::make_shared<ExifTableModel>(exif),
                                     .SelectionHiddenWithoutFocus = true}},
        .Icon = ProgramIcon(),
        .Title = data::JoinWords({"EXIF", "#", id}),
        .AssignTo = &dialog};
    // What the description can't say: the last column reaches the table's edge and the dialog
    // starts at its least size.
    auto made = BuildDialog(description, [&] {
        // Runs once the widgets exist, as both pointers are needed here.
        StretchLastColumn(*dialog, *table);
        data::Must(dialog->SetWidth(kExifDialogSize.Width));
        data::Must(dialog->SetHeight(kExifDialogSize.Height));
        if (started) dialog->Starting().Attach([&dialog, started] { started(*dialog); });
    });
    // Failing to build is the one error passed on. What Run returns is dropped, because the dialog
    // only shows data and has no choice to report.
    if (!made) return data::Fail(made.error());
    (void)(*made)->Run();
    return {};
}

}  // namespace

// The rows are made here and kept, so the model doesn't refer to `exif` afterwards.
ExifTableModel::ExifTableModel(const data::Exif& exif) : fields_(ExifFields(exif)) {}

// A row or column outside the table gives an empty value.
data::Value ExifTableModel::Value(int row, int col) const {
    if (row < 0 || row >= RowCount()) return {};
    if (col == 0) return fields_[row].Name;
    if (col == 1) return fields_[row].Value;
    return {};
}

// Called for a cell before it is drawn; other columns keep the colour they came with.
void ExifTableModel::StyleCell(gui::CellStyle& style) {
    if (style.Col() == 0) style.BackgroundColor = gui::RGB(240, 240, 240);
}

// Returns when the dialog is closed, since the dialog is modal.
void ShowEXIF(KestrelSettings& settings, data::File* file,
              std::function<void(gui::Dialog&)> started) {
    if (!file) return;
    // The file's Title serves as its path, while its ID goes into the caption. The limit of 512
    // MiB keeps a huge file from being loaded whole.
    auto bytes = data::ReadWholeFile(file->Title.Str(), kMaxPhotoBytes);
    if (!bytes) return;
    auto exif = data::DecodeExif(*bytes);
    // A photo without EXIF data is an ordinary case, so it isn't logged; a dialog that fails to
    // open is.
    if (!exif) return;
    if (auto status = RunExifDialog(settings, *exif, file->ID.Str(), started); !status)
        data::Log("ShowEXIF", status.error().Message());
}

}  // namespace kestrel
