/*
 * Builds the Periods tab from two table views and a comment box, and ties them to the PeriodTable
 * and PeriodHistory that hold the rows. What the user does goes from the widget handlers into the
 * table. The table answers through subscriptions that republish rows, move the selection and
 * refresh the menu, the comment and the history. BuildInto fixes the order: timers, table, models,
 * widgets, then Built, since later steps use what earlier ones made. Dispose cuts the
 * subscriptions and stops the timers.
 */
#include "kestrel/books/PeriodsScreen.h"

#include <algorithm>
#include <string>
#include <utility>

#include "data/FileOps.h"
#include "data/Must.h"
#include "gui/core/form.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/books/PeriodDialog.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/CommentSet.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The Windows virtual-key codes VK_INSERT and VK_DELETE, as KeyUp receives them.
constexpr std::uint16_t kInsertKey = 0x2D, kDeleteKey = 0x2E;
// Room beside a column title for the header's margins and its sort mark (1/96 inch).
constexpr int kHistoryTitlePadding = 24;

// The periods as the table view asks for them.
class PeriodTableModel final : public gui::TableModelBase, public gui::CellStyler {
  public:
    // Keeps only a reference: the screen owns the table, and the model must not be asked for rows
    // after the screen is gone.
    explicit PeriodTableModel(const PeriodTable& table) : table_(table) {}
    int RowCount() const override { return table_.RowCount(); }
    data::Value Value(int row, int column) const override { return table_.Value(row, column); }
    // Sets only what the table has an opinion on. A cell without a text colour or an icon keeps
    // what the view put into the style beforehand.
    void StyleCell(gui::CellStyle& style) override {
        const PeriodCellStyle cell = table_.Style(style.Row(), style.Col());
        if (cell.text) style.TextColor = gui::Color{*cell.text};
        if (!cell.icon.empty()) style.Image = ResourceIconValue(cell.icon);
    }

  private:
    const PeriodTable& table_;
};

// The history rows as the history view asks for them.
class HistoryTableModel final : public gui::TableModelBase, public gui::CellStyler {
  public:
    explicit HistoryTableModel(const PeriodHistory& history) : history_(history) {}
    int RowCount() const override { return history_.RowCount(); }
    data::Value Value(int row, int column) const override { return history_.Value(row, column); }
    // Text and background are separate optionals, so a cell may get one colour, both or neither.
    void StyleCell(gui::CellStyle& style) override {
        const HistoryCellColours colours = history_.Colours(style.Row(), style.Col());
        if (colours.text) style.TextColor = gui::Color{*colours.text};
        if (colours.background) style.BackgroundColor = gui::Color{*colours.background};
    }

  private:
    const PeriodHistory& history_;
};

// The column name serves as both key and title, so the header shows exactly what PeriodColumnNames
// returns, in its order.
std::vector<decl::TableViewColumn> PeriodColumns() {
    std::vector<decl::TableViewColumn> columns;
    for (const std::string& name : PeriodColumnNames())
        columns.push_back({.Name = name, .Title = name});
    return columns;
}

}  // namespace

// When the timer fires it only posts onGui, and the work itself runs on the GUI thread. The
// callback is kept rather than moved out, so a restarted timer can post it again. The hand-over
// object is captured by reference and has to outlive the timer.
PeriodsScreen::GuiTimer::GuiTimer(GuiHandOver& gui, std::function<void()> onGui)
    : timer_([&gui, onGui = std::move(onGui)] { gui.Post(onGui); }) {}

PeriodsScreen::PeriodsScreen(PeriodsScreenServices services) : services_(std::move(services)) {}

