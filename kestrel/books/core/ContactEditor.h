#pragma once
// The editing of one contact as the contact dialog does it: the bank accounts worked on as a copy
// with one blank row appended, and OK, which checks each account's number as an IBAN (a wrong
// one is stored only when the user says so) before it takes the entered fields. The proposal of
// a new contact from a booking that names an unknown one. GUI thread only.

#include <functional>
#include <vector>

#include "data/Event.h"
#include "data/Time.h"
#include "kestrel/books/core/MasterData.h"

namespace kestrel {

class Account;
class Asker;
struct Booking;

// A bank row is blank when its ID, title and number are empty; its money does not matter.
bool IsBlankBank(const Bank& row);

// The rows up to the first blank one, each number in its IBAN print form, or as typed when the
// user keeps a wrong one; false when the user refuses one. The contact takes exactly those rows
// when they pass. The question about a wrong number goes through `asker`.
bool BankValidate(Contact& contact, std::vector<Bank>& rows, Asker& asker);

// A new contact for the booking's contact ID, named after it, last used at `now`, holding the
// booking's bank number as account "1" when it has one.
Contact ContactFromBooking(const Booking& booking, const data::Time& now);

// Appends an accepted new contact to the books and rebuilds their contact index; the company's
// own contact also brings its bank accounts' posts up to date. The contact as stored. The books
// tell their contacts changed (and their posts, for the company), so that every screen showing
// them lists it wherever it was added from (the contacts screen, the booking dialog).
Contact& AddContact(Account& books, Contact contact);
// The same for a contact of the books that was edited.
void ContactStored(Account& books, const Contact& contact);

class ContactEditor {
  public:
    // `books` may be null: no books are current. Its questions go through `asker`.
    ContactEditor(Contact& contact, Account* books, Asker& asker);

    Contact& Edited() { return contact_; }
    // The working rows: the contact's accounts and a blank row.
    std::vector<Bank>& Rows() { return rows_; }

    // OK: when the accounts pass, `submit` writes the entered fields, and the books are marked
    // changed. False: the dialog stays open with everything as entered.
    bool Accept(const std::function<void()>& submit);

  private:
    Contact& contact_;
    Account* books_;
    Asker& asker_;
    std::vector<Bank> rows_;
};

}  // namespace kestrel
