#pragma once
// One of the Bills tab's two tables, "Debit (+)" or "Credit (-)": the books' debit or credit
// bills of the current folder's period, their context menu and keys, and the bill dialog run on
// a row. The rules are the BillTable's; the screen shows them. The page it is built into owns
// it. GUI thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Error.h"
#include "data/Event.h"
#include "gui/core/container.h"
#include "gui/declarative/actions.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/books/TableViewModel.h"
#include "kestrel/books/core/BillTable.h"
#include "kestrel/common/core/Current.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

struct BillsScreenServices {
    BooksRegistry& books;  // the current books, whose bills are listed
    Navigation& navigation;
    WindowServices windows;  // the font, the help's services
    // The current folder: while the Bills tab shows, the tables list its period.
    Current<std::string>& folder;
    // The current folder's period ID when it is the folder of a period of the current books.
    std::function<std::optional<std::string>()> folderPeriod;
    // Whether the Bills tab shows.
    std::function<bool()> showingBills;
    // The bookings table's current booking; null for none.
    std::function<Booking*()> currentBooking;
    BillDialogRun billDialog;
};

// The table view's model over the bill table.
using BillsViewModel = TableViewModel<BillTable>;

class BillsScreen : public std::enable_shared_from_this<BillsScreen> {
  public:
    // `debit`: the books' Debit list, else Credit.
    [[nodiscard]] static data::Result<BillsScreen*> BuildInto(gui::ContainerBase& page, bool debit,
                                                              BillsScreenServices services);

    BillsScreen(bool debit, BillsScreenServices services);
    BillsScreen(const BillsScreen&) = delete;
    BillsScreen& operator=(const BillsScreen&) = delete;

    BillTable& Table() { return table_; }
    gui::TableView* View() const { return view_.Get(); }

    // The Bills tab was opened: the table lists the current folder's period.
    void BillsShown();

    // The commands of the context menu and the keys, on the view's current row.
    void EditBill();
    void InsertBill();
    void DeleteBill();
    void LinkBooking(BillLink link);
    void ShowDocument(BillLink link);

    // The page is going: the view lets go of the table, which stops following the folder.
    void Dispose();

  private:
    std::vector<gui::decl::MenuItem> Menu();
    void Built();
    int CurrentRow() const;
    void ShowCurrentRow(int row);
    void ListFolderPeriod();

    BillsScreenServices services_;
    BillTable table_;
    std::shared_ptr<BillsViewModel> viewModel_;
    gui::TableView* viewSlot_ = nullptr;
    gui::WeakRef<gui::TableView> view_;
    std::vector<data::Subscription> follow_;
};

}  // namespace kestrel
