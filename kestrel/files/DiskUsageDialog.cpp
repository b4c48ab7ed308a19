/*
 * Shows a folder's disk usage in a modal dialog while a thread of its own walks the folder. Run
 * builds the dialog, and the walk starts when the dialog does; the model reports progress through
 * two callbacks, which ShowRunning passes on to the dialog. The editor holds the filter choices
 * and decides which buttons are enabled, while the model supplies the table's rows. The table is
 * filled once the walk has ended, and again when a filter changes. Run stops and joins the thread
 * before it returns, because the callbacks point into this object.
 */
#include "kestrel/files/DiskUsageDialog.h"

#include <utility>
#include <vector>

#include "data/Must.h"
#include "data/Strings.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The dialog's first size and its least (1/96 inch); its buttons' least size.
constexpr gui::Size kDialogSize{600, 500};
constexpr decl::Size kButtonSize{60, 30};

// In the order of the rows; ShowRunning fills the fields in this same order, so the two lists must
// change together.
constexpr const char* kFieldTitles[] = {"Dirs", "Files", "Size", "Free", "Used", "Disk"};

// When the disk can't be queried the figures keep their default values, and the dialog opens all
// the same.
DiskFigures DiskOf(const data::Dir& dir) {
    if (auto figures = DirDiskTotal(dir.Title.View()))
        return {figures->Free, figures->Total, figures->Available};
    return {};
}

decl::Widget Button(gui::PushButton** slot, std::string text, decl::Handler clicked) {
    return decl::PushButton{.Window = {.MinSize = kButtonSize},
                            .OnClicked = std::move(clicked),
                            .Text = std::move(text),
                            .AssignTo = slot};
}

decl::TableViewColumn Column(std::string name, int width, gui::Alignment1D alignment = {}) {
    std::string title = name;
    return {
        .Name = std::move(name), .Title = std::move(title), .Alignment = alignment, .Width = width};
}

}  // namespace

// `editor_` and `model_` are built from `disk_`, so the class must declare `disk_` ahead of them:
// members are initialised in the order of declaration, not of this list.
DiskUsageDialog::DiskUsageDialog(const AreaContext& area, data::Dir& dir, std::int64_t msec,
                                 GotoPath gotoPath)
    : registry_(area.types),
      settings_(area.settings),
      dir_(dir),
      msec_(msec),
      gotoPath_(std::move(gotoPath)),
      disk_(DiskOf(dir)),
      editor_(area.settings.Manage.DiskUsage, area.settings.Visual.ShowHiddenFiles, disk_),
      model_(std::make_shared<PathTotalTableModel>(&dir, disk_, area.settings.Manage.DiskUsage)) {}

