/*
 * Runs the modal totals dialogs and supplies the table models behind them. The "Total" and file
 * type dialogs are described declaratively and go through RunTotalsDialog, which builds, sizes and
 * runs them; their public functions log a failure instead of returning it. For the disk usage,
 * Walk gathers one item per folder and file on its own task, and ResetRows then chooses which of
 * them the table lists. The walk and the GUI share the items under one lock, and rows are handed
 * out only once the walk is done.
 */
#include "kestrel/files/TotalsDialogs.h"

#include <utility>

#include "data/Diagnostics.h"
#include "data/File.h"
#include "data/Format.h"
#include "data/Log.h"
#include "data/Must.h"
#include "data/Strings.h"
#include "gui/controls/pushbutton.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/DiskUsageDialog.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The "Total" dialog's first size and its least; its OK button's least (1/96 inch).
constexpr gui::Size kTotalDialogSize{200, 100};
constexpr decl::Size kTotalOkSize{80, 30};
// The types dialog's first size and its least (1/96 inch).
constexpr gui::Size kTypesDialogSize{500, 600};

// A dialog of the program's font and icon, named for its saved placement, laid out by `layout`.
decl::Dialog TotalsDialog(KestrelSettings& settings, std::string name, std::string title,
                          gui::Size minSize, decl::Layout layout,
                          std::vector<decl::Widget> children, gui::Dialog** dialog) {
    // The caller's `dialog` pointer is filled when the dialog is built, not here, so the variable
    // it points to must live until the dialog has closed.
    return decl::Dialog{.Window = {.Font = ProgramFont(settings),
                                   .MinSize = {minSize.Width, minSize.Height},
                                   .Name = std::move(name)},
                        .Layout = std::move(layout),
                        .Children = std::move(children),
                        .Icon = ProgramIcon(),
                        .Title = std::move(title),
                        .AssignTo = dialog};
}

// Builds and runs a totals dialog at its least size; `built` does what the description can't say.
data::Status RunTotalsDialog(const decl::Dialog& description, gui::Dialog*& dialog, gui::Size size,
                             const DialogStarted& started,
                             const std::function<void()>& built = {}) {
    // The callback runs once the widgets exist, so `dialog` and the other assigned pointers can be
    // used in it. `built` goes first, then the size is set, and `started` is attached last, to be
    // called when the dialog starts.
    auto made = BuildDialog(description, [&] {
        if (built) built();
        data::Must(dialog->SetWidth(size.Width));
        data::Must(dialog->SetHeight(size.Height));
        if (started) dialog->Starting().Attach([&dialog, started] { started(*dialog); });
    });
    // Only a failure to build is an error. The result of Run is dropped: a caller that wants the
    // user's choice keeps it in a variable its handlers set.
    if (!made) return data::Fail(made.error());
    (void)(*made)->Run();
    return {};
}

// Folders, files and size in rows of a caption and a read-only field, OK below.
data::Status RunTotal(KestrelSettings& settings, const DirTotal& total, const std::string& title,
                      const DialogStarted& started) {
    // Both pointers are declared before the description because it stores their addresses and its
    // click handler refers to `dialog`; they stay null until the dialog is built.
    gui::Dialog* dialog = nullptr;
    gui::PushButton* ok = nullptr;
    const std::pair<const char*, std::string> fields[] = {
        {"Dirs", GroupedCount(total.Dirs)},
        {"Files", GroupedCount(total.Files)},
        {"Size", data::MemSizeString(total.Size)}};
    std::vector<decl::Widget> rows;
    for (int row = 0; row < 3; ++row) {
        const auto& [caption, text] = fields[row];
        rows.push_back(decl::Label{.Place = {.Row = row}, .Text = caption});
        rows.push_back(
            decl::LineEdit{.Place = {.Column = 1, .Row = row}, .ReadOnly = true, .Text = text});
    }
    // Sits between the three value rows (0 to 2) and the button in row 4, so that extra height
    // goes there and not between the fields.
    rows.push_back(decl::VSpacer{.ColumnSpan = 2, .Row = 3});
    rows.push_back(decl::PushButton{.Window = {.MinSize = kTotalOkSize},
                                    .Place = {.ColumnSpan = 2, .Row = 4},
                                    .OnClicked = [&dialog] { dialog->Accept(); },
                                    .Text = "OK",
                                    .AssignTo = &ok});
    decl::Dialog description = TotalsDialog(settings, "DirTotal", title, kTotalDialogSize,
                                            decl::Grid{}, std::move(rows), &dialog);
    // Refers to the pointer variable that AssignTo fills, as the button itself does not exist yet.
    description.DefaultButton = &ok;
    return RunTotalsDialog(description, dialog, kTotalDialogSize, started);
}

}  // namespace

