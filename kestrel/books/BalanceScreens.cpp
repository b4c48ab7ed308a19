/*
 * Builds the balance table and the bank-account table through one shared template. Each BuildInto
 * picks a name, the column looks and a menu, and hands them to Build, which makes the screen,
 * gives it to the page and builds the table view. The view asks MoneyViewModel for texts and for
 * colours, so one object serves as both model and cell styler. No row is copied here: values are
 * read from the books model when the view asks.
 */
#include "kestrel/books/BalanceScreens.h"

#include <string>
#include <utility>
#include <vector>

#include "kestrel/books/CellLook.h"
#include "kestrel/books/ColumnLook.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"

namespace kestrel {

namespace decl = gui::decl;

template <class Rows>
data::Value MoneyViewModel<Rows>::Value(int row, int column) const {
    // A row outside the listed rows gives an empty value: with 10 rows, -1 and 10 are both turned
    // away before the rows are asked.
    if (row < 0 || row >= RowCount()) return {};
    return rows_.Text(row, column);
}

template <class Rows>
void MoneyViewModel<Rows>::StyleCell(gui::CellStyle& style) {
    // A negative row or column names no cell, so the style stays as it came.
    if (style.Row() < 0 || style.Col() < 0) return;
    ApplyCellColours(rows_.Colours(style.Row(), style.Col()), style);
}

// The members above are defined in this source and not in the header, so these two lines make them
// available to other sources; a third kind of rows would need its own line.
template class MoneyViewModel<BalanceTableModel>;
template class MoneyViewModel<BankTableModel>;

namespace {

// The order here is the column number passed to the model's Text, so End is column 5 and Title
// column 6. Moving an entry would put a title over another column's values.
constexpr ColumnLook kBalanceColumnLooks[kBalanceColumns] = {
    {"ID", "ID", 40},
    {"Debit (+)", "Debit (+)", 80, gui::AlignFar},
    {"Credit (-)", "Credit (-)", 80, gui::AlignFar},
    {"Start", "Start", 80, gui::AlignFar},
    {"Diff", "Diff", 80, gui::AlignFar},
    {"End", "End", 80, gui::AlignFar},
    {"Title", "Title", 400}};

// Numbered in the same way: Number is column 2, Money 3 and ContactID 4.
constexpr ColumnLook kBankColumnLooks[kBankColumns] = {
    {"BankID", "BankID", 0},       {"Bank", "Bank", 0},
    {"Number", "Number", 0},       {"Money", "Money", 0, gui::AlignFar},
    {"ContactID", "ContactID", 0}, {"Contact", "Contact", 0}};

}  // namespace

template <class Rows>
template <class Screen>
data::Result<Screen*> MoneyScreen<Rows>::Build(WindowServices windows, gui::ContainerBase& page,
                                               Rows& rows, const char* name,
                                               std::vector<decl::TableViewColumn> columns,
                                               std::vector<decl::MenuItem> menu) {
    auto screen = std::make_shared<Screen>(rows);
    Screen& s = *screen;
    // The page shares ownership before the build, so the raw pointer returned at the end stays
    // valid once the local pointer is gone, and the slot and styler given below have an owner.
    page.AddDisposable(screen);
    const std::vector<decl::Widget> description{
        decl::TableView{.Window = {.ContextMenuItems = std::move(menu),
                                   .Font = ProgramFont(windows.settings),
                                   .MinSize = {100, 50},
                                   .Name = name},
                        .Place = {.StretchFactor = 1},
                        .AssignTo = &s.viewSlot_,
                        .CellStyler = s.model_.get(),
                        .Columns = std::move(columns),
                        .ColumnsOrderable = true,
                        .LastColumnStretched = true,
                        .Model = s.model_,
                        .NotSortableByHeaderClick = true}};
    if (auto built = decl::BuildInto(page, description); !built)
        return std::unexpected(built.error());
    // View() reads this weak reference; the raw slot serves just to receive the view during the
    // build.
    s.view_ = gui::Weak(*s.viewSlot_);
    return screen.get();
}

data::Result<BalanceScreen*> BalanceScreen::BuildInto(WindowServices windows,
                                                      gui::ContainerBase& page,
                                                      BalanceTableModel& model) {
    return Build<BalanceScreen>(windows, page, model, "BalanceTableView",
                                TableColumns(kBalanceColumnLooks), NoMenuItems(windows.asker));
}

data::Result<BankScreen*> BankScreen::BuildInto(WindowServices windows, gui::ContainerBase& page,
                                                BankTableModel& model) {
    // The Help action captures `windows` by value because it runs long after this call has
    // returned.
    std::vector<decl::MenuItem> menu{
        // What a filter of bank accounts would keep is not settled: the entry does nothing.
        decl::Action{.Text = "Filter", .Image = ResourceIconValue("filter")}, decl::Separator{},
        decl::Action{.Text = "Help", .Image = ResourceIconValue("about"), .OnTriggered = [windows] {
                         ShowHelp(windows, {"Banks", "bank", "input"});
                     }}};
    return Build<BankScreen>(windows, page, model, "BankTableView", TableColumns(kBankColumnLooks),
                             std::move(menu));
}

}  // namespace kestrel
