#pragma once
// The editing of one booking as the booking dialog does it: the choice lists offered (contacts,
// booking types and posts, bank accounts, labels), the bank account filled in from the contact and
// the contact from the bank account, the account number put in its print form, and OK, which
// cuts the choices back to their IDs, checks the bank account and offers a contact the books do
// not know yet. GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/List.h"
#include "kestrel/books/core/Booking.h"
#include "kestrel/books/core/MasterData.h"

namespace kestrel {

class Account;

// Each contact of the books in their order: its ID, "# ", then its title, street and city.
std::vector<std::string> ListContactID(const Account& books);

// The entries of the dialog's four choice lists.
struct BookingChoices {
    std::vector<std::string> contacts, ids, banks, labels;
};
// From the books; the labels from `programLabels` when no books are given.
BookingChoices MakeBookingChoices(const Account* books,
                                  const data::List<ColorLabel>& programLabels);

// Offers a contact the books do not know yet, filled in from the booking; on its OK the contact
// joins the books. Whatever it ends with, the booking keeps its contact ID.
using NewContactOffer = std::function<void(Account& books, Contact contact)>;

// What OK does with the entry.
enum class BookingAccepted {
    Stored,     // the booking holds the entry; the dialog ends with OK
    WrongBank,  // the wrong bank number was not to be stored: the dialog stays open on it
};

class BookingEditor {
  public:
    BookingEditor(Booking& booking, Account& books, NewContactOffer newContact);

    // The contact box's text changed: the bank account to put in the bank box, when the box is
    // blank and the contact has one (its last).
    std::optional<std::string> BankOfContact(std::string_view contactText,
                                             std::string_view bankText) const;

    // The bank box's text changed: its number's print form, when it is a valid IBAN written
    // otherwise; the ID of the first contact owning the account, when the contact box is blank.
    struct BankFill {
        std::optional<std::string> bank, contact;
        bool operator==(const BankFill&) const = default;
    };
    BankFill BankChanged(std::string_view bankText, std::string_view contactText) const;

    // OK with what the fields hold. Stored: the booking holds it and the books are marked changed.
    BookingAccepted Accept(Booking entry);

  private:
    Booking& booking_;
    Account& books_;
    NewContactOffer newContact_;
};

}  // namespace kestrel