// Lays out a grid of two columns: rows 0 to 5 hold the titled figures, row 6 the filters and
// buttons, row 7 the table. The figures' rows come from the size of `fields_`, but 6 and 7 are
// fixed, so another figure means moving both, along with the stretched row in Built.
decl::Dialog DiskUsageDialog::Description() {
    std::vector<decl::Widget> rows;
    for (int row = 0; row < static_cast<int>(fields_.size()); ++row) {
        rows.push_back(decl::Label{.Place = {.Row = row}, .Text = kFieldTitles[row]});
        rows.push_back(decl::LineEdit{.Place = {.Column = 1, .Row = row},
                                      .AssignTo = &fields_[static_cast<std::size_t>(row)],
                                      .ReadOnly = true});
    }
    std::vector<decl::Widget> show;
    for (int i = 0; i < DiskUsageEditor::kFilters; ++i) {
        const auto filter = static_cast<DiskUsageEditor::Filter>(i);
        // The filter's number is also its place in `filters_`, which Choose relies on to find the
        // box again. The handler copies `filter`, as the loop is long over when it runs.
        show.push_back(decl::ComboBox{.AssignTo = &filters_[static_cast<std::size_t>(i)],
                                      .CurrentIndex = editor_.Current(filter),
                                      .Model = editor_.Choices(filter),
                                      .OnCurrentIndexChanged = [this, filter] { Choose(filter); }});
    }
    show.push_back(decl::HSpacer{});
    // Types and OK wait for the end of the walk; Cancel stops it.
    show.push_back(Button(&types_, "Types", [this] { ShowTypes(); }));
    show.push_back(Button(&ok_, "OK", [this] { dialog_->Accept(); }));
    show.push_back(Button(&cancel_, "Cancel", [this] {
        model_->Stop();
        dialog_->Cancel();
    }));
    rows.push_back(decl::Label{.Place = {.Row = 6}, .Text = "Show"});
    rows.push_back(decl::Composite{
        .Place = {.Column = 1, .Row = 6}, .Layout = decl::HBox{}, .Children = std::move(show)});
    rows.push_back(decl::TableView{
        .Window = {.ContextMenuItems = {decl::Action{.Text = "Goto",
                                                     .Image = ResourceIconValue("right"),
                                                     .OnTriggered = [this] { CloseAndGoTo(); }},
                                        decl::Action{.Text = "Open",
                                                     .Image = ResourceIconValue("eye"),
                                                     .OnTriggered = [this] { Open(); }},
                                        decl::Action{.Text = "Disk usage",
                                                     .Image = ResourceIconValue("harddisk"),
                                                     .OnTriggered = [this] { ShowTotal(); }}},
                   .Name = "PathTotals"},
        .Place = {.ColumnSpan = 2, .Row = 7},
        .AssignTo = &table_,
        .Columns = {Column("Size", 200), Column("Files", 100, gui::AlignFar), Column("Path", 200)},
        .Model = model_,
        .OnCurrentIndexChanged = [this] { GoTo(); },
        .OnItemActivated = [this] { Open(); }});
    return decl::Dialog{.Window = {.Font = ProgramFont(settings_),
                                   .MinSize = {kDialogSize.Width, kDialogSize.Height},
                                   .Name = "DirTotals"},
                        .Layout = decl::Grid{},
                        .Children = std::move(rows),
                        .Icon = ProgramIcon(),
                        .Title = data::JoinWords({"Total", dir_.ID.Str()}),
                        .AssignTo = &dialog_};
}

// What the description can't say: the path column and the table's row take the spare room, the
// last column reaches the table's edge, the dialog starts at its least size, and the walk starts
// with the dialog.
void DiskUsageDialog::Built(const DialogStarted& started) {
    // The cast holds because Description gives the dialog a grid; another layout there would make
    // this null.
    auto* grid = dynamic_cast<gui::GridLayout*>(dialog_->ClientComposite()->Layout());
    data::Must(grid->SetRowStretchFactor(7, 1));
    data::Must(grid->SetColumnStretchFactor(1, 1));
    StretchLastColumn(*dialog_, *table_);
    types_->SetEnabled(editor_.TypesEnabled());
    ok_->SetEnabled(editor_.OkEnabled());
    data::Must(dialog_->SetWidth(kDialogSize.Width));
    data::Must(dialog_->SetHeight(kDialogSize.Height));
    // Set before the walk can start, because ShowRunning reaches the dialog through this weak
    // handle.
    shown_ = gui::Weak(*dialog_);
    // Both callbacks are in place before the thread exists, so the walk never sees them half set.
    model_->showRunning = [this] { ShowRunning(false); };
    model_->walkEnded = [this] { ShowRunning(true); };
    // `started` is copied, as the handler runs later than Built. The thread gets its own share of
    // the model and a copy of the time limit, so the walk call itself reads no member of the
    // dialog.
    dialog_->Starting().Attach([this, started] {
        walk_ = std::thread([model = model_, msec = msec_] { model->Walk(msec); });
        if (started) started(*dialog_);
    });
}

