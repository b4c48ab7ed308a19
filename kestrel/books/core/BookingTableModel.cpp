/*
 * Keeps a filtered and sorted list of pointers to the current books' bookings, with one of them as
 * the current booking, and publishes an event for each kind of change. When the registry reports
 * other books, the current booking is dropped and ResetRows filters, sorts and publishes, in that
 * order. SetPeriod only filters and publishes, and AppendRow extends the list without either step.
 * The rows are raw pointers into the records of books_, so Filter replaces the books and the rows
 * together.
 */
#include "kestrel/books/core/BookingTableModel.h"

#include <algorithm>

#include "data/Strings.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/Period.h"
#include "kestrel/books/core/Registry.h"

namespace kestrel {
namespace {

// The column's text of a booking; Money and Date have none.
std::string_view ColumnText(BookingColumn column, const Booking& booking) {
    switch (column) {
        case BookingColumn::Type:
            return booking.ID;
        case BookingColumn::Title:
            return booking.Title;
        case BookingColumn::Contact:
            return booking.ContactID;
        case BookingColumn::Period:
            return booking.PeriodID;
        case BookingColumn::Label:
            return booking.Label;
        case BookingColumn::Document:
            return booking.Document;
        case BookingColumn::Money:
        case BookingColumn::Date:
            break;
    }
    return {};
}

// Ascending order by the column: its natural order, then its bytes, so that texts equal ignoring
// case still fall apart in a strict weak order; then the order of bookings.
bool AscendingBefore(BookingColumn column, const Booking& a, const Booking& b) {
    // Equal amounts fall through to the order of bookings below, as the Date column does at once.
    if (column == BookingColumn::Money) {
        if (a.Money != b.Money) return a.Money < b.Money;
    } else if (column != BookingColumn::Date) {
        const std::string_view x = ColumnText(column, a), y = ColumnText(column, b);
        // "Acme" and "acme" compare as 0 here, so the bytes decide: 'A' (65) is less than 'a'
        // (97), which puts "Acme" first.
        if (const int c = data::StringCompare(x, y, true); c != 0) return c < 0;
        if (x != y) return x < y;
    }
    return a.LessThan(b);
}

}  // namespace

bool BookingBefore(BookingColumn column, data::SortOrder order, const Booking& a,
                   const Booking& b) {
    // Descending swaps the arguments instead of negating the result: negation would put equal
    // bookings before each other, which std::stable_sort does not allow.
    return order == data::SortDescending ? AscendingBefore(column, b, a)
                                         : AscendingBefore(column, a, b);
}

BookingTableModel::BookingTableModel(BooksRegistry& registry) : registry_(registry) {
    booksCurrent_ = registry_.SubscribeCurrent([this](Account*) {
        // Comes before ResetRows, while books_ still holds the previous books, so subscribers hear
        // of the dropped booking before the rows are replaced.
        SetCurrentBooking(nullptr);
        ResetRows();
    });
    ResetRows();
}

void BookingTableModel::Filter() {
    books_ = registry_.Current();
    // Subscribes anew at each filtering so that the labels followed are those of the books just
    // taken; without books an empty subscription replaces the old one. A label change publishes
    // only cellsChanged_ and leaves the rows as they are.
    labelsFollowed_ =
        books_ ? books_->FollowPart(BooksPart::Labels, [this] { cellsChanged_.Publish(); })
               : data::Subscription{};
    rows_.clear();
    if (books_) {
        // Null entries are left out because sorting and searching dereference each row.
        for (const auto& booking : books_->Bookings) {
            if (booking && PeriodMatch(booking->PeriodID, periodID_))
                rows_.push_back(booking.get());
        }
    }
    // The current booking is one of the list, or none.
    if (current_ && RowOf(current_) < 0) SetCurrentBooking(nullptr);
}

void BookingTableModel::SetPeriod(std::string_view periodID) {
    // Compares with the stored text, not with what is listed: after SetPeriodID with the same text
    // this returns without listing anything.
    if (periodID == periodID_) return;
    periodID_ = std::string(periodID);
    // No SortRows follows, so the rows stand in the books' order while column_ and order_ keep
    // their values for the next ResetRows.
    Filter();
    rowsReset_.Publish();
}

void BookingTableModel::SortRows() {
    std::stable_sort(rows_.begin(), rows_.end(), [this](const Booking* a, const Booking* b) {
        return BookingBefore(column_, order_, *a, *b);
    });
}

void BookingTableModel::ResetRows() {
    Filter();
    SortRows();
    rowsReset_.Publish();
}

Booking* BookingTableModel::BookingAt(int row) const {
    // The range is checked before the cast, since a negative row would turn into a huge index.
    return row >= 0 && row < RowCount() ? rows_[static_cast<std::size_t>(row)] : nullptr;
}

int BookingTableModel::RowOf(const Booking* booking) const {
    // Compares addresses, so a copy with equal values is not found.
    const auto found = std::find(rows_.begin(), rows_.end(), booking);
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void BookingTableModel::Sort(BookingColumn column, data::SortOrder order) {
    if (!books_) return;
    column_ = column;
    order_ = order;
    const Booking* kept = current_;
    SortRows();
    if (kept) {
        // Several rows can share an ID, as it is a type: with two rows of ID 700 the one sorted
        // first becomes current, even if the other was current before.
        const auto first = std::find_if(rows_.begin(), rows_.end(),
                                        [&](const Booking* row) { return row->ID == kept->ID; });
        if (first != rows_.end()) SetCurrentBooking(*first);
    }
    sorted_.Publish();
}

int BookingTableModel::AppendRow(Booking* booking) {
    rows_.push_back(booking);
    // Taken after the push: with four rows before, the new one is row 4. Subscribers can therefore
    // already read the row they are told about.
    const int row = RowCount() - 1;
    rowInserted_.Publish(row);
    return row;
}

void BookingTableModel::TellRowChanged(int row) {
    // A row outside the list is ignored, so the -1 of RowOf can be passed on unchecked.
    if (row >= 0 && row < RowCount()) rowChanged_.Publish(row);
}

std::string BookingTableModel::DocumentOf(std::string_view fullPath) const {
    if (!books_) return {};
    auto [relative, inside] = books_->RelativeFileName(fullPath);
    // The books' folder itself is no document, whatever bookings without one there are.
    return inside ? std::move(relative) : std::string();
}

Booking* BookingTableModel::FirstBookingOf(std::string_view document) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Booking* booking) {
        return booking->Document == document;
    });
    return found == rows_.end() ? nullptr : *found;
}

