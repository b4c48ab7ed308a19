/*
 * Turns the texts of the booking dialog's boxes into a stored booking. The choice lists offer
 * entries of the form "ID# text", and the handlers for the contact and bank boxes take such text
 * apart and return what to fill in, changing nothing themselves. Only Accept writes: it cuts the
 * entry to its IDs, checks the bank account, may offer a new contact, then replaces the booking
 * and marks the books changed.
 */
#include "kestrel/books/core/BookingEditor.h"

#include <utility>

#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/ContactEditor.h"
#include "kestrel/books/core/IBAN.h"

namespace kestrel {
namespace {

std::string Entry(std::string_view id, std::string_view text) {
    return std::string(id) + "# " + std::string(text);
}

// The number of a bank box's text: before its "#", trimmed.
std::string NumberOf(std::string_view bankText) {
    return data::SplitID(bankText).first;
}

}  // namespace

std::vector<std::string> ListContactID(const Account& books) {
    std::vector<std::string> list;
    for (const auto& contact : books.Contacts)
        list.push_back(Entry(contact->ID, contact->Text()));
    return list;
}

// Without books only the labels are filled. With books the program's labels are not used, even
// when the books have none of their own.
BookingChoices MakeBookingChoices(const Account* books,
                                  const data::List<ColorLabel>& programLabels) {
    BookingChoices choices;
    const data::List<ColorLabel>* labels = &programLabels;
    if (books) {
        choices.contacts = ListContactID(*books);
        for (const auto& type : books->BookingTypes)
            choices.ids.push_back(Entry(type->ID, type->Title));
        for (const auto& post : books->Posts)
            choices.ids.push_back(Entry(post->ID, post->Title));
        for (const auto& contact : books->Contacts) {
            for (const Bank& bank : contact->Banks)
                choices.banks.push_back(Entry(bank.Number, contact->Title));
        }
        labels = &books->Labels;
    }
    for (const ColorLabel& label : *labels)
        choices.labels.push_back(label.Text());
    return choices;
}

// Booking and books are held by reference and must outlive the editor.
BookingEditor::BookingEditor(Booking& booking, Account& books, NewContactOffer newContact)
    : booking_(booking), books_(books), newContact_(std::move(newContact)) {}

std::optional<std::string> BookingEditor::BankOfContact(std::string_view contactText,
                                                        std::string_view bankText) const {
    // Only a blank bank box is filled, so an account already entered is not overwritten when the
    // contact changes.
    if (data::IsBlank(contactText) || !data::IsBlank(bankText)) return std::nullopt;
    const Contact* contact = books_.ContactByID(data::SplitID(contactText).first);
    if (!contact || contact->Banks.empty()) return std::nullopt;
    return contact->Banks.back().Number;
}

BookingEditor::BankFill BookingEditor::BankChanged(std::string_view bankText,
                                                   std::string_view contactText) const {
    BankFill fill;
    std::string number = NumberOf(bankText);
    if (number.empty()) return fill;
    if (auto iban = NewIBAN(number)) {
        // Nothing is returned when the text already is the print form, so putting the result back
        // in the box asks for no further change.
        if (iban->PrintCode != number) fill.bank = iban->PrintCode;
        // The owner is looked up by the print form, so an IBAN typed with other spacing can still
        // find its contact. A number that is no valid IBAN is looked up as typed.
        number = iban->PrintCode;
    }
    if (data::IsBlank(contactText)) {
        if (const Contact* owner = books_.ContactByBank(number)) fill.contact = owner->ID;
    }
    return fill;
}

// The entry is a copy, so a return with WrongBank leaves the booking as it was. A blank bank
// account is accepted without a check.
BookingAccepted BookingEditor::Accept(Booking entry) {
    data::StringDropExtra(entry.ID);
    data::StringDropExtra(entry.ContactID);
    data::StringDropExtra(entry.Bank);
    if (!data::IsBlank(entry.Bank)) {
        Bank bank{.Number = entry.Bank};
        if (!bank.ValidateAndFormatBankAccount(&books_.Questions()))
            return BookingAccepted::WrongBank;
        entry.Bank = bank.Number;
    }
    if (!books_.ContactByID(entry.ContactID) && data::StringIsValidID(entry.ContactID) &&
        newContact_) {
        newContact_(books_, ContactFromBooking(entry, data::Now()));
    }
    // Comes last because the new contact is built from the entry, which is emptied by the move. It
    // is stored whether or not the contact joined the books.
    booking_ = std::move(entry);
    books_.MarkChanged();
    return BookingAccepted::Stored;
}

}  // namespace kestrel