// Progress is thinned out: with three reports before the dialog handles the first, one update is
// posted and the other two return at once. Nothing is lost, as the figures are read when the
// update runs. The report of the end is always posted, since the buttons and the rows depend on
// it.
void DiskUsageDialog::ShowRunning(bool ended) {
    if (!ended && pending_.exchange(true)) return;
    gui::Synchronize<gui::Dialog>(shown_, [this, ended](gui::Dialog&) {
        // Cleared before the figures are read, so progress made from then on can post a new
        // update. Cleared afterwards, a report arriving in between would be dropped.
        pending_.store(false);
        const DiskUsageFigures figures = editor_.Figures(model_->Running());
        const std::string* texts[] = {&figures.Dirs, &figures.Files, &figures.Size,
                                      &figures.Free, &figures.Used,  &figures.Disk};
        for (std::size_t i = 0; i < fields_.size(); ++i)
            (void)fields_[i]->SetText(*texts[i]);
        if (!ended) return;
        // The editor has to know of the end first, as its answers for the three buttons follow
        // from it.
        editor_.WalkEnded();
        types_->SetEnabled(editor_.TypesEnabled());
        ok_->SetEnabled(editor_.OkEnabled());
        cancel_->SetEnabled(editor_.CancelEnabled());
        ListRows();
    });
}

void DiskUsageDialog::Choose(DiskUsageEditor::Filter filter) {
    const int index = filters_[static_cast<std::size_t>(filter)]->CurrentIndex();
    // The rows are listed again only when the editor says that the choice calls for it.
    if (editor_.Choose(filter, index)) ListRows();
}

void DiskUsageDialog::ShowTypes() {
    // An earlier type filter is dropped and the rows listed anew before the totals are taken, so
    // the user picks from all the types and not just the one chosen last time.
    if (editor_.ClearType()) ListRows();
    FileTypeTotals totals = model_->ListedTypes();
    if (editor_.PickType(
            DisplayFileTypeTotals(settings_, registry_, totals, "Select file type to view")))
        ListRows();
}

void DiskUsageDialog::ListRows() {
    filters_[static_cast<std::size_t>(DiskUsageEditor::Filter::What)]->SetVisible(
        editor_.WhatShown());
    // The extension must reach the model before the reset, which rebuilds the rows by it.
    model_->selectFileExt = editor_.FileExt();
    model_->ResetRows();
}

// Null when the table has no usable current row; each caller tests for that.
const PathTotal* DiskUsageDialog::Current() const {
    return model_->Selected(table_->CurrentIndex());
}

void DiskUsageDialog::GoTo() {
    const PathTotal* item = Current();
    // A row without a file stands for a folder, so a null `file` is what tells the receiver to
    // treat the path as one.
    if (item && gotoPath_) gotoPath_(item->Path(), item->file == nullptr);
}

void DiskUsageDialog::CloseAndGoTo() {
    const PathTotal* item = Current();
    if (!item) return;
    // Path and kind are copied while the dialog is open, so nothing after Accept depends on the
    // row. The main window is sent there only once the dialog has been told to close.
    const std::string path = item->Path();
    const bool isDir = item->file == nullptr;
    dialog_->Accept();
    if (gotoPath_) gotoPath_(path, isDir);
}

void DiskUsageDialog::Open() {
    const PathTotal* item = Current();
    if (!item) return;
    const std::string path = item->Path();
    // The dialog closes first, so the opened file or folder doesn't come up behind a modal window.
    dialog_->Accept();
    (void)FileShellExecute(nullptr, "open", path);
}

void DiskUsageDialog::ShowTotal() {
    const PathTotal* item = Current();
    if (!item) return;
    if (item->file) {
        // A file needs no gathering: one of 2048 bytes is shown as {1, 2048, 0}.
        DisplayTotal(settings_, {1, item->size, 0},
                     data::JoinWords({"Total", item->file->ID.Str()}));
    } else if (auto total = KeptTotal(*item->dir)) {
        DisplayTotal(settings_, *total, data::JoinWords({"Total", item->dir->ID.Str()}));
    }
}

// Returns once the dialog is closed and the walk is over. How the dialog was closed makes no
// difference to the status; only a failed build is an error.
data::Status DiskUsageDialog::Run(const DialogStarted& started) {
    auto made = BuildDialog(Description(), [this, &started] { Built(started); });
    if (!made) return data::Fail(made.error());
    (void)(*made)->Run();
    // Stop comes before the join, which would otherwise wait for the walk to finish by itself. It
    // is needed here even though Cancel calls it, as the dialog can close in other ways.
    model_->Stop();
    // The thread exists only if the dialog really started. Left unjoined, it would end the program
    // when `walk_` is destroyed.
    if (walk_.joinable()) walk_.join();
    return {};
}

}  // namespace kestrel