bool BookingTableModel::IsDocumentBooked(std::string_view fullPath) const {
    const std::string document = DocumentOf(fullPath);
    // The empty text is ruled out first, because it would match a listed booking that has no
    // document.
    return !document.empty() && FirstBookingOf(document);
}

void BookingTableModel::SetCurrentBooking(Booking* booking) {
    if (booking == current_) return;
    // Set before publishing, so a subscriber that asks for the current booking gets the new one.
    current_ = booking;
    currentChanged_.Publish(booking);
}

void BookingTableModel::FollowDocument(std::string_view fullPath) {
    if (busyLoading_) return;
    const std::string document = DocumentOf(fullPath);
    if (document.empty() || (current_ && current_->Document == document)) return;
    // Subscribers run inside SetCurrentBooking; one that selects the file in turn and so calls
    // FollowDocument again returns at the first test.
    busyLoading_ = true;
    SetCurrentBooking(FirstBookingOf(document));
    busyLoading_ = false;
}

data::Subscription BookingTableModel::SubscribeCellsChanged(std::function<void()> callback) {
    return cellsChanged_.Event().Subscribe(std::move(callback));
}

data::Subscription BookingTableModel::SubscribeRowsReset(std::function<void()> callback) {
    return rowsReset_.Event().Subscribe(std::move(callback));
}

data::Subscription BookingTableModel::SubscribeRowInserted(std::function<void(int)> callback) {
    return rowInserted_.Event().Subscribe(std::move(callback));
}

data::Subscription BookingTableModel::SubscribeRowChanged(std::function<void(int)> callback) {
    return rowChanged_.Event().Subscribe(std::move(callback));
}

data::Subscription BookingTableModel::SubscribeSorted(std::function<void()> callback) {
    return sorted_.Event().Subscribe(std::move(callback));
}

data::Subscription BookingTableModel::SubscribeCurrentBooking(
    std::function<void(Booking*)> callback) {
    return currentChanged_.Event().Subscribe(std::move(callback));
}

}  // namespace kestrel
