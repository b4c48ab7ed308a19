#include "kestrel/files/TotalsDialogs.h"

#include <thread>

#include "data/Diagnostics.h"
#include "data/File.h"
#include "data/Format.h"
#include "data/Log.h"
#include "data/Strings.h"
#include "gui/containers/boxlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/controls/combobox.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/spacer.h"
#include "gui/core/container.h"
#include "gui/core/form.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace {

std::string Grouped(std::int64_t value) {
    return data::Int64AsString(value, ' ');
}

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
    if (auto f = AddField(client, *grid, 0, "Dirs", Grouped(total.Dirs)); !f)
        return data::Fail(f.error());
    if (auto f = AddField(client, *grid, 1, "Files", Grouped(total.Files)); !f)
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

FileTypeTotalTableModel::FileTypeTotalTableModel(const FileTypeTotals& totals)
    : TotalSize(totals.TotalSize), types_(totals.Types()) {}

data::Value FileTypeTotalTableModel::Value(int row, int col) const {
    if (row < 0 || row >= RowCount()) return {};
    const FileTypeTotal& type = types_[row];
    switch (col) {
        case 0:
            return SizeWithShare(type.Size, TotalSize);
        case 1:
            return Grouped(type.Count);
        case 2:
            return FileTypeText(type.FileExt, FileTypes().Find(type.FileExt).Title);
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

data::Result<std::string> RunFileTypeTotals(const FileTypeTotals& totals, const std::string& title,
                                            const DialogStarted& started) {
    auto model = std::make_shared<FileTypeTotalTableModel>(totals);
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

std::string DisplayFileTypeTotals(const FileTypeTotals& totals, const std::string& title,
                                  const DialogStarted& started) {
    auto selected = RunFileTypeTotals(totals, title, started);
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

PathTotalTableModel::PathTotalTableModel(data::Dir* dir, DiskFigures disk)
    : dir_(dir), disk_(disk) {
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
            if (item->file) return Grouped(1);
            if (auto total = KeptTotal(*item->dir)) return Grouped(total->Files);
            return Grouped(0);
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
    const auto& usage = kestrelSettings().Manage.DiskUsage;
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

namespace {

// The widgets of an open disk-usage dialog that the walk's reports change.
struct DiskUsageWidgets {
    gui::LineEdit *dirs = nullptr, *files = nullptr, *size = nullptr, *free = nullptr,
                  *used = nullptr, *disk = nullptr;
    gui::PushButton *types = nullptr, *ok = nullptr, *cancel = nullptr;
    gui::ComboBox* what = nullptr;
    gui::TableView* view = nullptr;
};

std::string ShareOf(std::int64_t size, std::int64_t total) {
    return data::MemSizeString(size) + " ( " + data::ProcentString(size, total) + " )";
}

void ShowTotals(const DiskUsageWidgets& w, const DirTotal& total, const DiskFigures& disk) {
    (void)w.dirs->SetText(Grouped(total.Dirs));
    (void)w.files->SetText(Grouped(total.Files));
    (void)w.size->SetText(ShareOf(total.Size, disk.Total));
}

data::Result<gui::ComboBox*> AddChoice(gui::ContainerBase& parent,
                                       const std::vector<std::string>& choices, std::string* field,
                                       PathTotalTableModel& model) {
    auto combo = gui::ComboBox::NewWithStyle(parent, CBS_DROPDOWNLIST);
    if (!combo) return combo;
    if (auto s = (*combo)->SetModel(choices); !s) return data::Fail(s.error());
    int index = 0;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == *field) index = static_cast<int>(i);
    if (auto s = (*combo)->SetCurrentIndex(index); !s) return data::Fail(s.error());
    gui::ComboBox* c = *combo;
    // Each change is written to the settings at once and the rows follow.
    c->CurrentIndexChanged().Attach([c, choices, field, &model] {
        const int i = c->CurrentIndex();
        if (i >= 0 && i < static_cast<int>(choices.size())) *field = choices[i];
        if (model.Done()) model.ResetRows();
    });
    return combo;
}

data::Status RunDiskUsage(data::Dir* dir, std::int64_t msec, const DialogStarted& started,
                          const GotoPath& gotoPath) {
    DiskFigures disk;
    if (auto figures = DirDiskTotal(dir->Title.View()))
        disk = {figures->Free, figures->Total, figures->Available};
    auto model = std::make_shared<PathTotalTableModel>(dir, disk);
    auto made =
        NewProgramDialog("DirTotals", data::JoinWords({"Total", dir->ID.Str()}), {600, 500});
    if (!made) return data::Fail(made.error());
    gui::Dialog& dlg = **made;
    gui::GridLayout* grid = nullptr;
    gui::ContainerBase& client = *dlg.ClientComposite();
    if (auto s = SetGrid(client, grid); !s) return s;
    DiskUsageWidgets w;
    gui::LineEdit** fields[] = {&w.dirs, &w.files, &w.size, &w.free, &w.used, &w.disk};
    const char* titles[] = {"Dirs", "Files", "Size", "Free", "Used", "Disk"};
    for (int i = 0; i < 6; ++i) {
        auto field = AddField(client, *grid, i, titles[i], "");
        if (!field) return data::Fail(field.error());
        *fields[i] = *field;
    }
    auto show = gui::Label::New(client);
    if (!show) return data::Fail(show.error());
    (void)(*show)->SetText("Show");
    if (auto s = grid->SetRange(*show, {0, 6, 1, 1}); !s) return s;
    auto row = gui::Composite::New(client);
    if (!row) return data::Fail(row.error());
    if (auto s = (*row)->SetLayout(gui::BoxLayout::NewHBoxLayout()); !s) return s;
    if (auto s = grid->SetRange(*row, {1, 6, 1, 1}); !s) return s;
    auto& usage = kestrelSettings().Manage.DiskUsage;
    if (auto c = AddChoice(**row, DiskUsageShowLevel(), &usage.Level, *model); !c)
        return data::Fail(c.error());
    auto what = AddChoice(**row, DiskUsageShowWhat(kestrelSettings().Visual.ShowHiddenFiles),
                          &usage.What, *model);
    if (!what) return data::Fail(what.error());
    w.what = *what;
    if (auto c = AddChoice(**row, DiskUsageShowProcent(), &usage.Procent, *model); !c)
        return data::Fail(c.error());
    if (auto s =
            gui::Spacer::New(**row, gui::ShrinkableHorz | gui::GrowableHorz | gui::GreedyHorz, {});
        !s)
        return data::Fail(s.error());
    PathTotalTableModel* m = model.get();
    auto types = AddPushButton(**row, "Types", {60, 30}, {}, [m, &w] {
        if (!m->selectFileExt.empty()) {
            m->selectFileExt.clear();
            w.what->SetVisible(true);
            m->ResetRows();
        }
        FileTypeTotals totals;
        std::vector<data::Dir*> dirs;
        for (int r = 0; r < m->RowCount(); ++r) {
            const PathTotal* item = m->Selected(r);
            if (item->file)
                totals.AddFile(item->file->Ext.View(), item->file->Size(),
                               item->file->Title.View());
            else
                dirs.push_back(item->dir);
        }
        if (totals.Types().empty())
            for (data::Dir* d : dirs)
                AddDirFiles(totals, *d);
        totals.TotalSize = m->ProcentTotal();
        const std::string ext = DisplayFileTypeTotals(totals, "Select file type to view");
        if (!ext.empty()) {
            m->selectFileExt = ext;
            w.what->SetVisible(false);
            m->ResetRows();
        }
    });
    if (!types) return data::Fail(types.error());
    w.types = *types;
    auto ok = AddPushButton(**row, "OK", {60, 30}, {}, [&dlg] { dlg.Accept(); });
    if (!ok) return data::Fail(ok.error());
    w.ok = *ok;
    auto cancel = AddPushButton(**row, "Cancel", {60, 30}, {}, [m, &dlg] {
        m->Stop();
        dlg.Cancel();
    });
    if (!cancel) return data::Fail(cancel.error());
    w.cancel = *cancel;
    w.types->SetEnabled(false);
    w.ok->SetEnabled(false);

    auto table = gui::TableView::New(client);
    if (!table) return data::Fail(table.error());
    w.view = *table;
    w.view->SetName("PathTotals");
    const ColumnSpec columns[] = {{"Size", "", 200}, {"Files", "", 100, true}, {"Path", "", 200}};
    for (const auto& column : columns) {
        if (auto s = AddTableColumn(*w.view, column); !s) return data::Fail(s.error());
    }
    StretchLastColumn(dlg, *w.view);
    if (auto s = w.view->SetModel(model); !s) return s;
    if (auto s = grid->SetRange(w.view, {0, 7, 2, 1}); !s) return s;
    (void)grid->SetRowStretchFactor(7, 1);
    (void)grid->SetColumnStretchFactor(1, 1);
    const auto goTo = [m, &w, gotoPath] {
        const PathTotal* item = m->Selected(w.view->CurrentIndex());
        if (item && gotoPath) gotoPath(item->Path(), item->file == nullptr);
    };
    const auto closeAndGoto = [m, &w, &dlg, gotoPath] {
        const PathTotal* item = m->Selected(w.view->CurrentIndex());
        if (!item) return;
        const std::string path = item->Path();
        const bool isDir = item->file == nullptr;
        dlg.Accept();
        if (gotoPath) gotoPath(path, isDir);
    };
    const auto open = [m, &w, &dlg] {
        if (const PathTotal* item = m->Selected(w.view->CurrentIndex())) {
            const std::string path = item->Path();
            dlg.Accept();
            (void)FileShellExecute(nullptr, "open", path);
        }
    };
    w.view->CurrentIndexChanged().Attach(goTo);
    w.view->ItemActivated().Attach(open);
    auto menu = gui::NewMenu();
    if (!menu) return data::Fail(menu.error());
    AddMenuItem(**menu, "Goto", closeAndGoto, "right");
    AddMenuItem(**menu, "Open", open, "eye");
    AddMenuItem(
        **menu, "Disk usage",
        [m, &w] {
            const PathTotal* item = m->Selected(w.view->CurrentIndex());
            if (!item) return;
            if (item->file) {
                DisplayTotal({1, item->size, 0}, data::JoinWords({"Total", item->file->ID.Str()}));
            } else if (auto total = KeptTotal(*item->dir)) {
                DisplayTotal(*total, data::JoinWords({"Total", item->dir->ID.Str()}));
            }
        },
        "harddisk");
    w.view->SetContextMenu(*menu);

    // The walk reports to the dialog while it is open; after it closed the reports are dropped.
    auto weak = gui::Weak(dlg);
    auto pending = std::make_shared<std::atomic<bool>>(false);
    auto first = std::make_shared<bool>(true);
    auto display = [weak, pending, first, model, disk, &w](bool end) {
        if (!end && pending->exchange(true)) return;
        gui::Synchronize<gui::Dialog>(weak, [pending, first, model, disk, end, &w](gui::Dialog&) {
            pending->store(false);
            ShowTotals(w, model->Running(), disk);
            if (*first) {
                *first = false;
                (void)w.free->SetText(ShareOf(disk.Available, disk.Total));
                (void)w.used->SetText(ShareOf(disk.Total - disk.Free, disk.Total));
                (void)w.disk->SetText(data::MemSizeString(disk.Total));
            }
            if (end) {
                w.types->SetEnabled(true);
                w.ok->SetEnabled(true);
                w.cancel->SetEnabled(false);
                model->ResetRows();
            }
        });
    };
    model->showRunning = [display] { display(false); };
    model->walkEnded = [display] { display(true); };
    std::thread walk;
    dlg.Starting().Attach([&] {
        walk = std::thread([model, msec] { model->Walk(msec); });
        if (started) started(dlg);
    });
    (void)dlg.Run();
    model->Stop();
    if (walk.joinable()) walk.join();
    return {};
}

}  // namespace

void DisplayGatheredTotal(data::Dir* dir, std::int64_t msec, const DialogStarted& started,
                          GotoPath gotoPath) {
    if (!dir) return;
    if (auto s = RunDiskUsage(dir, msec, started, gotoPath); !s)
        data::Log("DisplayGatheredTotal", s.error().Message());
}

}  // namespace kestrel
