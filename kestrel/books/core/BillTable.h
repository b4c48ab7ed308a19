#pragma once
// What the Bills tab's "Debit (+)" and "Credit (-)" tables do with one of the books' two lists of
// bills: the rows (every open bill, and the done ones whose invoice or payment booking lies in
// the period), their cells and colours, the sort, the locked and read-only periods, and the
// commands (edit, insert, delete, link the current booking, show a booking's document). The
// table shows; this decides. Rows refer to the books' own bills; other books, or none, list the
// rows again. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "data/Event.h"
#include "data/Value.h"
#include "kestrel/books/core/BookingsEditor.h"

namespace kestrel {

class BooksRegistry;

// Windows colour value of a due date within the next seven days.
inline constexpr std::uint32_t kBillPurple = (200u << 16) | 200u;

// Period, Contact, Money, Bill Date, Due Date, Done Date, Invoice Booking, Invoice Document,
// Payment Booking, Payment Document.
inline constexpr int kBillColumns = 10;

// Whether bill `a` comes before `b` sorted by the column. Bills without invoice booking come
// first, those without payment booking first by the payment columns, in either order; values
// compare in natural order ignoring case (amounts and dates by value), reversed descending; equal
// values, and bills equal by the rules before, go by their invoices' titles. A strict weak order.
bool BillBefore(int column, data::SortOrder order, const Bill& a, const Bill& b);

// Runs the bill dialog on a bill: true when it ended with OK (the bill then holds what was
// entered), an error when it could not be built.
using BillDialogRun = std::function<data::Result<bool>(Bill&)>;

enum class BillLink { Invoice, Payment };

class BillTable {
  public:
    // The registry's current books' bills, `debit`: the books' Debit list, else Credit.
    BillTable(BooksRegistry& registry, bool debit, BillDialogRun dialog);
    BillTable(const BillTable&) = delete;
    BillTable& operator=(const BillTable&) = delete;

    bool Debit() const { return debit_; }
    const std::string& PeriodID() const { return periodID_; }
    // Nothing when the period is set already; else lists the rows of that period.
    void SetPeriod(std::string_view periodID);
    // Lists the rows again, sorted as they were, and tells the reset.
    void ResetRows();

    int RowCount() const { return static_cast<int>(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    Bill* BillAt(int row) const;
    // Dates year-month-day; "-" for a missing booking, an unset date or a blank document.
    std::string Text(int row, int column) const;
    // The period red while open; money by sign; the dates of an open bill with a due date red
    // once due, purple within seven days, blue later; the bookings' titles and documents in their
    // labels' colours.
    CellColours Colours(int row, int column) const;

    // Sorts stably and keeps the order; the bill with the current row's invoice number stays
    // current (its first row). Nothing without books.
    void Sort(int column, data::SortOrder order);
    bool ColumnSortable(int column) const { return column >= 0 && column < kBillColumns; }
    int SortedColumn() const { return column_; }
    data::SortOrder SortOrder() const { return order_; }

    // Whether the period takes no changes; a note says why.
    bool IsLocked() const;
    // The current row changed; a row outside the list keeps the bill chosen before.
    void Select(int row);
    Bill* Selected() const { return selected_; }
    int CurrentRow() const { return current_; }

    // The commands; `booking` is the bookings table's current booking (may be null).
    void Edit(int row);
    void Insert(Booking* booking);
    void Delete(int row);
    void Link(BillLink link, Booking* booking);
    // The full path of the chosen bill's booking document to select; none when there is none or
    // it lies outside the books (told).
    std::optional<std::string> DocumentToShow(BillLink link) const;

    data::Subscription SubscribeRowsReset(std::function<void()> callback);
    data::Subscription SubscribeRowInserted(std::function<void(int)> callback);
    data::Subscription SubscribeRowChanged(std::function<void(int)> callback);
    data::Subscription SubscribeSorted(std::function<void()> callback);
    // A row the commands made current (an insert, a delete, a sort).
    data::Subscription SubscribeCurrentRow(std::function<void(int)> callback);
    // A label of the listed books changed: the rows stay, the view paints their colours again.
    data::Subscription SubscribeCellsChanged(std::function<void()> callback);

  private:
    BooksRegistry& registry_;
    void Filter();
    void MakeCurrent(int row);

    bool debit_;
    BillDialogRun dialog_;
    std::string periodID_;
    std::shared_ptr<Account> books_;
    Bills rows_;
    Bill* selected_ = nullptr;
    int current_ = -1;
    int column_ = 0;
    data::SortOrder order_ = data::SortAscending;
    data::PublisherT<> rowsReset_, sorted_, cellsChanged_;
    data::PublisherT<int> rowInserted_, rowChanged_, currentRow_;
    data::Subscription booksCurrent_;
    data::Subscription labelsFollowed_;
};

}  // namespace kestrel
