#include "kestrel/files/TotalsDialogs.h"

#include <utility>

#include "data/Diagnostics.h"
#include "data/File.h"
#include "data/Format.h"
#include "data/Log.h"
#include "data/Strings.h"
#include "gui/containers/boxlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/spacer.h"
#include "gui/core/container.h"
#include "gui/core/form.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/DiskUsageDialog.h"

namespace kestrel {

namespace {

// A label and a read-only line edit in one row of a two-column grid.
data::Result<gui::LineEdit*> AddField(gui::ContainerBase& parent, gui::GridLayout& grid, int row,
                                      std::string_view title, std::string_view text) {
    auto label = gui::Label::New(parent);
    if (!label) return data::Fail(label.error());
    if (auto s = (*label)->SetText(title); !s) return data::Fail(s.error());
    auto edit = gui::LineEdit::New(parent);
    if (!edit) return edit;
    if (auto s = (*edit)->SetText(text); !s) return data::Fail(s.error());
    if (auto s = (*edit)->SetReadOnly(true); !s) return data::Fail(s.error());
    if (auto s = grid.SetRange(*label, {0, row, 1, 1}); !s) return data::Fail(s.error());
    if (auto s = grid.SetRange(*edit, {1, row, 1, 1}); !s) return data::Fail(s.error());
    return edit;
}

data::Status SetGrid(gui::ContainerBase& container, gui::GridLayout*& grid) {
    auto layout = gui::GridLayout::NewGridLayout();
    grid = layout.get();
    return container.SetLayout(std::move(layout));
}

data::Status RunTotal(const DirTotal& total, const std::string& title,
                      const DialogStarted& started) {
    auto made = NewProgramDialog("DirTotal", title, {200, 100});
    if (!made) return data::Fail(made.error());
    gui::Dialog& dlg = **made;
    gui::GridLayout* grid = nullptr;
    if (auto s = SetGrid(*dlg.ClientComposite(), grid); !s) return s;
    gui::ContainerBase& client = *dlg.ClientComposite();
    if (auto f = AddField(client, *grid, 0, "Dirs", GroupedCount(total.Dirs)); !f)
        return data::Fail(f.error());
    if (auto f = AddField(client, *grid, 1, "Files", GroupedCount(total.Files)); !f)
        return data::Fail(f.error());
    if (auto f = AddField(client, *grid, 2, "Size", data::MemSizeString(total.Size)); !f)
        return data::Fail(f.error());
    auto spacer = gui::Spacer::New(client, gui::GrowableVert | gui::GreedyVert, {});
    if (!spacer) return data::Fail(spacer.error());
    if (auto s = grid->SetRange(*spacer, {0, 3, 2, 1}); !s) return s;
    auto ok = AddPushButton(client, "OK", {80, 30}, {}, [&dlg] { dlg.Accept(); });
    if (!ok) return data::Fail(ok.error());
    if (auto s = grid->SetRange(*ok, {0, 4, 2, 1}); !s) return s;
    if (auto s = dlg.SetDefaultButton(*ok); !s) return s;
    if (started) dlg.Starting().Attach([&dlg, started] { started(dlg); });
    (void)dlg.Run();
    return {};
}

}  // namespace

void DisplayTotal(const DirTotal& total, const std::string& title, const DialogStarted& started) {
    if (auto s = RunTotal(total, title, started); !s)
        data::Log("DisplayTotal", s.error().Message());
}

// ---- Extension totals ----

FileTypeTotalTableModel::FileTypeTotalTableModel(const FileTypeTotals& totals,
                                                 FileTypeRegistry& types)
    : TotalSize(totals.TotalSize), types_(totals.Types()), registry_(types) {}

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

gui::PropertyValue FileTypeTotalTableModel::Image(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return types_[row].Example;
}

void AddDirFiles(FileTypeTotals& totals, const data::Dir& dir) {
    for (data::File* file : dir.Files())
        totals.AddFile(file->Ext.View(), file->Size(), file->Title.View());
}

namespace {

data::Result<std::string> RunFileTypeTotals(FileTypeRegistry& types, const FileTypeTotals& totals,
                                            const std::string& title,
                                            const DialogStarted& started) {
    auto model = std::make_shared<FileTypeTotalTableModel>(totals, types);
    auto made = NewProgramDialog("FileTypeTotals", title, {500, 600});
    if (!made) return data::Fail(made.error());
    gui::Dialog& dlg = **made;
    auto layout = gui::BoxLayout::NewVBoxLayout();
    (void)layout->SetMargins({});
    (void)layout->SetSpacing(0);
    if (auto s = dlg.SetLayout(std::move(layout)); !s) return data::Fail(s.error());
    auto table = gui::TableView::New(*dlg.ClientComposite());
    if (!table) return data::Fail(table.error());
    gui::TableView& view = **table;
    view.SetName("Totals");
    const ColumnSpec columns[] = {{"Size", "", 200}, {"Files", "", 100, true}, {"Type", "", 100}};
    for (const auto& column : columns) {
        if (auto s = AddTableColumn(view, column); !s) return data::Fail(s.error());
    }
    StretchLastColumn(dlg, view);
    if (auto s = view.SetModel(model); !s) return data::Fail(s.error());
    std::string selected;
    auto selectType = [&] {
        const int row = view.CurrentIndex();
        if (row < 0 || row >= model->RowCount()) return;
        selected = model->Types()[row].FileExt;
        dlg.Accept();
    };
    view.ItemActivated().Attach(selectType);
    auto menu = gui::NewMenu();
    if (!menu) return data::Fail(menu.error());
    AddMenuItem(**menu, "Select this file type", selectType);
    view.SetContextMenu(*menu);
    if (started) dlg.Starting().Attach([&dlg, started] { started(dlg); });
    (void)dlg.Run();
    return selected;
}

}  // namespace

std::string DisplayFileTypeTotals(FileTypeRegistry& types, const FileTypeTotals& totals,
                                  const std::string& title, const DialogStarted& started) {
    auto selected = RunFileTypeTotals(types, totals, title, started);
    if (!selected) {
        data::Log("DisplayFileTypeTotals", selected.error().Message());
        return {};
    }
    return *selected;
}

// ---- Disk usage ----

std::string PathTotal::Path() const {
    if (dir) return dir->Title.Str();
    if (file) return file->Title.Str();
    return {};
}

PathTotalTableModel::PathTotalTableModel(data::Dir* dir, DiskFigures disk,
                                         const DiskUsageSettings& usage)
    : dir_(dir), disk_(disk), usage_(usage) {
    items_.reserve(100000);
}

int PathTotalTableModel::RowCount() const {
    std::lock_guard lock(lock_);
    return done_ ? static_cast<int>(selected_.size()) : 0;
}

const PathTotal* PathTotalTableModel::Selected(int row) const {
    std::lock_guard lock(lock_);
    if (!done_ || row < 0 || row >= static_cast<int>(selected_.size())) return nullptr;
    return &items_[selected_[row]];
}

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
            if (item->file) return GroupedCount(1);
            if (auto total = KeptTotal(*item->dir)) return GroupedCount(total->Files);
            return GroupedCount(0);
        case 2:
            return item->Path();
        default:
            return {};
    }
}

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
            row.dirDepth = dir->Level() + 1;
            if (item.dir) {
                row.hidden = item.dir->IsHidden();
            } else {
                row.hidden = item.file->HiddenName();
                row.inHidden = item.file->Parent->IsHidden();
                row.ext = item.file->Ext.Str();
            }
            rows.push_back(std::move(row));
        }
        selected_ = SelectDiskUsageRows(rows, usage.Level, usage.What, selectFileExt);
        listed_ = done_;
    }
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
    if (totals.Types().empty())
        for (data::Dir* dir : dirs)
            AddDirFiles(totals, *dir);
    totals.TotalSize = ProcentTotal();
    return totals;
}

