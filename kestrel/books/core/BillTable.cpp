/*
 * Keeps the rows of a table of either the debit or the credit bills of the current books, limited
 * to one period. Filter collects the rows as plain pointers to bills that the books own, so they
 * are rebuilt when other books become current or a bill is deleted. Texts, colours and sort order
 * are worked out from the bill and its linked bookings on demand. Changes first ask whether the
 * period is locked, then go through the dialog or a question, and end by publishing an event with
 * which the view follows.
 */
#include "kestrel/books/core/BillTable.h"

#include <algorithm>
#include <chrono>

#include "data/Format.h"
#include "data/Log.h"
#include "data/Strings.h"
#include "data/Time.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksDocument.h"
#include "kestrel/books/core/Period.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {
namespace {

// The column of the bookings table that holds the label.
constexpr int kBookingLabelColumn = 6;

std::string DayOrDash(const data::Time& date) {
    if (date.IsZero()) return "-";
    const std::string text = DayText(date);
    return text.empty() ? "-" : text;
}

// A document of nothing but spaces counts as missing; any other text is returned untrimmed.
std::string DocumentOrDash(const Booking* booking) {
    if (!booking || data::TrimSpace(booking->Document).empty()) return "-";
    return booking->Document;
}

// -1, 0 or 1: natural order ignoring case for texts, value order for the rest. The texts take
// the records' own type: a view would lose to the template, which compares bytes.
int Compare(const std::string& a, const std::string& b) {
    const int c = data::StringCompare(a, b, true);
    return (c > 0) - (c < 0);
}
template <class T>
int Compare(const T& a, const T& b) {
    // Needs no more than operator< of the type, so it serves amounts and times alike.
    return (b < a) - (a < b);
}

// The column's values of two bills that both have an invoice booking.
int CompareByColumn(int column, const Bill& a, const Bill& b) {
    // Both invoices must exist, and for columns 8 and 9 both payments too; BillBefore sorts out
    // the missing ones before it calls this.
    const Booking &x = *a.invoice, &y = *b.invoice;
    switch (column) {
        case 0:
            return Compare(x.PeriodID, y.PeriodID);
        case 1:
            return Compare(x.ContactID, y.ContactID);
        case 2:
            return Compare(x.Money, y.Money);
        case 3:
            return Compare(a.Billed, b.Billed);
        case 4:
            return Compare(a.Due, b.Due);
        case 5:
            return Compare(a.Done, b.Done);
        case 6:
            return Compare(x.Title, y.Title);
        case 7:
            return Compare(x.Document, y.Document);
        case 8:
            return Compare(a.payment->Title, b.payment->Title);
        case 9:
            return Compare(a.payment->Document, b.payment->Document);
        default:
            return 0;
    }
}

// Whether the dialog ended with OK; one that could not be built is logged.
bool Accepted(const data::Result<bool>& ended) {
    if (!ended) {
        data::Log("BillDialog", "ERROR", ended.error().Text());
        return false;
    }
    return *ended;
}

const Booking* LinkedBooking(const Bill& bill, BillLink link) {
    return link == BillLink::Invoice ? bill.invoice : bill.payment;
}

}  // namespace

bool BillBefore(int column, data::SortOrder order, const Bill& a, const Bill& b) {
    const bool descending = order == data::SortDescending;
    // Without invoice booking first, in either order; two such bills are equal.
    if (!a.invoice || !b.invoice) return !a.invoice && b.invoice;
    // Payment columns put bills without a payment first in either direction. When both lack one,
    // the titles below decide.
    if (column == 8 || column == 9) {
        if (!a.payment || !b.payment) {
            if (a.payment || b.payment) return !a.payment;
        } else if (const int c = CompareByColumn(column, a, b); c != 0) {
            return descending ? c > 0 : c < 0;
        }
    } else if (const int c = CompareByColumn(column, a, b); c != 0) {
        return descending ? c > 0 : c < 0;
    }
    // Equal values fall back on the invoice title, in the same direction. Equal titles give false
    // both ways, so the stable sort leaves such rows in their earlier order.
    const int titles = Compare(a.invoice->Title, b.invoice->Title);
    return descending ? titles > 0 : titles < 0;
}

BillTable::BillTable(BooksRegistry& registry, bool debit, BillDialogRun dialog)
    : registry_(registry), debit_(debit), dialog_(std::move(dialog)) {
    // Rows hold the books' own bills: other books, or none, are listed afresh.
    booksCurrent_ = registry_.SubscribeCurrent([this](Account*) { ResetRows(); });
    // The first fill needs no event and keeps the order of the books.
    Filter();
}

// Rebuilds the rows from the current books and drops the selection, whose pointer may belong to
// the former books. It neither sorts nor publishes: that is left to the callers.
void BillTable::Filter() {
    selected_ = nullptr;
    current_ = -1;
    books_ = registry_.Current();
    // Assigning replaces the subscription to the former books, and without books leaves an empty
    // one.
    labelsFollowed_ =
        books_ ? books_->FollowPart(BooksPart::Labels, [this] { cellsChanged_.Publish(); })
               : data::Subscription{};
    // Cleared before the return below, so that without books no row is left. A row therefore
    // implies that books_ is set, which Colours relies on.
    rows_.clear();
    if (!books_) return;
    Bills all;
    for (const auto& bill : debit_ ? books_->Debit : books_->Credit) {
        if (bill) all.push_back(bill.get());
    }
    rows_ = FilterBills(all, [this](const Booking* booking) {
        return booking && PeriodMatch(booking->PeriodID, periodID_);
    });
}

