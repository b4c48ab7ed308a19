/*
 * Holds the rows of the file table for one folder and supplies their text, icons, colours and
 * order. SetDir collects the files, sorts them by the last chosen column, tells the view and picks
 * a default file; a row number is an index into files_, so each sort renumbers the rows. The
 * current file is kept in step both ways: a row change in the view calls SetFile, and SetFile
 * makes the file's row current. DisplayItem may be called from another thread, as it only posts
 * SetDir to the GUI thread. NewFileTableView builds the widget and connects it with the model,
 * which also works without a view.
 */
#include "kestrel/files/FileTableModel.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "data/Strings.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/itemviews.h"
#include "gui/itemviews/core/columnfit.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/Resource.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/DocumentActions.h"
#include "kestrel/files/core/FileExif.h"
#include "kestrel/files/core/FileNames.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {

namespace {

// Red sits in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
CellColor ColorOf(std::uint32_t bgr) {
    return {static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
            static_cast<std::uint8_t>((bgr >> 16) & 0xFF)};
}

gui::Color ToolkitColor(CellColor c) {
    return gui::RGB(c.r, c.g, c.b);
}

// Null means that the program has no picture for this kind, and Image then answers with the file's
// own path. An enumerator without a case here ends the same way.
const char* IconName(FileIcon icon) {
    switch (icon) {
        case FileIcon::Photo:
            return "photo";
        case FileIcon::Video:
            return "video";
        case FileIcon::Sound:
            return "sound";
        case FileIcon::NextTrack:
            return "next track";
        case FileIcon::Mail:
            return "E-mail";
        case FileIcon::Book:
            return "book";
        case FileIcon::Text:
            return "text";
        case FileIcon::Calendar:
            return "Calendar";
        case FileIcon::Own:
            break;
    }
    return nullptr;
}

// The narrowest the name column is fitted to, in 1/96 inch.
constexpr int kNameColumnFloor = 100;

std::int64_t BytesPerKB(const KestrelSettings& settings) {
    return settings.Units.KB1024 ? 1024 : 1000;
}

// Widens or narrows the name column to what the whole columns in view leave, so that they end at
// the table's edge beside the vertical scroll bar and no column is cut there; the columns that do
// not fit lie beyond the edge. `fittedTo` is the width in view it was last fitted to.
void FitNameColumn(gui::TableView& table, int& fittedTo) {
    HWND part = table.NormalListView();
    RECT client{};
    // Without a list or a width there is nothing to fit yet; fittedTo stays as it is, so a later
    // call tries again.
    if (!part || !::GetClientRect(part, &client) || client.right <= 0) return;
    if (client.right == fittedTo || table.Columns().Len() == 0) return;
    const gui::TableViewColumn& name = table.Columns().At(0);
    // With the name column hidden or frozen, sub-item 0 of the normal part would be another
    // column, and that one must not be resized.
    if (!name.Visible() || name.Frozen()) return;
    HWND header = ListView_GetHeader(part);
    const int count = header ? Header_GetItemCount(header) : 0;
    // Holds the sub-items from left to right as shown, which differs from their numbers once
    // columns were dragged: with {1, 0, 2} the name column is at position 1. The widths are
    // collected in the same order, so `position` fits both.
    std::vector<int> order(static_cast<std::size_t>(std::max(count, 0)));
    if (count <= 0 || !ListView_GetColumnOrderArray(part, count, order.data())) return;
    std::vector<int> widths;
    int position = -1;
    for (int i = 0; i < count; ++i) {
        // The first shown column of the normal part is its sub-item 0.
        if (order[i] == 0) position = i;
        widths.push_back(ListView_GetColumnWidth(part, order[i]));
    }
    // Noted before the width is set, so that a call caused by that very change finds this width
    // done and stops.
    fittedTo = client.right;
    const int width =
        gui::FillColumnWidth(widths, position, table.IntFrom96DPI(kNameColumnFloor), client.right);
    if (position >= 0 && width != widths[position]) (void)ListView_SetColumnWidth(part, 0, width);
}

}  // namespace

// The first label with this ID wins; an unknown ID gives no style, and the row then gets no label
// colours.
std::optional<CellStyle> SettingsLabelStyle(const KestrelSettings& settings,
                                            std::string_view labelID) {
    for (const ColorLabel& label : settings.Labels)
        if (label.ID == labelID)
            return CellStyle{ColorOf(label.TextColor), ColorOf(label.LabelColor)};
    return std::nullopt;
}

