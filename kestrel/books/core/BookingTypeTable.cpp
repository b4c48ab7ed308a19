/*
 * Serves the rows of the booking-type table and runs its commands on the current books' own list.
 * Cells and sorting read a record through one column lookup, so the shown text is also the sort
 * key. Edit and Insert hand a record to the dialog, then refresh the books' lookup before they
 * tell the table's subscribers.
 */
#include "kestrel/books/core/BookingTypeTable.h"

namespace kestrel {
namespace {

const std::string& BookingTypeValue(const BookingType& type, int column) {
    switch (column) {
        case 1:
            return type.Title;
        case 2:
            return type.Label;
        case 3:
            return type.ContactID;
        default:
            return type.ID;
    }
}

}  // namespace

BookingTypeTable::BookingTypeTable(BooksRegistry& registry, MasterDialogRun<BookingType> dialog)
    : BooksListTable(registry), dialog_(std::move(dialog)) {
    // Runs in this body so that virtual calls made from it reach this class's overrides.
    Start();
}

bool BookingTypeTable::Before(const BookingType& a, const BookingType& b) const {
    return MasterBefore(MasterCompare(BookingTypeValue(a, column_), BookingTypeValue(b, column_)),
                        order_);
}

std::string BookingTypeTable::Text(int row, int column) const {
    const BookingType* type = At(row);
    if (!type || column < 0 || column >= kBookingTypeColumns) return {};
    return BookingTypeValue(*type, column);
}

CellColours BookingTypeTable::Colours(int row, int column) const {
    const BookingType* type = At(row);
    if (!type || column != 2) return {};
    return LabelCellColours(type->Label, books_->Labels);
}

void BookingTypeTable::Edit(int row) {
    BookingType* type = At(row);
    if (!type) return;
    // The dialog writes straight into the listed record, so this copy is what a cancel restores.
    const BookingType kept = *type;
    const bool accepted = MasterDialogAccepted(dialog_(*type), "BookingTypeDialog");
    if (!accepted) *type = kept;
    books_->ReloadBookingTypes();
    RowChanged(row);
    if (accepted) Tell();
}

void BookingTypeTable::Insert() {
    if (!books_) return;
    BookingType type;
    // A dialog ended with OK but without an ID adds nothing.
    if (!MasterDialogAccepted(dialog_(type), "BookingTypeDialog") || type.ID.empty()) return;
    books_->BookingTypes.push_back(std::make_unique<BookingType>(std::move(type)));
    books_->ReloadBookingTypes();
    Appended(1);
    const int row = RowCount() - 1;
    RowInserted(row);
    MakeCurrent(row);
    Tell();
}

void BookingTypeTable::Delete(int row) {
    DeleteAsked(row, "Delete this BookingType: ");
}

void BookingTypeTable::Find(const Booking* booking) {
    if (!booking) return;
    for (int row = 0; row < RowCount(); ++row) {
        // A post's number matches no type, so the loop ends without a dialog.
        if (At(row)->ID == booking->ID) {
            MakeCurrent(row);
            Edit(row);
            return;
        }
    }
}

}  // namespace kestrel