void DisplayTotal(KestrelSettings& settings, const DirTotal& total, const std::string& title,
                  const DialogStarted& started) {
    if (auto s = RunTotal(settings, total, title, started); !s)
        data::Log("DisplayTotal", s.error().Message());
}

// ---- Extension totals ----

FileTypeTotalTableModel::FileTypeTotalTableModel(const FileTypeTotals& totals,
                                                 FileTypeRegistry& types)
    : TotalSize(totals.TotalSize), types_(totals.Types()), registry_(types) {}

// The column numbers follow the order of the columns described in RunFileTypeTotals, so both have
// to change together. A row or column out of range gives an empty value. The share is taken of
// TotalSize, which may be set to another base after construction.
data::Value FileTypeTotalTableModel::Value(int row, int col) const {
    if (row < 0 || row >= RowCount()) return {};
    const FileTypeTotal& type = types_[row];
    switch (col) {
        case 0:
            return SizeWithShare(type.Size, TotalSize);
        case 1:
            return GroupedCount(type.Count);
        case 2:
            return FileTypeText(type.FileExt, registry_.Find(type.FileExt).Title);
        default:
            return {};
    }
}

// The image is asked for by the path of one example file of the type.
gui::PropertyValue FileTypeTotalTableModel::Image(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return types_[row].Example;
}

void AddDirFiles(FileTypeTotals& totals, const data::Dir& dir) {
    for (data::File* file : dir.Files())
        totals.AddFile(file->Ext.View(), file->Size(), file->Title.View());
}

namespace {

// The types in a table; a double click or the context menu's entry picks the current one.
data::Result<std::string> RunFileTypeTotals(KestrelSettings& settings, FileTypeRegistry& types,
                                            const FileTypeTotals& totals, const std::string& title,
                                            const DialogStarted& started) {
    auto model = std::make_shared<FileTypeTotalTableModel>(totals, types);
    gui::Dialog* dialog = nullptr;
    gui::TableView* table = nullptr;
    std::string selected;
    // Used by both the double click and the menu. It captures the locals by reference, which holds
    // because the dialog runs and closes within this function. With no current row it does nothing
    // and the dialog stays open.
    auto selectType = [&] {
        const int row = table->CurrentIndex();
        if (row < 0 || row >= model->RowCount()) return;
        selected = model->Types()[row].FileExt;
        dialog->Accept();
    };
    const decl::Dialog description = TotalsDialog(
        settings, "FileTypeTotals", title, kTypesDialogSize,
        decl::VBox{.MarginsZero = true, .SpacingZero = true},
        {decl::TableView{
            .Window = {.ContextMenuItems = {decl::Action{.Text = "Select this file type",
                                                         .OnTriggered = selectType}},
                       .Name = "Totals"},
            .AssignTo = &table,
            .Columns =
                {{.Name = "Size", .Title = "Size", .Width = 200},
                 {.Name = "Files", .Title = "Files", .Alignment = gui::AlignFar, .Width = 100},
                 {.Name = "Type", .Title = "Type", .Width = 100}},
            .Model = model,
            .OnItemActivated = selectType,
            .SelectionHiddenWithoutFocus = true}},
        &dialog);
    // The column can be stretched only when the table exists, so this is passed as the `built`
    // step.
    if (auto s = RunTotalsDialog(description, dialog, kTypesDialogSize, started,
                                 [&] { StretchLastColumn(*dialog, *table); });
        !s)
        return data::Fail(s.error());
    // Still empty when the dialog was cancelled, which is no error.
    return selected;
}

}  // namespace