void PathTotalTableModel::Walk(std::int64_t msec) {
    const DirTotal walked = Total(*dir_, msec, [this](data::Dir& dir, const DirTotal& own) {
        if (!dir.Exists()) return proceed_.load();
        bool show = false;
        {
            std::lock_guard lock(lock_);
            total_.Dirs += own.Dirs;
            total_.Files += own.Files;
            total_.Size += own.Size;
            show = data::AfterTickCount(200, &lastShown_);
            items_.push_back({own.Size, &dir, nullptr});
            for (data::File* file : dir.Files())
                if (file->Exists()) items_.push_back({file->Size(), nullptr, file});
        }
        if (show && showRunning) showRunning();
        return proceed_.load();
    });
    {
        std::lock_guard lock(lock_);
        // The walked folder's own total is what the dialog shows at the end.
        total_.Dirs = walked.Dirs;
        total_.Files = walked.Files;
        total_.Size = walked.Size;
        for (PathTotal& item : items_)
            if (item.dir)
                if (auto kept = KeptTotal(*item.dir)) item.size = kept->Size;
        SortLargestFirst(items_);
        done_ = true;
    }
    if (walkEnded) walkEnded();
}

void DisplayGatheredTotal(const AreaContext& area, data::Dir* dir, std::int64_t msec,
                          const DialogStarted& started, GotoPath gotoPath) {
    if (!dir) return;
    DiskUsageDialog dialog(area, *dir, msec, std::move(gotoPath));
    if (auto s = dialog.Run(started); !s) data::Log("DisplayGatheredTotal", s.error().Message());
}

}  // namespace kestrel