// The default lookup holds the settings by reference, so it follows later changes to the labels,
// and the settings must outlive the model.
FileTableModel::FileTableModel(const AreaContext& area, FileSelection& selection)
    : labelStyle([&settings = area.settings](std::string_view labelID) {
          return SettingsLabelStyle(settings, labelID);
      }),
      area_(area),
      selection_(selection) {}

// The date a photo was taken replaces the modification date when EXIF has one that is not zero, so
// photos sort by it. The const_cast is there because LoadEXIF takes a pointer to a non-const file.
FileSortKey FileTableModel::SortKey(const data::File& file) const {
    FileSortKey key;
    key.ID = file.ID.Str();
    key.ext = file.Ext.Str();
    key.size = file.Size();
    key.date = file.Modified();
    if (auto exif = LoadEXIF(const_cast<data::File*>(&file), area_.settings.Visual.EXIF);
        exif && !exif->taken.IsZero())
        key.date = exif->taken;
    key.label = file.Label.Str();
    key.title = area_.types.Find(key.ext).Title;
    return key;
}

// Gathers what a cell's text and colours are decided from. Nothing is kept between calls, so each
// cell sees the file as it is now, at the price of building the key again. The modification time
// is kept apart from key.date, which may be the EXIF date. An unset `unbooked` marks no file.
FileRowFacts FileTableModel::Facts(const data::File& file) const {
    FileRowFacts row;
    row.key = SortKey(file);
    row.modified = file.Modified();
    row.exists = file.Exists();
    row.hidden = file.IsHidden();
    row.unbooked = unbooked && unbooked(file);
    row.geoTagged = area_.settings.Visual.MarkGeoTag &&
                    HasGeoTag(const_cast<data::File*>(&file), area_.settings.Visual.EXIF);
    row.viewIntern = area_.types.Find(row.key.ext).ViewIntern;
    // Only the first part of the label is looked up, as the lookup compares it with the bare ID of
    // a label.
    if (!data::StringIsEmpty(row.key.label) && labelStyle)
        row.labelStyle = labelStyle(data::SplitID(row.key.label).first);
    return row;
}

// The position in files_ is the row shown; -1 stands for a file that is not listed. The search is
// linear.
int FileTableModel::RowOf(const data::File* file) const {
    auto it = std::find(files_.begin(), files_.end(), file);
    return it == files_.end() ? -1 : static_cast<int>(it - files_.begin());
}

// Accepts any number, as callers pass on what the view gives them, including -1 for no current
// row.
data::File* FileTableModel::FileAt(int row) const {
    return row >= 0 && row < RowCount() ? files_[row] : nullptr;
}

// Rows that have no file are passed over, so the result can be shorter than the selection; without
// a view it is empty.
std::vector<data::File*> FileTableModel::SelectedFiles() const {
    std::vector<data::File*> files;
    if (!view_) return files;
    for (const int row : view_->SelectedIndexes()) {
        if (data::File* file = FileAt(row)) files.push_back(file);
    }
    return files;
}

// Columns 0 to 5 are the six that NewFileTableView creates, in the order of FileColumn. Another
// column needs this limit raised here, in StyleCell and in Sort.
data::Value FileTableModel::Value(int row, int col) const {
    data::File* file = FileAt(row);
    if (!file || col < 0 || col > 5) return {};
    return FileCellText(static_cast<FileColumn>(col), Facts(*file), BytesPerKB(area_.settings));
}

gui::PropertyValue FileTableModel::Image(int row) const {
    data::File* file = FileAt(row);
    if (!file) return {};
    const std::string ext = file->Ext.Str();
    const FileIcon icon = FileRowIcon(file->ID.View(), ext, IsVideoFile(ext, false, false));
    if (const char* name = IconName(icon)) return ResourceIconFile(name);
    return file->Title.Str();
}

// A colour that FileCellStyle leaves unset is not touched, so the table's own colour stays.
void FileTableModel::StyleCell(gui::CellStyle& style) {
    data::File* file = FileAt(style.Row());
    if (!file || style.Col() < 0 || style.Col() > 5) return;
    const CellStyle cell =
        FileCellStyle(static_cast<FileColumn>(style.Col()), Facts(*file), data::Now());
    if (cell.text) style.TextColor = ToolkitColor(*cell.text);
    if (cell.background) style.BackgroundColor = ToolkitColor(*cell.background);
}

