/*
 * Moves a contact's bank rows from the dialog's working copy into the contact, and new or edited
 * contacts into the books. Accept runs BankValidate first and the submit callback only once that
 * has passed. AddContact ends in ContactStored, so additions and edits refresh the books alike.
 */
#include "kestrel/books/core/ContactEditor.h"

#include <memory>
#include <utility>

#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/Booking.h"

namespace kestrel {

bool IsBlankBank(const Bank& row) {
    return row.ID.empty() && row.Title.empty() && row.Number.empty();
}

bool BankValidate(Contact& contact, std::vector<Bank>& rows, Asker& asker) {
    // Collected apart, so a refusal at a later row leaves contact.Banks as it was.
    std::vector<Bank> kept;
    for (Bank& row : rows) {
        if (IsBlankBank(row)) break;
        if (!row.ValidateAndFormatBankAccount(&asker)) return false;
        kept.push_back(row);
    }
    contact.Banks = data::List<Bank>(std::move(kept));
    return true;
}

Contact ContactFromBooking(const Booking& booking, const data::Time& now) {
    Contact contact;
    contact.ID = booking.ContactID;
    contact.Title = booking.ContactID;
    contact.Lastused = now;
    if (!data::IsBlank(booking.Bank))
        contact.Banks = data::List<Bank>({Bank{.ID = "1", .Number = booking.Bank}});
    return contact;
}

void ContactStored(Account& books, const Contact& contact) {
    books.ReloadContacts();
    if (contact.ID == books.CompanyID) {
        books.ReloadMyBankAccounts();
        books.TellChanged(BooksPart::Posts);
    }
    books.TellChanged(BooksPart::Contacts);
}

Contact& AddContact(Account& books, Contact contact) {
    books.Contacts.push_back(std::make_unique<Contact>(std::move(contact)));
    // Refers to the contact itself, not to its slot in the list, so growth of the list does not
    // move it.
    Contact& added = *books.Contacts.Items().back();
    ContactStored(books, added);
    return added;
}

ContactEditor::ContactEditor(Contact& contact, Account* books, Asker& asker)
    : contact_(contact), books_(books), asker_(asker), rows_(contact.Banks.Items()) {
    // BankValidate stops at this row as long as the user leaves it blank.
    rows_.push_back(Bank{});
}

bool ContactEditor::Accept(const std::function<void()>& submit) {
    if (!BankValidate(contact_, rows_, asker_)) return false;
    if (submit) submit();
    if (books_) books_->MarkChanged();
    return true;
}

}  // namespace kestrel
