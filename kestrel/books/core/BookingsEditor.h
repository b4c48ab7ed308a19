#pragma once
// What the bookings pane does with the bookings model: the cells' texts and colours, the locked
// and read-only periods, and the commands of its context menu and keys (edit, insert, delete,
// label, bind, view and note a document), with the menu entries that apply to the current
// booking. The pane shows; this decides. Every balance it shows comes from the books engine.
// GUI thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/Error.h"
#include "data/Event.h"
#include "kestrel/books/core/Balance.h"
#include "kestrel/books/core/BookingTableModel.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

// Windows colour values (0x00BBGGRR) of the amounts.
inline constexpr std::uint32_t kBookingBlue = 200u << 16;  // a positive amount
inline constexpr std::uint32_t kBookingRed = 200u;         // a negative amount

// The columns the pane shows; the model also answers the bank one past them.
inline constexpr int kBookingColumns = 8;
inline constexpr int kBookingBankColumn = 8;

// A cell's colours; none keeps the table's own.
struct CellColours {
    std::optional<std::uint32_t> text, background;
    bool operator==(const CellColours&) const = default;
};

// A day as year-month-day; empty before 1602, where Windows' own calendar starts.
std::string DayText(const data::Time& date);

// The cell text of a booking: money with two decimals and grouped digits, the date as
// year-month-day (empty before 1602), the other columns as stored.
std::string BookingCellText(const Booking& booking, int column);
// Money blue above zero and red below; a label's colours from the labels by the label's ID
// (the text before its "#"), its background unless white; the later of two labels with one ID.
CellColours BookingCellColours(const Booking& booking, int column,
                               const data::List<ColorLabel>& labels);

// Whether a period takes no changes of bookings or bills: a note through `asker` says why (locked,
// unknown or no books; a whole year).
bool PeriodRefusesChanges(const Account* books, std::string_view periodID, Asker& asker);

// Runs the booking dialog on a booking: true when it ended with OK (the booking then holds what
// was entered), an error when it could not be built.
using BookingDialogRun = std::function<data::Result<bool>(Booking&)>;

// Which document entries of the context menu are shown.
struct BookingMenuState {
    bool bindDocument = false, viewDocument = false, editDocument = true;
    bool operator==(const BookingMenuState&) const = default;
};

class BookingsEditor {
  public:
    BookingsEditor(BookingTableModel& model, BookingDialogRun dialog);

    BookingTableModel& Model() const { return model_; }
    std::string Text(int row, int column) const;
    CellColours Colours(int row, int column) const;

    // The listed bookings as a table view numbers them: rows, the sort by a column's number and
    // the model's events.
    int RowCount() const { return model_.RowCount(); }
    bool ColumnSortable(int column) const { return column >= 0 && column < kBookingColumns; }
    void Sort(int column, data::SortOrder order) {
        model_.Sort(static_cast<BookingColumn>(column), order);
    }
    int SortedColumn() const { return static_cast<int>(model_.SortedColumn()); }
    data::SortOrder SortOrder() const { return model_.SortOrder(); }
    data::Subscription SubscribeRowsReset(std::function<void()> callback) {
        return model_.SubscribeRowsReset(std::move(callback));
    }
    data::Subscription SubscribeRowInserted(std::function<void(int)> callback) {
        return model_.SubscribeRowInserted(std::move(callback));
    }
    data::Subscription SubscribeRowChanged(std::function<void(int)> callback) {
        return model_.SubscribeRowChanged(std::move(callback));
    }
    data::Subscription SubscribeSorted(std::function<void()> callback) {
        return model_.SubscribeSorted(std::move(callback));
    }

    // Whether the listed period takes no changes: a note says why (locked, unknown or no books;
    // a whole year).
    bool IsLocked() const;

    // The commands on a row of the pane (-1: none current). A booking added, changed or deleted
    // has the periods holding it rebuilt (their counts and stored balances).
    void Edit(int row);
    // A new booking of the listed period on the current file (a full path, may be empty).
    void Insert(std::string_view currentFile);
    void Delete(int row);
    void Label(int row);
    void BindDocument(int row, std::string_view currentFile);
    // The full path to select for viewing or noting the current booking's document; none when
    // there is nothing to show, it is the current file already, or it lies outside the books.
    std::optional<std::string> DocumentToShow(std::string_view currentFile) const;
    BookingMenuState MenuState(std::string_view currentFile) const;

    // Makes the booking current; the balance follows it unless `keepBalance` (the folder tree
    // has the focus). The document of the booking that the pane should select, if any.
    std::optional<std::string> MakeCurrent(Booking* booking, bool keepBalance,
                                           std::string_view currentFile);

    // The current booking's comment for the comment box; "~" (the box does not apply) with none.
    std::string Comment() const;
    // The box's text, trimmed, as the current booking's comment.
    void SetComment(std::string_view text);

    // The balance the balance view shows: the listed bookings (made again whenever they are
    // listed again), or the running balance at the current booking; told each time it is made.
    // What it is of: the period ID, or for a running balance the period ID, the booking's day
    // (year-month-day), its ID and contact, joined by blanks.
    const Balance& ShownBalance() const { return balance_; }
    const std::string& ShownBalanceID() const { return balanceID_; }
    data::Subscription SubscribeBalance(std::function<void(const Balance&)> callback);

  private:
    Booking* At(int row) const { return model_.BookingAt(row); }
    void BalanceListed();

    BookingTableModel& model_;
    BookingDialogRun dialog_;
    Balance balance_;
    std::string balanceID_;
    data::PublisherT<const Balance&> balanceMade_;
    data::Subscription rowsReset_;
};

}  // namespace kestrel
