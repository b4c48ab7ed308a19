/*
 * Carries out the bookings tab's commands on the rows of a table model: editing, inserting,
 * deleting, labelling and binding documents, with the balance shown beside them. Commands that
 * change what is booked first ask whether the period may be changed, then work on the books and
 * tell the model. The balance covers the listed rows until a booking is made current, when it is
 * made for that booking; either way it is stored with an ID and published to subscribers. Other
 * methods only answer what to show, such as a cell, a menu state or a document path.
 */
#include "kestrel/books/core/BookingsEditor.h"

#include <cstdio>
#include <utility>

#include "data/Format.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksDocument.h"
#include "kestrel/books/core/MasterData.h"
#include "kestrel/books/core/MasterRows.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {
namespace {

// The earliest year a table shows a date of: Windows' own calendar starts in 1601.
constexpr int kFirstShownYear = 1602;

}  // namespace

// A date before 1602 gives an empty cell, which also keeps a time that was never set from showing
// as a day.
std::string DayText(const data::Time& date) {
    const data::CivilTime day = date.Civil();
    if (day.year < kFirstShownYear) return {};
    char text[40];  // room for any int in each field
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

std::string BookingCellText(const Booking& booking, int column) {
    switch (column) {
        case 0:
            return booking.ID;
        case 1:
            return booking.Title;
        case 2:
            return booking.ContactID;
        case 3:
            return data::FormatFloatGrouped(booking.Money, 2);
        case 4:
            return booking.PeriodID;
        case 5:
            return DayText(booking.Date);
        case 6:
            return booking.Label;
        case 7:
            return booking.Document;
        case kBookingBankColumn:
            return booking.Bank;
        default:
            return {};
    }
}

// An amount of exactly zero matches neither test and keeps the default colours.
CellColours BookingCellColours(const Booking& booking, int column,
                               const data::List<ColorLabel>& labels) {
    CellColours colours;
    if (column == 3) {
        if (booking.Money > 0) colours.text = kBookingBlue;
        if (booking.Money < 0) colours.text = kBookingRed;
    } else if (column == 6) {
        colours = LabelCellColours(booking.Label, labels);
    }
    return colours;
}

BookingsEditor::BookingsEditor(BookingTableModel& model, BookingDialogRun dialog)
    : model_(model), dialog_(std::move(dialog)) {
    // Other books, another period, a deletion: the balance of what is listed now.
    rowsReset_ = model_.SubscribeRowsReset([this] { BalanceListed(); });
    // The subscription reports later resets; rows already listed need this first balance.
    BalanceListed();
}

std::string BookingsEditor::Text(int row, int column) const {
    const Booking* booking = At(row);
    return booking ? BookingCellText(*booking, column) : std::string();
}

CellColours BookingsEditor::Colours(int row, int column) const {
    const Booking* booking = At(row);
    if (!booking || !model_.Books()) return {};
    return BookingCellColours(*booking, column, model_.Books()->Labels);
}

// Gives at most one warning, the lock first. Having no books counts as locked, so a caller that
// gets false may rely on books being there. The read-only test looks at the ID alone and refuses a
// period that is a whole year.
bool PeriodRefusesChanges(const Account* books, std::string_view periodID, Asker& asker) {
    const std::string id(periodID);
    if (!books || books->PeriodIsLocked(id)) {
        asker.Note("Period [" + id + "] is locked");
        return true;
    }
    if (Account::PeriodIsReadOnly(id)) {
        asker.Note("Period [" + id + "] is read only (book on quarter or month, not on year)");
        return true;
    }
    return false;
}

// Not a silent query: a refusal shows its note, so a command should ask once.
bool BookingsEditor::IsLocked() const {
    return PeriodRefusesChanges(model_.Books().get(), model_.PeriodID(),
                                model_.Registry().Questions());
}

void BookingsEditor::BalanceListed() {
    Bookings listed = model_.Rows();
    balance_ = BalanceBookings(model_.Books().get(), listed);
    // Both the balance and its ID are set before publishing, so a subscriber that reads them back
    // finds a matching pair.
    balanceID_ = model_.PeriodID();
    balanceMade_.Publish(balance_);
}

void BookingsEditor::Edit(int row) {
    if (IsLocked()) return;
    Booking* booking = At(row);
    if (!booking) return;
    // The dialog works on a copy, so a cancel or an error leaves the listed booking as it was.
    Booking edited = *booking;
    const data::Result<bool> accepted = dialog_(edited);
    // Two different outcomes: no result means the dialog failed and is logged, while a result of
    // false is an ordinary cancel.
    if (!accepted) {
        data::Log("BookingDialog", "ERROR", accepted.error().Text());
        return;
    }
    if (!*accepted) return;
    // The dialog may move the booking to another period. Moving it from "2024 Q1 Feb" to "2024 Q1
    // Mar" changes both, so both are reported below.
    const std::string before = booking->PeriodID;
    *booking = std::move(edited);
    model_.TellRowChanged(row);
    BalanceListed();
    if (const std::shared_ptr<Account> books = model_.Books())
        books->BookingsChanged({before, booking->PeriodID});
}

// The lock test has already refused when there are no books, so they are used here without a
// check. The stored booking is what gets listed and made current, since the local one has been
// moved from.
void BookingsEditor::Insert(std::string_view currentFile) {
    if (IsLocked()) return;
    const std::shared_ptr<Account> books = model_.Books();
    Booking booking = books->NewBooking(model_.PeriodID(), currentFile);
    const data::Result<bool> accepted = dialog_(booking);
    if (!accepted) {
        data::Log("BookingDialog", "ERROR", accepted.error().Text());
        return;
    }
    // A booking on nothing is dropped; its number stays used.
    if (!*accepted || booking.ID.empty()) return;
    Booking* added = books->AddBooking(std::move(booking));
    model_.AppendRow(added);
    model_.SetCurrentBooking(added);
    BalanceListed();
    // The period is read from the stored booking, as the dialog may have chosen another than the
    // listed one.
    books->BookingsChanged({added->PeriodID});
}

void BookingsEditor::Delete(int row) {
    if (IsLocked()) return;
    Booking* booking = At(row);
    if (!booking) return;
    // Not locked: there are books.
    const std::shared_ptr<Account> books = model_.Books();
    if (!books->Questions().Confirm("Delete this booking: " + booking->ContactID)) return;
    // Copied now, because the booking is gone after the next line.
    const std::string period = booking->PeriodID;
    books->DeleteBooking(booking);
    books->MarkChanged();
    books->BookingsChanged({period});
    // Listing the rows again balances them.
    model_.ResetRows();
    // The same row number now holds the booking that followed. After deleting the last row there
    // is none, and no new one is picked.
    if (Booking* next = At(row)) model_.SetCurrentBooking(next);
}

void BookingsEditor::Label(int row) {
    Booking* booking = At(row);
    if (!booking || !model_.Books()) return;
    // AskLabel writes into the booking itself; comparing with the old label tells whether anything
    // changed.
    const std::string before = booking->Label;
    AskLabel(model_.Books()->Questions(),
             data::JoinWords({"LABEL", "booking", booking->ID, booking->ContactID}),
             model_.Books()->Labels, booking->Label);
    if (booking->Label == before) return;
    model_.Books()->MarkChanged();
    model_.TellRowChanged(row);
}

void BookingsEditor::BindDocument(int row, std::string_view currentFile) {
    if (IsLocked()) return;
    Booking* booking = At(row);
    const std::shared_ptr<Account> books = model_.Books();
    if (!booking || !books || currentFile.empty()) return;
    const auto [document, inside] = books->RelativeFileName(currentFile);
    // The books' own directory counts as inside but has an empty relative name, so both tests are
    // needed.
    if (!inside || document.empty()) return;
    // Replacing a different document needs a yes; a first document, or the same one again, is
    // bound without asking.
    if (!data::IsBlank(booking->Document) && booking->Document != document &&
        !books->Questions().Confirm("Replace bound document [" + booking->Document + "] with [" +
                                    document + "]")) {
        return;
    }
    booking->Document = document;
    books->MarkChanged();
    model_.TellRowChanged(row);
}

// Gives no path when there is nothing new to show: no current booking, no document, or one that is
// already the current file.
std::optional<std::string> BookingsEditor::DocumentToShow(std::string_view currentFile) const {
    const Booking* booking = model_.CurrentBooking();
    const Account* books = model_.Books().get();
    if (!booking || !books || data::IsBlank(booking->Document)) return std::nullopt;
    std::optional<std::string> path = UsableDocument(*books, booking->Document);
    if (path && *path == currentFile) return std::nullopt;
    return path;
}

BookingMenuState BookingsEditor::MenuState(std::string_view currentFile) const {
    const Booking* booking = model_.CurrentBooking();
    const Account* books = model_.Books().get();
    BookingMenuState state;
    if (!booking || !books) return state;
    // Binding and viewing exclude each other: a booking without a document offers the first, one
    // with a document may offer the second.
    state.bindDocument = data::IsBlank(booking->Document);
    if (!state.bindDocument) {
        // A document outside the books stays offered: viewing it says why it is not shown.
        const auto path = DocumentInsideBooks(books->DirPath(), booking->Document);
        state.viewDocument = currentFile.empty() || !path || *path != currentFile;
    }
    return state;
}

// Returns the document to show, if it is not already the current file. With `keepBalance` the
// published balance stays as it is and only the selection and the document are dealt with.
std::optional<std::string> BookingsEditor::MakeCurrent(Booking* booking, bool keepBalance,
                                                       std::string_view currentFile) {
    model_.SetCurrentBooking(booking);
    const std::shared_ptr<Account> books = model_.Books();
    if (!booking || !books) return std::nullopt;
    if (!keepBalance) {
        Bookings listed = model_.Rows();
        balance_ = BalanceBooking(books.get(), model_.PeriodID(), listed, booking);
        balanceID_ = model_.PeriodID();
        // A listed booking adds its day, ID and contact to the period, as in "2024 Q1 Mar
        // 2024-03-01 700 DELTA", skipping empty parts. One that is not listed leaves the period
        // alone as the ID.
        if (model_.RowOf(booking) >= 0) {
            for (const std::string& part :
                 {DayText(booking->Date), booking->ID, booking->ContactID}) {
                if (!part.empty()) balanceID_ += " " + part;
            }
        }
        balanceMade_.Publish(balance_);
    }
    if (data::IsBlank(booking->Document)) return std::nullopt;
    std::optional<std::string> path = UsableDocument(*books, booking->Document);
    if (path && *path == currentFile) return std::nullopt;
    return path;
}

// "~" stands for having no current booking, which an empty comment could not tell apart.
std::string BookingsEditor::Comment() const {
    const Booking* booking = model_.CurrentBooking();
    return booking ? booking->Comment : std::string("~");
}

// Stores the text without surrounding blanks and marks the books even when the result is the same.
void BookingsEditor::SetComment(std::string_view text) {
    Booking* booking = model_.CurrentBooking();
    if (!booking || !model_.Books()) return;
    booking->Comment = std::string(data::TrimSpace(text));
    model_.Books()->MarkChanged();
}

data::Subscription BookingsEditor::SubscribeBalance(std::function<void(const Balance&)> callback) {
    return balanceMade_.Event().Subscribe(std::move(callback));
}

}  // namespace kestrel