// Sorts indexes over keys made beforehand, so that each file's key, which may need its EXIF data,
// is built once and not at each comparison. For files b, a, c by ascending name, order_of becomes
// {1, 0, 2} and files_ a, b, c. The sort is stable, so equal keys keep their former order. A
// column out of range sorts by the first.
data::Status FileTableModel::Sort(int col, data::SortOrder order) {
    if (col < 0 || col > 5) col = 0;
    const int before = view_ ? view_->CurrentIndex() : -1;
    std::vector<FileSortKey> keys;
    keys.reserve(files_.size());
    for (data::File* file : files_)
        keys.push_back(SortKey(*file));
    std::vector<std::size_t> order_of(files_.size());
    std::iota(order_of.begin(), order_of.end(), 0);
    const auto column = static_cast<FileColumn>(col);
    const bool ascending = order == data::SortAscending;
    std::stable_sort(order_of.begin(), order_of.end(), [&](std::size_t a, std::size_t b) {
        return FileKeyBefore(column, ascending, keys[a], keys[b]);
    });
    std::vector<data::File*> sorted;
    sorted.reserve(files_.size());
    for (std::size_t i : order_of)
        sorted.push_back(files_[i]);
    files_ = std::move(sorted);
    column_ = col;
    order_ = order;
    // The current file stays current: its row is made current where the sort put it.
    data::File* current = selection_.DataFile();
    // `before` was read before the sort, so FileAt(before) is whichever file has that row now; if
    // it is still the current one, nothing needs to move.
    if (view_ && current && FileAt(before) != current) {
        if (int row = RowOf(current); row >= 0) MakeCurrent(row);
    }
    // Published last, when files_, the stored column and order, and the current row agree.
    sortChanged_.Publish();
    return {};
}

// Leaving a row alone that is already current ends a circle: a new current row raises the view's
// handler, which calls SetFile, which comes back here.
void FileTableModel::MakeCurrent(int row) {
    if (view_ && view_->CurrentIndex() != row) (void)view_->SetCurrentIndex(row);
}

// A time without a fraction may stand for any moment of its second, so it is taken as the last
// one: 12:00:05 becomes 12:00:05.999999999. A zero time and times with a fraction pass unchanged.
data::Time FileTableModel::ShownDir::LastModified() const {
    const data::Time modified = dir_->LastModified();
    if (modified.IsZero() || modified.Nanosecond() != 0) return modified;
    return modified.Add(std::chrono::nanoseconds(999'999'999));
}

// Each folder gets one ShownDir, made when first needed and then kept, so display_ meets the same
// pointer every time. The lock is needed because the folder monitor asks from its own thread while
// SetDir runs on the GUI thread. Callers pass no null folder.
const FileTableModel::ShownDir* FileTableModel::Shown(data::Dir* dir) {
    std::lock_guard lock(shownLock_);
    auto& shown = shown_[dir];
    if (!shown) shown = std::make_unique<ShownDir>(dir);
    return shown.get();
}

// The files are sorted before the view hears of new rows, and the default file is chosen last,
// when its row exists. A null folder leaves an empty table, which is published too. Files that no
// longer exist are listed only with ViewDeleted on.
void FileTableModel::SetDir(data::Dir* dir) {
    display_.HideAllItems();
    dir_ = dir;
    files_.clear();
    if (dir) {
        display_.DisplayItem(Shown(dir));
        (void)dir->Refresh(10);
        const bool all = area_.settings.ViewDeleted;
        for (data::File* file : dir->Files())
            if (all || file->Exists()) files_.push_back(file);
    }
    (void)Sort(column_, order_);
    PublishRowsReset();
    SelectDefaultFile();
}

void FileTableModel::DisplayItem(data::Dir* dir) {
    // The model lives as long as the program (or the test that made it) and its view.
    area_.gui.Post([this, dir] { SetDir(dir); });
}

bool FileTableModel::NeedsDisplay(data::Dir* dir) {
    return dir && display_.ItemNeedDisplay(Shown(dir));
}

