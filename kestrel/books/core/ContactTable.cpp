/*
 * Shows the current books' contacts as rows of text and colours, sorts them, and carries out the
 * commands on them. Cells are read through At at the moment they are asked for, so the table keeps
 * no texts of its own. Edit and Add both pass a contact that is not in the books to the dialog and
 * store it only when accepted. The storing runs inside Telling, after which the table reports its
 * own row change.
 */
#include "kestrel/books/core/ContactTable.h"

#include <algorithm>

#include "kestrel/books/core/ContactEditor.h"

namespace kestrel {
namespace {

const std::string& FirstBankNumber(const Contact& contact) {
    // Static, because the function returns a reference and CompareContactTexts takes the address
    // of the result.
    static const std::string none;
    return contact.Banks.empty() ? none : contact.Banks.Items().front().Number;
}

// The texts a column compares, most significant first, the IDs last: the first pair that is not
// the same bytes decides, in natural order ignoring case (so it may still compare equal).
int CompareContactTexts(
    std::initializer_list<std::pair<const std::string*, const std::string*>> values) {
    for (const auto& [a, b] : values) {
        // "GENT" against "Gent" ends here with 0; the streets and IDs after them are not
        // consulted.
        if (*a != *b) return MasterCompare(*a, *b);
    }
    return 0;
}

int CompareContacts(int column, const Contact& a, const Contact& b) {
    const std::pair<const std::string*, const std::string*> ids{&a.ID, &b.ID};
    switch (column) {
        case 1:
            return CompareContactTexts({{&a.Title, &b.Title}, ids});
        case 2:
            return CompareContactTexts({{&a.Street, &b.Street}, ids});
        case 3:
            return CompareContactTexts({{&a.City, &b.City}, {&a.Street, &b.Street}, ids});
        case 4:
            if (a.Banks.empty() || b.Banks.empty()) return CompareContactTexts({ids});
            return CompareContactTexts({{&FirstBankNumber(a), &FirstBankNumber(b)}, ids});
        case 5:
            return CompareContactTexts({{&a.Phone, &b.Phone}, ids});
        case 6:
            return CompareContactTexts({{&a.Email, &b.Email}, ids});
        case 7:
            // With `a` used on 2 May and `b` on 15 June this gives 0 - 1 = -1, so `a` goes first
            // ascending.
            if (a.Lastused != b.Lastused)
                return (b.Lastused < a.Lastused) - (a.Lastused < b.Lastused);
            return CompareContactTexts({ids});
        case 8:
            return CompareContactTexts({{&a.BookingTypeID, &b.BookingTypeID}, ids});
        case 9:
            return CompareContactTexts({{&a.Label, &b.Label}, ids});
        default:
            return CompareContactTexts({ids});
    }
}

}  // namespace

bool ContactBefore(int column, data::SortOrder order, const Contact& a, const Contact& b) {
    return MasterBefore(CompareContacts(column, a, b), order);
}

ContactTable::ContactTable(BooksRegistry& registry, MasterDialogRun<Contact> dialog)
    : BooksListTable(registry), dialog_(std::move(dialog)) {
    // Called from this class's constructor body, where overrides such as List already take part in
    // virtual calls; in the base's constructor they would not.
    Start();
}

std::string ContactTable::Text(int row, int column) const {
    const Contact* contact = At(row);
    // A row past the end gives an empty text.
    if (!contact) return {};
    switch (column) {
        case 0:
            return contact->ID;
        case 1:
            return contact->Title;
        case 2:
            return contact->Street;
        case 3:
            return contact->City;
        case 4:
            return FirstBankNumber(*contact);
        case 5:
            return contact->Phone;
        case 6:
            return contact->Email;
        case 7:
            return DayText(contact->Lastused);
        case 8: {
            // An unknown type "XX" shows as "XX?", and a contact without a type as "?".
            const BookingType* type = books_->BookingTypeByID(contact->BookingTypeID);
            return type ? type->Title : contact->BookingTypeID + "?";
        }
        case 9:
            return contact->Label;
        default:
            return {};
    }
}

CellColours ContactTable::Colours(int row, int column) const {
    const Contact* contact = At(row);
    if (!contact || column != 9) return {};
    return LabelCellColours(contact->Label, books_->Labels);
}

void ContactTable::Edit(int row) {
    Contact* contact = At(row);
    if (!contact) return;
    Contact edited = *contact;
    if (!MasterDialogAccepted(dialog_(edited), "ContactDialog")) return;
    *contact = std::move(edited);
    // ContactStored tells the other screens.
    Telling([this, contact] { ContactStored(*books_, *contact); });
    RowChanged(row);
}

bool ContactTable::Add(Contact contact) {
    // The contact is this method's own value, so a cancelled dialog leaves nothing behind in the
    // books.
    if (!MasterDialogAccepted(dialog_(contact), "ContactDialog")) return false;
    // AddContact tells the other screens; this one shows the new last row itself.
    Telling([this, &contact] { (void)AddContact(*books_, std::move(contact)); });
    // The contact is by now the last in the books' list, so RowCount() - 1 names its row. The row
    // is announced before it is made current.
    Appended(1);
    RowInserted(RowCount() - 1);
    MakeCurrent(RowCount() - 1);
    return true;
}

void ContactTable::Insert() {
    if (!books_) return;
    Contact contact;
    // Set before the dialog opens, so the user sees the day and can change it.
    contact.Lastused = data::Now();
    (void)Add(std::move(contact));
}

bool ContactTable::InsertFromBooking(const Booking& booking) {
    if (!books_) return false;
    return Add(ContactFromBooking(booking, data::Now()));
}

void ContactTable::Delete(int row) {
    DeleteAsked(row, "Delete this contact: ");
}

}  // namespace kestrel