// An empty answer stands for a cancel as well as for a dialog that could not be built; only the
// latter leaves a line in the log.
std::string DisplayFileTypeTotals(KestrelSettings& settings, FileTypeRegistry& types,
                                  const FileTypeTotals& totals, const std::string& title,
                                  const DialogStarted& started) {
    auto selected = RunFileTypeTotals(settings, types, totals, title, started);
    if (!selected) {
        data::Log("DisplayFileTypeTotals", selected.error().Message());
        return {};
    }
    return *selected;
}

// ---- Disk usage ----

std::string PathTotal::Path() const {
    // An item has either a folder or a file set, and the title of either holds its full path.
    if (dir) return dir->Title.Str();
    if (file) return file->Title.Str();
    return {};
}

PathTotalTableModel::PathTotalTableModel(data::Dir* dir, DiskFigures disk,
                                         const DiskUsageSettings& usage)
    : dir_(dir), disk_(disk), usage_(usage) {
    // Room set aside so that a large walk seldom has to move the items while it holds the lock; it
    // is no limit.
    items_.reserve(100000);
}

// Stays 0 until the walk is done, even if ResetRows has already chosen rows from the items
// gathered so far.
int PathTotalTableModel::RowCount() const {
    std::lock_guard lock(lock_);
    return done_ ? static_cast<int>(selected_.size()) : 0;
}

// The pointer is used after the lock is released. That works because rows are given out only after
// done_ is set, and Walk neither adds nor moves items after that; ResetRows changes only the
// indices.
const PathTotal* PathTotalTableModel::Selected(int row) const {
    std::lock_guard lock(lock_);
    if (!done_ || row < 0 || row >= static_cast<int>(selected_.size())) return nullptr;
    return &items_[selected_[row]];
}

// Returns a copy, so it can be called while the walk is still adding items.
std::vector<PathTotal> PathTotalTableModel::Items() const {
    std::lock_guard lock(lock_);
    return items_;
}

DirTotal PathTotalTableModel::Running() const {
    std::lock_guard lock(lock_);
    return total_;
}

data::Value PathTotalTableModel::Value(int row, int col) const {
    const PathTotal* item = Selected(row);
    if (!item) return {};
    switch (col) {
        case 0:
            return SizeWithShare(item->size, procentTotal_);
        case 1:
            // A file counts as one. A folder shows the file count of its kept total, or 0 when
            // none is kept.
            if (item->file) return GroupedCount(1);
            if (auto total = KeptTotal(*item->dir)) return GroupedCount(total->Files);
            return GroupedCount(0);
        case 2:
            return item->Path();
        default:
            return {};
    }
}

// Colours a row by what the item is now. A vanished item gets red text and returns at once, so the
// light background of hidden items is for existing ones only.
void PathTotalTableModel::StyleCell(gui::CellStyle& style) {
    const PathTotal* item = Selected(style.Row());
    if (!item) return;
    const bool exists = item->dir ? item->dir->Exists() : item->file->Exists();
    if (!exists) {
        style.TextColor = gui::RGB(200, 0, 0);
        return;
    }
    const bool hidden = item->dir ? item->dir->IsHidden() : item->file->IsHidden();
    if (hidden) style.BackgroundColor = gui::RGB(255, 240, 240);
}

gui::PropertyValue PathTotalTableModel::Image(int row) const {
    const PathTotal* item = Selected(row);
    if (!item) return {};
    return item->Path();
}

