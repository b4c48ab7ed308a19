#pragma once
// The bookings that the bookings pane lists: those of the current books whose period begins with
// the model's period ID, in the order of the sorted column, and the current booking among them.
// Rows refer to the books' own records (never copies); the model keeps the books alive while it
// lists them and lists them again whenever other books, or none, become current. The table view
// shows the rows and follows the two events; the file table asks which files are booked.
// GUI thread only.

#include <memory>
#include <string>
#include <string_view>

#include "data/Event.h"
#include "data/Value.h"
#include "kestrel/books/core/Booking.h"

namespace kestrel {

class BooksRegistry;

class Account;

// The columns the bookings are listed by.
enum class BookingColumn {
    Type = 0,  // the booking's ID: a post or booking type
    Title,
    Contact,
    Money,
    Period,
    Date,
    Label,
    Document,
};

// Whether `a` comes before `b` when sorted by the column: the column's value in natural order
// ignoring case (Money as a number, Date not at all), then its bytes, then the order of bookings.
// Descending is the exact reverse.
bool BookingBefore(BookingColumn column, data::SortOrder order, const Booking& a, const Booking& b);

class BookingTableModel {
  public:
    // Follows the registry's current books from now on, listing what they hold now.
    explicit BookingTableModel(BooksRegistry& registry);
    BookingTableModel(const BookingTableModel&) = delete;
    BookingTableModel& operator=(const BookingTableModel&) = delete;

    // The period whose bookings are listed: a booking is listed when its period ID begins with
    // this text byte for byte; empty lists every booking. Setting it lists nothing again: the
    // next ResetRows (as the books are made current) does.
    const std::string& PeriodID() const { return periodID_; }
    void SetPeriodID(std::string periodID) { periodID_ = std::move(periodID); }
    // Nothing when the period is listed already; otherwise lists its bookings in the books' order
    // and tells the rows were reset.
    void SetPeriod(std::string_view periodID);

    // Lists the current books' bookings of the period again, sorted by the sort state, and tells
    // the rows were reset.
    void ResetRows();

    // The books listed (null when none are current) and their listed bookings.
    const std::shared_ptr<Account>& Books() const { return books_; }
    BooksRegistry& Registry() const { return registry_; }
    const Bookings& Rows() const { return rows_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    // The booking of a row; null outside the list.
    Booking* BookingAt(int row) const;
    // The row of a booking; -1 when it is not listed.
    int RowOf(const Booking* booking) const;

    // Sorts the listed bookings stably by the column and keeps that as the sort state; nothing
    // at all without books. The current booking's ID stays current: the first row with that ID
    // becomes the current booking. Then the sort is told.
    void Sort(BookingColumn column, data::SortOrder order);
    BookingColumn SortedColumn() const { return column_; }
    data::SortOrder SortOrder() const { return order_; }

    // A booking the books have just taken is listed last, whatever the sort; its row.
    int AppendRow(Booking* booking);
    // Tells the views that a listed booking's values changed.
    void TellRowChanged(int row);

    // Whether the file (a full path) lies below the books' folder and a listed booking has its
    // path relative to that folder, byte for byte, as its document.
    bool IsDocumentBooked(std::string_view fullPath) const;

    // The current booking, one the books hold, or null; none once other books are made current.
    Booking* CurrentBooking() const { return current_; }
    void SetCurrentBooking(Booking* booking);
    // The booking follows the current file: when the file lies below the books' folder and the
    // current booking does not have it as its document already, the first listed booking that
    // has becomes current (none when no listed booking has). Nothing while the selection is
    // being carried the other way (BusyLoading).
    void FollowDocument(std::string_view fullPath);
    // Set while a selection is carried between the current file and the current booking, so the
    // way back does not start again.
    bool BusyLoading() const { return busyLoading_; }
    void SetBusyLoading(bool busy) { busyLoading_ = busy; }

    // The rows were listed again.
    data::Subscription SubscribeRowsReset(std::function<void()> callback);
    // One row was appended (its index) or changed (its index).
    data::Subscription SubscribeRowInserted(std::function<void(int)> callback);
    data::Subscription SubscribeRowChanged(std::function<void(int)> callback);
    // The rows were sorted by another column or order.
    data::Subscription SubscribeSorted(std::function<void()> callback);
    // Another booking, or none, became current.
    // A label of the listed books changed: the rows stay, the view paints their colours again.
    data::Subscription SubscribeCellsChanged(std::function<void()> callback);
    data::Subscription SubscribeCurrentBooking(std::function<void(Booking*)> callback);

  private:
    void Filter();
    void SortRows();
    // The file's path relative to the books' folder when it lies below it; else empty.
    std::string DocumentOf(std::string_view fullPath) const;
    // The first listed booking with that document, or null.
    Booking* FirstBookingOf(std::string_view document) const;

    std::string periodID_;
    BooksRegistry& registry_;
    std::shared_ptr<Account> books_;
    Bookings rows_;
    BookingColumn column_ = BookingColumn::Type;
    data::SortOrder order_ = data::SortAscending;
    Booking* current_ = nullptr;
    bool busyLoading_ = false;
    data::PublisherT<> rowsReset_, sorted_;
    data::PublisherT<int> rowInserted_, rowChanged_;
    data::PublisherT<Booking*> currentChanged_;
    data::Subscription booksCurrent_;
    data::PublisherT<> cellsChanged_;
    data::Subscription labelsFollowed_;
};

}  // namespace kestrel