// A file that is not listed gives false and leaves both the current row and the selection as they
// were.
bool FileTableModel::SetFile(data::File* file) {
    const int row = RowOf(file);
    if (row < 0) return false;
    MakeCurrent(row);
    selection_.SetDataFile(file);
    return true;
}

// Stays out of the way while the shell is making a file current, as the default would replace that
// choice. With a view only the row is set, and the view's change handler passes the file on to the
// selection; without one the selection is set directly.
void FileTableModel::SelectDefaultFile() {
    if (selection_.DuringSetDataFile()) return;
    std::vector<ListedFile> listed;
    listed.reserve(files_.size());
    for (data::File* file : files_)
        listed.push_back({file->ID.Str(), file->Ext.Str()});
    const auto& last = area_.settings.LastUsed;
    const bool mail = dir_ && isMail && isMail(*dir_);
    if (auto row = DefaultFileRow(listed, mail, last.FileID, last.FileExt)) {
        if (view_)
            MakeCurrent(static_cast<int>(*row));
        else
            selection_.SetDataFile(files_[*row]);
    }
}

// `documents` may be null, which gives a table without menu, key handling, opening or file drops.
// Otherwise the handlers keep the bare pointer, so it must live as long as the table.
data::Result<gui::TableView*> NewFileTableView(gui::ContainerBase& parent,
                                               std::shared_ptr<FileTableModel> model,
                                               DocumentActions* documents) {
    namespace decl = gui::decl;
    // The name column is fitted again when the pane's width or the vertical scroll bar changes
    // the width in view, so a width the user drags holds until then.
    struct Fitted {
        gui::TableView* table = nullptr;
        int to = -1;
    };
    // Shared by the handlers, which live on after this function has returned. The build writes the
    // table's pointer into it, and until then `fit` does nothing; -1 equals no real width, so the
    // first fit is never skipped.
    auto fitted = std::make_shared<Fitted>();
    const auto fit = [fitted] {
        if (fitted->table) FitNameColumn(*fitted->table, fitted->to);
    };
    const auto column = [](const char* name, int width,
                           gui::Alignment1D alignment = gui::AlignDefault) {
        return decl::TableViewColumn{
            .Name = name, .Title = name, .Alignment = alignment, .Width = width};
    };
    FileTableModel* m = model.get();
    decl::Handler activated;
    decl::KeyHandler keys;
    if (documents) {
        activated = [documents] { documents->OpenDocument(); };
        keys = [documents](std::uint16_t key) { documents->KeyUp(key); };
    }
    if (auto s = decl::BuildInto(
            parent, {decl::TableView{
                        .Window = {.ContextMenuItems = documents ? documents->MenuItems()
                                                                 : std::vector<decl::MenuItem>{},
                                   .MinSize = {200, 200},
                                   .Name = "FileTableView",
                                   .OnKeyUp = std::move(keys)},
                        .AssignTo = &fitted->table,
                        .Columns = {column("Name", 200), column("Type", 50),
                                    column("Size", 80, gui::AlignFar), column("Date", 100),
                                    column("Label", 100), column("Description", 100)},
                        .ColumnsOrderable = true,
                        .Model = model,
                        .MultiSelection = true,
                        .OnCurrentIndexChanged =
                            [m, fitted] {
                                // With no current row FileAt gives null, and the selection keeps
                                // its file.
                                if (data::File* file = m->FileAt(fitted->table->CurrentIndex()))
                                    m->SetFile(file);
                            },
                        .OnItemActivated = std::move(activated),
                        .SelectionHiddenWithoutFocus = true}});
        !s)
        return data::Fail(s.error());
    // What the description can't say: the last column reaches the table's edge, and the name
    // column is fitted after it has stretched (at once for a table the build has sized already);
    // the model reads and sets the current row, the files dropped go to the folder.
    gui::TableView* table = fitted->table;
    if (gui::FormBase* form = table->Form()) StretchLastColumn(*form, *table);
    table->SizeChanged().Attach(fit);
    table->ItemCountChanged().Attach(fit);
    fit();
    // From here on the model reads and sets the view's current row; until now it had to manage
    // without one.
    model->SetView(table);
    if (documents) {
        documents->KeepMenuEntries();
        table->DropFiles().Attach([documents](const std::vector<std::string>& names) {
            documents->TakeDroppedFiles(names);
        });
    }
    return table;
}

}  // namespace kestrel
