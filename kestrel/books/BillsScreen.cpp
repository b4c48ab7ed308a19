/*
 * Shows one of the books' two bill lists in a table view and turns its menu, keys and activated
 * rows into calls on the BillTable. BuildInto makes the screen, hands it to the page, builds the
 * view and then runs Built, which needs the finished view. The current row travels both ways: from
 * the view to the table through Select, and back through ShowCurrentRow, which stops once both
 * agree. A changed folder lists its period while the bills show, and BillsShown catches up when
 * the tab is opened. Dispose ends the subscriptions and detaches the view's model.
 */
#include "kestrel/books/BillsScreen.h"

#include <windows.h>

#include <utility>

#include "gui/declarative/actions.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/itemviews.h"
#include "kestrel/books/ColumnLook.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The columns as the bill table numbers them.
constexpr ColumnLook kBillColumnLooks[kBillColumns] = {{"Period", "Period", 100},
                                                       {"Contact", "Contact", 100},
                                                       {"Money", "Money", 80, gui::AlignFar},
                                                       {"Date", "Bill Date", 100},
                                                       {"Due", "Due Date", 100},
                                                       {"Done", "Done Date", 100},
                                                       {"Invoice", "Invoice Booking", 150},
                                                       {"InvoiceDoc", "Invoice Document", 150},
                                                       {"Payment", "Payment Booking", 150},
                                                       {"PaymentDoc", "Payment Document", 150}};

// Text and command are taken by value and moved into the action, so an entry keeps its own command
// after this call has returned.
decl::Action BillEntry(std::string text, std::string_view icon, std::function<void()> command) {
    return decl::Action{.Text = std::move(text),
                        .Image = ResourceIconValue(icon),
                        .OnTriggered = std::move(command)};
}

}  // namespace

// The table is made from services_ and not from the parameter, which has been moved from by then.
// This relies on services_ being declared before table_, and table_ before viewModel_.
BillsScreen::BillsScreen(bool debit, BillsScreenServices services)
    : services_(std::move(services)),
      table_(services_.books, debit, services_.billDialog),
      viewModel_(std::make_shared<BillsViewModel>(table_)) {}

// The returned pointer is borrowed, since the page holds the screen. On a failed build the error
// is returned and Built does not run, so no subscription exists; the view model does, from the
// constructor on, so Dispose can still run.
data::Result<BillsScreen*> BillsScreen::BuildInto(gui::ContainerBase& page, bool debit,
                                                  BillsScreenServices services) {
    auto screen = std::make_shared<BillsScreen>(debit, std::move(services));
    BillsScreen& s = *screen;
    // The page takes its share before the view is described: the handlers below hold the screen by
    // plain reference and need an owner that outlasts this function.
    page.AddDisposable(screen);
    const std::vector<decl::Widget> description{
        decl::TableView{.Window = {.ContextMenuItems = s.Menu(),
                                   .Font = ProgramFont(s.services_.windows.settings),
                                   .MinSize = {200, 200},
                                   .Name = "Bills",
                                   .OnKeyUp =
                                       [&s](std::uint16_t key) {
                                           // The keys run the same methods as the menu's Insert
                                           // and Delete entries, so both ways follow the same
                                           // rules.
                                           if (key == VK_INSERT) s.InsertBill();
                                           if (key == VK_DELETE) s.DeleteBill();
                                       }},
                        .Place = {.StretchFactor = 1},
                        .AssignTo = &s.viewSlot_,
                        .CellStyler = s.viewModel_.get(),
                        .Columns = TableColumns(kBillColumnLooks),
                        .ColumnsOrderable = true,
                        .LastColumnStretched = true,
                        .Model = s.viewModel_,
                        .OnCurrentIndexChanged = [&s] { s.table_.Select(s.CurrentRow()); },
                        .OnItemActivated = [&s] { s.EditBill(); }}};
    if (auto built = decl::BuildInto(page, description); !built)
        return std::unexpected(built.error());
    // Comes after a successful build because it dereferences viewSlot_, which the build fills
    // through AssignTo.
    s.Built();
    return screen.get();
}