// The returned pointer is borrowed: the page holds the screen, and the pointer is good only as
// long as the page keeps it.
data::Result<PeriodsScreen*> PeriodsScreen::BuildInto(gui::ContainerBase& page,
                                                      PeriodsScreenServices services) {
    // Has to be a shared_ptr from the start, because weak_from_this below yields an empty pointer
    // for an object that no shared_ptr owns.
    auto screen = std::make_shared<PeriodsScreen>(std::move(services));
    PeriodsScreen& s = *screen;
    // The action may still sit in the GUI queue when the screen dies, so it holds a weak pointer
    // and does nothing if the lock fails. It may use table_, although that is made further down,
    // because nothing starts the timer before the table exists.
    s.dirOfPeriod_.emplace(s.services_.books.gui, [weak = s.weak_from_this()] {
        if (auto alive = weak.lock()) alive->table_->DirOfPeriodDue();
    });
    s.periodOfDir_.emplace(s.services_.books.gui, [weak = s.weak_from_this()] {
        if (auto alive = weak.lock()) alive->table_->PeriodOfDirDue();
    });
    // The table works with both timers, so they are made first. They are also declared before it
    // in the class: members are destroyed in reverse order, so the table goes before the timers it
    // uses.
    s.table_.emplace(s.services_.books.registry,
                     PeriodTableServices{
                         .navigation = s.services_.navigation,
                         .asker = s.services_.books.asker,
                         .showingPeriods = s.services_.showingPeriods,
                         .currentFolder = [&folder = s.services_.folder] { return folder.Get(); },
                         .dirExists = [](std::string_view path) { return data::DirExists(path); },
                         .showPanes = s.services_.showPanes,
                         .periodEdited = s.services_.periodEdited},
                     *s.dirOfPeriod_, *s.periodOfDir_);
    // The stored method must be in place before Built, whose first ShowHistory decides by it
    // whether the history appears.
    KestrelSettings& settings = s.services_.books.settings;
    s.history_.SetMethod(settings.Exclusive([&settings] { return settings.HistoryViewMethod; }));
    s.tableModel_ = std::make_shared<PeriodTableModel>(*s.table_);
    s.historyModel_ = std::make_shared<HistoryTableModel>(s.history_);
    // Handed over before the widgets are built, because their handlers capture a bare this and
    // need the screen to live as long as the page. If the build fails, the page still holds the
    // screen.
    page.AddDisposable(screen);
    if (auto built = decl::BuildInto(page, s.Description()); !built)
        return std::unexpected(built.error());
    s.Built();
    return screen.get();
}

std::vector<decl::MenuItem> PeriodsScreen::Menu() {
    std::vector<decl::MenuItem> history;
    // Sized once, before the loop takes the address of each slot. Growing the vector later would
    // move the slots and leave the actions' AssignTo pointers dangling.
    historyEntries_.assign(HistoryMenuEntries().size(), nullptr);
    for (std::size_t k = 0; k < HistoryMenuEntries().size(); ++k) {
        const HistoryMenuEntry& entry = HistoryMenuEntries()[k];
        history.push_back(
            decl::Action{.AssignTo = &historyEntries_[k],
                         .Text = entry.text,
                         .OnTriggered = [this, method = entry.method] { PickHistory(method); },
                         .Checkable = true});
    }
    // A null slot means that the action is not kept, so ShowMenuStates cannot switch it on or off.
    auto entry = [](gui::ActionPtr* slot, const char* text, const char* icon,
                    std::function<void()> run) {
        return decl::Action{
            .AssignTo = slot, .Text = text, .Image = ResourceIconValue(icon), .OnTriggered = run};
    };
    return {entry(&goto_, "Goto", "eye", [this] { table_->GotoPeriod(); }),
            entry(&edit_, "Edit", "modify", [this] { Edit(); }),
            entry(nullptr, "Insert", "create", [this] { Insert(); }),
            entry(&delete_, "Delete", "delete", [this] { table_->Delete(); }),
            decl::Separator{},
            decl::Menu{.Text = "History", .Image = ResourceIconValue("eye"), .Items = history},
            entry(&lock_, "Lock", "lock", [this] { table_->Lock(); }),
            entry(&unlock_, "Unlock", "unlock", [this] { table_->Unlock(); }),
            decl::Separator{},
            entry(nullptr, "Import Period", "import", niy),
            entry(nullptr, "Export Period", "export", niy)};
}