void BillTable::SetPeriod(std::string_view periodID) {
    // The same period again changes nothing, so the selection survives.
    if (periodID == periodID_) return;
    periodID_ = std::string(periodID);
    Filter();
    rowsReset_.Publish();
}

// Sorts by the last chosen column before publishing, so listeners read the rows in their final
// order.
void BillTable::ResetRows() {
    Filter();
    std::stable_sort(rows_.begin(), rows_.end(), [this](const Bill* a, const Bill* b) {
        return BillBefore(column_, order_, *a, *b);
    });
    rowsReset_.Publish();
}

// Null for a row out of range, including the -1 that stands for no current row; the other methods
// use this as their row check.
Bill* BillTable::BillAt(int row) const {
    return row >= 0 && row < RowCount() ? rows_[static_cast<std::size_t>(row)] : nullptr;
}

std::string BillTable::Text(int row, int column) const {
    const Bill* bill = BillAt(row);
    if (!bill) return {};
    const Booking* invoice = bill->invoice;
    const Booking* payment = bill->payment;
    switch (column) {
        case 0:
            return invoice ? invoice->PeriodID : "-";
        case 1:
            return invoice ? invoice->ContactID : "-";
        case 2:
            // Without an invoice the amount is shown as a formatted 0, unlike the dash of the text
            // columns.
            return data::FormatFloatGrouped(invoice ? invoice->Money : 0, 2);
        case 3:
            return DayOrDash(bill->Billed);
        case 4:
            return DayOrDash(bill->Due);
        case 5:
            return DayOrDash(bill->Done);
        case 6:
            return invoice ? invoice->Title : "-";
        case 7:
            return DocumentOrDash(invoice);
        case 8:
            return payment ? payment->Title : "-";
        case 9:
            return DocumentOrDash(payment);
        default:
            return {};
    }
}

CellColours BillTable::Colours(int row, int column) const {
    const Bill* bill = BillAt(row);
    if (!bill) return {};
    switch (column) {
        case 0:
            // The period is red as long as the bill is open.
            return bill->IsDone() ? CellColours{} : CellColours{.text = kBookingRed};
        case 2: {
            if (!bill->invoice) return {};
            return BookingCellColours(*bill->invoice, 3, books_->Labels);
        }
        case 3:
        case 4:
        case 5: {
            if (bill->IsDone() || bill->Due.IsZero()) return {};
            // For an open bill due on 10 June at midnight, the dates are blue on 2 June, purple
            // from just after midnight on 3 June, and red once 10 June has begun.
            const data::Time now = data::Now();
            if (bill->Due < now) return {.text = kBookingRed};
            if (bill->Due.AddDate(0, 0, -7) < now) return {.text = kBillPurple};
            return {.text = kBookingBlue};
        }
        case 6:
        case 7:
        case 8:
        case 9: {
            // Columns 6 and 7 belong to the invoice, 8 and 9 to the payment; all four take the
            // colours of the label column of that booking.
            const Booking* booking =
                LinkedBooking(*bill, column < 8 ? BillLink::Invoice : BillLink::Payment);
            if (!booking) return {};
            return BookingCellColours(*booking, kBookingLabelColumn, books_->Labels);
        }
        default:
            return {};
    }
}

// Unlike Select alone, this also tells listeners, and does so even when the row was already
// current.
void BillTable::MakeCurrent(int row) {
    Select(row);
    current_ = row;
    currentRow_.Publish(row);
}

void BillTable::Sort(int column, data::SortOrder order) {
    if (!books_) return;
    // Taken before sorting, because current_ is a row number and another bill may stand there
    // afterwards.
    const Bill* kept = BillAt(current_);
    column_ = column;
    order_ = order;
    std::stable_sort(rows_.begin(), rows_.end(), [this](const Bill* a, const Bill* b) {
        return BillBefore(column_, order_, *a, *b);
    });
    if (kept) {
        const BookingSeq invoice = kept->Invoice;
        const auto found = std::find_if(rows_.begin(), rows_.end(), [invoice](const Bill* bill) {
            return bill->Invoice == invoice;
        });
        if (found != rows_.end()) MakeCurrent(static_cast<int>(found - rows_.begin()));
    }
    // Published last, after the current row has moved along with its bill.
    sorted_.Publish();
}

bool BillTable::IsLocked() const {
    // The period asked about is the one the table is limited to, not that of a single bill.
    return PeriodRefusesChanges(registry_.Current().get(), periodID_, registry_.Questions());
}

void BillTable::Select(int row) {
    current_ = row;
    // A row without a bill leaves the last selected one in place, so Link and DocumentToShow go on
    // working with it.
    if (Bill* bill = BillAt(row)) selected_ = bill;
}