// Chooses the listed rows anew from all gathered items; to be called after a change of the filters
// or of selectFileExt. It makes one DiskUsageItem per item in the same order, since the indices in
// selected_ are used on items_: skipping an item here would shift every row after it.
void PathTotalTableModel::ResetRows() {
    const DiskUsageSettings& usage = usage_;
    {
        std::lock_guard lock(lock_);
        procentTotal_ = DiskUsageProcentBase(usage.Procent, total_.Size, disk_);
        std::vector<DiskUsageItem> rows;
        rows.reserve(items_.size());
        for (const PathTotal& item : items_) {
            DiskUsageItem row;
            row.size = item.size;
            row.isDir = item.dir != nullptr;
            data::Dir* dir = item.dir ? item.dir : item.file->Parent;
            // A file takes the depth of its folder: in a folder of level 2 both the folder and its
            // files get 3.
            row.dirDepth = dir->Level() + 1;
            if (item.dir) {
                row.hidden = item.dir->IsHidden();
            } else {
                // A file carries two separate marks, one for its own hidden name and one for lying
                // in a hidden folder, so that the selection can tell them apart.
                row.hidden = item.file->HiddenName();
                row.inHidden = item.file->Parent->IsHidden();
                row.ext = item.file->Ext.Str();
            }
            rows.push_back(std::move(row));
        }
        selected_ = SelectDiskUsageRows(rows, usage.Level, usage.What, selectFileExt);
        // A call before the walk has ended leaves this false, so Listed() tells a final choice of
        // rows from an early one.
        listed_ = done_;
    }
    // Published after the lock is released: whoever is told may ask for RowCount or Value at once,
    // and these take the same lock, which is not recursive.
    PublishRowsReset();
}

FileTypeTotals PathTotalTableModel::ListedTypes() const {
    FileTypeTotals totals;
    std::vector<data::Dir*> dirs;
    for (int row = 0; row < RowCount(); ++row) {
        const PathTotal* item = Selected(row);
        if (item->file)
            totals.AddFile(item->file->Ext.View(), item->file->Size(), item->file->Title.View());
        else
            dirs.push_back(item->dir);
    }
    // The folders' files are added only when no file is listed. Doing both would count a file
    // twice when it is listed along with its folder.
    if (totals.Types().empty())
        for (data::Dir* dir : dirs)
            AddDirFiles(totals, *dir);
    // Set last, because AddFile adds to TotalSize itself. The shares then use the same base as the
    // disk usage table.
    totals.TotalSize = ProcentTotal();
    return totals;
}

// Works in two steps. During the walk each folder adds its own figures to the running totals and
// its items to the list; afterwards the folders get their subtree sizes and everything is sorted.
// The lock is taken per folder, so the GUI can read the running totals in between.
void PathTotalTableModel::Walk(std::int64_t msec) {
    const DirTotal walked = Total(*dir_, msec, [this](data::Dir& dir, const DirTotal& own) {
        // A vanished folder adds neither figures nor rows. The returned flag turns false after
        // Stop().
        if (!dir.Exists()) return proceed_.load();
        bool show = false;
        {
            std::lock_guard lock(lock_);
            total_.Dirs += own.Dirs;
            total_.Files += own.Files;
            total_.Size += own.Size;
            // Limits how often the totals are shown, so that a walk through many small folders
            // does not call showRunning for each one.
            show = data::AfterTickCount(200, &lastShown_);
            items_.push_back({own.Size, &dir, nullptr});
            for (data::File* file : dir.Files())
                if (file->Exists()) items_.push_back({file->Size(), nullptr, file});
        }
        // Called without the lock, so that the handler can read Running().
        if (show && showRunning) showRunning();
        return proceed_.load();
    });
    {
        std::lock_guard lock(lock_);
        // The walked folder's own total is what the dialog shows at the end.
        total_.Dirs = walked.Dirs;
        total_.Files = walked.Files;
        total_.Size = walked.Size;
        // Until here a folder's size covers only its own files. A folder with nothing but a
        // subfolder of 100 bytes goes from 0 to 100 here; without a kept total it keeps its own
        // size. This has to come before the sort.
        for (PathTotal& item : items_)
            if (item.dir)
                if (auto kept = KeptTotal(*item.dir)) item.size = kept->Size;
        SortLargestFirst(items_);
        // Set after the sort and under the lock: from now on Selected gives out pointers into
        // items_, which must not move any more.
        done_ = true;
    }
    // Also called after Stop(), and like showRunning without the lock.
    if (walkEnded) walkEnded();
}

void DisplayGatheredTotal(const AreaContext& area, data::Dir* dir, std::int64_t msec,
                          const DialogStarted& started, GotoPath gotoPath) {
    if (!dir) return;
    DiskUsageDialog dialog(area, *dir, msec, std::move(gotoPath));
    if (auto s = dialog.Run(started); !s) data::Log("DisplayGatheredTotal", s.error().Message());
}

}  // namespace kestrel