// Runs before any widget exists. The handlers therefore read the slots when they are called, not
// now, and both models must already be made.
std::vector<decl::Widget> PeriodsScreen::Description() {
    // The model is stored as a TableModelBase, so its CellStyler side is reached by a cast across
    // the two bases. The view gets that as a plain pointer, and tableModel_ keeps the object
    // alive.
    decl::TableView periods{
        .Window = {.ContextMenuItems = Menu(),
                   .Name = "PeriodTableView",
                   .OnKeyUp = [this](std::uint16_t key) { KeyUp(key); }},
        .AssignTo = &tableViewSlot_,
        .CellStyler = dynamic_cast<gui::CellStyler*>(tableModel_.get()),
        .Columns = PeriodColumns(),
        .ColumnsOrderable = true,
        .LastColumnStretched = true,
        .Model = tableModel_,
        .NotSortableByHeaderClick = true,
        .OnCurrentIndexChanged = [this] { table_->Select(tableViewSlot_->CurrentIndex()); },
        .OnItemActivated = [this] { Edit(); }};
    // Starts hidden with one column to begin with; ShowHistory makes it visible and
    // ShowHistoryColumns replaces the column.
    decl::TableView history{.Window = {.ContextMenuItems = NoMenuItems(services_.books.asker),
                                       .Name = "HistoryTableView",
                                       .Visible = false},
                            .Place = {.StretchFactor = 2},
                            .AssignTo = &historyViewSlot_,
                            .CellStyler = dynamic_cast<gui::CellStyler*>(historyModel_.get()),
                            .Columns = {{.Name = "Period", .Title = "Period"}},
                            .ColumnsOrderable = false,
                            .Model = historyModel_,
                            .NotSortableByHeaderClick = true};
    return {decl::VSplitter{
        .Window = {.Name = "Splitter"},
        .Place = {.StretchFactor = 1},
        .Children = {decl::Composite{.Window = {.Name = "Com"},
                                     .Place = {.StretchFactor = 10},
                                     .Layout = decl::VBox{},
                                     .Children = {periods, history}},
                     decl::TextEdit{
                         .Window = {.MinSize = {150, 100}, .Name = "periodComment"},
                         .AssignTo = &commentSlot_,
                         .OnEditingFinished =
                             [this] { table_->CommentChanged(FromEditText(commentSlot_->Text())); },
                         .VScroll = true}},
        .LastFixed = 1}};
}

void PeriodsScreen::Built() {
    // From here on the show methods use weak references, and ShowCurrent and ShowHistory test them
    // for null before touching a view.
    tableView_ = gui::Weak(*tableViewSlot_);
    historyView_ = gui::Weak(*historyViewSlot_);
    comment_ = gui::Weak(*commentSlot_);
    subscriptions_.push_back(
        table_->SubscribeRowsReset([this] { tableModel_->PublishRowsReset(); }));
    subscriptions_.push_back(
        table_->SubscribeRowChanged([this](int row) { tableModel_->PublishRowChanged(row); }));
    subscriptions_.push_back(
        table_->SubscribeCurrentChanged([this](int row) { ShowCurrent(row); }));
    subscriptions_.push_back(table_->SubscribeMenuChanged([this] { ShowMenuStates(); }));
    // A booking changed anywhere rebuilt the stored balances the history shows.
    subscriptions_.push_back(table_->SubscribeBalancesChanged([this] { ShowHistory(); }));
    subscriptions_.push_back(services_.folder.Changed().Subscribe(
        [this](const std::string& folder) { table_->FolderChanged(folder); }));
    // The subscriptions report later changes only, so the first state is pushed by hand. Rows come
    // first, because the view needs them before an index can be selected.
    tableModel_->PublishRowsReset();
    ShowCurrent(table_->CurrentRow());
}

// Moving the view's index fires OnCurrentIndexChanged, which calls the table's Select and may lead
// back here. The comparison ends that round trip: the second time the index already equals the
// row.
void PeriodsScreen::ShowCurrent(int row) {
    if (gui::TableView* view = tableView_.Get(); view && view->CurrentIndex() != row)
        (void)view->SetCurrentIndex(row);
    ShowMenuStates();
    CommentSet(comment_.Get(), ToEditText(table_->CommentText()));
    ShowHistory();
}