void BillTable::Edit(int row) {
    if (IsLocked()) return;
    Bill* bill = BillAt(row);
    if (!bill) return;
    // The dialog works on a copy, so cancelling leaves the bill as it was. On OK the copy is moved
    // into the same object, which keeps the pointers in rows_ and selected_ good.
    Bill edited = *bill;
    if (!Accepted(dialog_(edited))) return;
    *bill = std::move(edited);
    rowChanged_.Publish(row);
}

void BillTable::Insert(Booking* booking) {
    if (IsLocked()) return;
    if (!booking) {
        registry_.Questions().Note("!First select invoice booking");
        return;
    }
    // A booking that is already in a bill is not refused: the user is told where it is used and
    // may go on.
    if (const Account::BillOfBooking used = books_->BillOf(booking); used.bill) {
        const std::string question =
            "Booking (" + data::JoinWords({booking->ID, booking->ContactID}) +
            ") is already used in another " + (used.debit ? "debit" : "credit") + " bill as " +
            (used.invoice ? "invoice" : "payment") + ".\nProceed";
        if (!registry_.Questions().Confirm(question)) return;
    }
    // The bill stays a local until OK, so a cancelled dialog adds nothing to the books.
    Bill bill = books_->NewBill(booking, nullptr);
    if (!Accepted(dialog_(bill))) return;
    auto& list = debit_ ? books_->Debit : books_->Credit;
    // Each bill has its own allocation, so growing the list does not move the bills that rows_
    // points to.
    list.push_back(std::make_unique<Bill>(std::move(bill)));
    // The new row goes to the end whatever the sort order; the next sort or reset puts it in its
    // place.
    rows_.push_back(list.back().get());
    const int row = RowCount() - 1;
    // Listeners learn of the row before it becomes current.
    rowInserted_.Publish(row);
    MakeCurrent(row);
}

void BillTable::Delete(int row) {
    if (IsLocked()) return;
    Bill* bill = BillAt(row);
    if (!bill || !registry_.Questions().Confirm("Delete this bill: " + bill->String())) return;
    books_->DeleteBill(bill);
    books_->MarkChanged();
    // Runs straight after the deletion because rows_ and selected_ may still point to the deleted
    // bill.
    ResetRows();
    // The same row number now holds the bill that followed. After deleting the last row, say row 4
    // of 0 to 4, there is none and nothing becomes current.
    if (BillAt(row)) MakeCurrent(row);
}

// Fills an empty link of the selected bill and never replaces one that is set. The pointer and the
// sequence number are set together, as the texts follow the pointer while Sort looks for the
// number.
void BillTable::Link(BillLink link, Booking* booking) {
    Bill* bill = selected_;
    if (!bill || !booking || LinkedBooking(*bill, link)) return;
    const bool invoice = link == BillLink::Invoice;
    if (!registry_.Questions().Confirm(std::string("Use current booking as ") +
                                       (invoice ? "invoice" : "payment") + " booking")) {
        return;
    }
    (invoice ? bill->invoice : bill->payment) = booking;
    (invoice ? bill->Invoice : bill->Payment) = booking->Seq;
    books_->MarkChanged();
    // The selection is kept as a bill, so its row number has to be looked up for the event.
    const auto at = std::find(rows_.begin(), rows_.end(), bill);
    if (at != rows_.end()) rowChanged_.Publish(static_cast<int>(at - rows_.begin()));
}

// Nothing without a selected bill or without a booking behind the link; otherwise UsableDocument
// decides.
std::optional<std::string> BillTable::DocumentToShow(BillLink link) const {
    const Booking* booking = selected_ ? LinkedBooking(*selected_, link) : nullptr;
    if (!booking || !books_) return std::nullopt;
    return UsableDocument(*books_, booking->Document);
}

// Fires when the labels of the books change: the rows stay the same and just their colours may
// differ.
data::Subscription BillTable::SubscribeCellsChanged(std::function<void()> callback) {
    return cellsChanged_.Event().Subscribe(std::move(callback));
}

// Row numbers from before this event no longer hold, and no bill is selected when it fires.
data::Subscription BillTable::SubscribeRowsReset(std::function<void()> callback) {
    return rowsReset_.Event().Subscribe(std::move(callback));
}
// The number passed is that of the last row, where Insert puts new bills.
data::Subscription BillTable::SubscribeRowInserted(std::function<void(int)> callback) {
    return rowInserted_.Event().Subscribe(std::move(callback));
}
data::Subscription BillTable::SubscribeRowChanged(std::function<void(int)> callback) {
    return rowChanged_.Event().Subscribe(std::move(callback));
}
data::Subscription BillTable::SubscribeSorted(std::function<void()> callback) {
    return sorted_.Event().Subscribe(std::move(callback));
}
// Fires from MakeCurrent; a plain Select stays silent.
data::Subscription BillTable::SubscribeCurrentRow(std::function<void(int)> callback) {
    return currentRow_.Event().Subscribe(std::move(callback));
}

}  // namespace kestrel