// The commands capture this, so the menu must not be used after the screen is gone. The help entry
// takes a copy of the window services instead.
std::vector<decl::MenuItem> BillsScreen::Menu() {
    return {BillEntry("Edit", "modify", [this] { EditBill(); }),
            BillEntry("Insert", "create", [this] { InsertBill(); }),
            BillEntry("Delete", "delete", [this] { DeleteBill(); }),
            decl::Separator{},
            BillEntry("Invoice booking", "eye", [this] { LinkBooking(BillLink::Invoice); }),
            BillEntry("Invoice document", "eye", [this] { ShowDocument(BillLink::Invoice); }),
            BillEntry("Payment booking", "eye", [this] { LinkBooking(BillLink::Payment); }),
            BillEntry("Payment document", "eye", [this] { ShowDocument(BillLink::Payment); }),
            decl::Separator{},
            BillEntry("Help", "about", [windows = services_.windows] {
                ShowHelp(windows, {"Bills", "Bill", "input"});
            })};
}

// The plain slot is exchanged for a weak reference, so later calls can tell whether the view still
// exists. The subscriptions come before the first listing, so a current row reported by that
// listing already reaches the view.
void BillsScreen::Built() {
    view_ = gui::Weak(*viewSlot_);
    follow_.push_back(table_.SubscribeCurrentRow([this](int row) { ShowCurrentRow(row); }));
    // A label recoloured on the Labels tab: the rows read their colours anew.
    follow_.push_back(table_.SubscribeCellsChanged([this] {
        if (gui::TableView* view = view_.Get()) (void)view->Invalidate();
    }));
    // After the program's own reactions to the folder: the books and their period are known.
    follow_.push_back(services_.folder.Changed().Subscribe([this](const std::string&) {
        // Without a showingBills callback the folder is ignored here, and the period is then
        // listed by Built and BillsShown.
        if (services_.showingBills && services_.showingBills()) ListFolderPeriod();
    }));
    ListFolderPeriod();
}

// Gives -1 when the view is gone, and callers pass that on to the table as it is.
int BillsScreen::CurrentRow() const {
    gui::TableView* view = view_.Get();
    return view ? view->CurrentIndex() : -1;
}

void BillsScreen::ShowCurrentRow(int row) {
    gui::TableView* view = view_.Get();
    // The comparison ends the round trip: setting the index makes the view call Select, and if
    // that reports the same row again nothing more happens.
    if (view && row != view->CurrentIndex()) (void)view->SetCurrentIndex(row);
}

// A folder that belongs to no period yields no value, and the table then keeps the period it had.
void BillsScreen::ListFolderPeriod() {
    if (!services_.folderPeriod) return;
    if (const std::optional<std::string> period = services_.folderPeriod())
        table_.SetPeriod(*period);
}

void BillsScreen::BillsShown() {
    ListFolderPeriod();
}

void BillsScreen::EditBill() {
    table_.Edit(CurrentRow());
}

void BillsScreen::InsertBill() {
    // A missing callback counts as no current booking, so the table is asked to insert a bill for
    // null. LinkBooking does the same.
    table_.Insert(services_.currentBooking ? services_.currentBooking() : nullptr);
}

void BillsScreen::DeleteBill() {
    table_.Delete(CurrentRow());
}

void BillsScreen::LinkBooking(BillLink link) {
    table_.Link(link, services_.currentBooking ? services_.currentBooking() : nullptr);
}

// The table decides whether there is a document to show; with no path the program stays where it
// is.
void BillsScreen::ShowDocument(BillLink link) {
    if (const std::optional<std::string> path = table_.DocumentToShow(link))
        services_.navigation.GotoFile(*path);
}

// The subscriptions go first, because their callbacks capture this and would otherwise still reach
// a screen that is being taken down.
void BillsScreen::Dispose() {
    follow_.clear();
    viewModel_->Detach();
}

}  // namespace kestrel