void PeriodsScreen::ShowMenuStates() {
    const PeriodMenuState state = table_->MenuState();
    const std::pair<gui::ActionPtr*, bool> actions[] = {{&goto_, state.gotoPeriod},
                                                        {&edit_, state.edit},
                                                        {&delete_, state.remove},
                                                        {&lock_, state.lock},
                                                        {&unlock_, state.unlock}};
    // An action pointer is null until the builder has filled its slot, and such an entry is
    // skipped.
    for (auto [action, enabled] : actions) {
        if (*action) (void)(*action)->SetEnabled(enabled);
    }
    // Menu filled the slots in the order of HistoryMenuEntries, so the same k names the same entry
    // in both lists. After PickHistory(HVM_All), only entries with that method are checked.
    for (std::size_t k = 0; k < historyEntries_.size(); ++k) {
        if (historyEntries_[k])
            (void)historyEntries_[k]->SetChecked(HistoryMenuEntries()[k].method ==
                                                 history_.Method());
    }
}

void PeriodsScreen::ShowHistory() {
    ShowMenuStates();
    gui::TableView* view = historyView_.Get();
    if (!view) return;
    if (!history_.Shown()) {
        view->SetVisible(false);
        return;
    }
    // When View returns false nothing further happens: visibility, columns and rows stay as they
    // were.
    if (!history_.View(table_->Current())) return;
    view->SetVisible(true);
    // Columns are replaced before the rows are published, because the view then asks for values by
    // the new column numbers.
    if (history_.ColumnsRebuilt()) ShowHistoryColumns();
    historyModel_->PublishRowsReset();
}

// Needs a living history view; ShowHistory, its caller, has tested for that.
void PeriodsScreen::ShowHistoryColumns() {
    gui::TableView& view = *historyView_.Get();
    // Suspended while the columns are swapped, so the view does not redraw for each half-built
    // set.
    view.SetSuspended(true);
    data::Must(view.Columns().Clear());
    for (const HistoryColumn& column : history_.Columns()) {
        // Wide enough for its whole title: the titles of one period's columns differ only at
        // their ends ("2024 Q1 Jan Debit (+)", "2024 Q1 Jan Credit (-)").
        const int titleWidth =
            view.IntTo96DPI(view.CalculateTextSizeImplForWidth(column.title, 0).Width) +
            kHistoryTitlePadding;
        // The larger width wins. For a column width of 100, a title measuring 130 gives 130 + 24 =
        // 154, while one measuring 60 gives 84 and leaves 100.
        data::Must(AddTableColumn(view, {.name = column.title,
                                         .title = column.title,
                                         .width = std::max(column.width, titleWidth),
                                         .right = column.right}));
        // The column just added is the last one, at Len() - 1: after the third it is index 2.
        if (column.frozen) data::Must(view.Columns().At(view.Columns().Len() - 1).SetFrozen(true));
    }
    view.SetSuspended(false);
}

// Stores the choice, so the next screen built starts with it, then sets it before ShowHistory,
// which reads the method for both the check marks and the visibility.
void PeriodsScreen::PickHistory(int method) {
    KestrelSettings& settings = services_.books.settings;
    settings.Exclusive([&settings, method] { settings.HistoryViewMethod = method; });
    history_.SetMethod(method);
    ShowHistory();
}

void PeriodsScreen::Edit(std::function<void(gui::Dialog&)> started) {
    Period* period = table_->Current();
    // Activating a row or calling Edit directly bypasses the disabled menu entry, so the same
    // condition is tested again here.
    if (!period || !table_->MenuState().edit) return;
    const data::Result<int> result =
        RunPeriodDialog(services_.books, *period, false, std::move(started));
    // Told in either case, with true only for OK. A failed dialog counts as not taken, and its
    // missing value is never read.
    table_->Edited(result && *result == gui::DlgCmdOK);
}

void PeriodsScreen::Insert() {
    NewPeriodOfCurrentBooks(services_.books);
    // The rows are read again whatever came of the dialog, even after a cancel.
    table_->ResetRows();
}

void PeriodsScreen::KeyUp(std::uint16_t key) {
    if (key == kInsertKey) Insert();
    if (key == kDeleteKey) table_->Delete();
}

// The subscriptions go first because their callbacks hold a bare this. Both timers exist by then,
// since BuildInto makes them before the page gets the screen.
void PeriodsScreen::Dispose() {
    subscriptions_.clear();
    dirOfPeriod_->Stop();
    periodOfDir_->Stop();
}

}  // namespace kestrel
