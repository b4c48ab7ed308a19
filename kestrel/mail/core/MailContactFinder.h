#pragma once
// What the contact finder does with the stored correspondents: the type-ahead list of contact
// texts that match a search (the never-written first), the contact a chosen text names, and a new
// correspondent made from a typed text. GUI thread, but for the pure functions.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/Time.h"
#include "kestrel/mail/core/MailContactList.h"
#include "kestrel/mail/core/MailContactRegistry.h"

namespace kestrel::mail {

// The search's wildcard: the text itself when it holds "*", else the text between two "*" (so an
// empty search matches every contact). Letter case counts.
std::string FinderPattern(std::string_view search);

// Whether `a` was last written to before `b` (never counts as earliest): a strict weak order.
bool WrittenToBefore(const MailContact& a, const MailContact& b);

// The contact texts ("Name <email>") of the contacts whose name or address matches the search, or
// when none does those whose text matches it; the never-written first, contacts written to at
// the same time keeping the list's order.
std::vector<std::string> EmailContactsLike(const MailContacts& contacts, std::string_view search);

// The first contact, in the list's order, whose text is exactly `text`; null when none.
ContactRef EmailContactFromString(const MailContacts& contacts, std::string_view text);

// A typed entry read as a correspondent: "Name <address>" splits; "local@domain" gives the local
// part as the name; anything else is the name alone. Dots and underscores of the name become
// blanks; both are trimmed.
struct ContactEntry {
    std::string name, email;
    bool operator==(const ContactEntry&) const = default;
};
ContactEntry SplitContactEntry(std::string_view entry);

struct NewFinderContactOptions {
    MailContactList& list;
    MailContactRegistry& registry;
    // Runs the contact dialog on the new contact titled "New": true after OK; an error when it
    // could not open.
    std::function<data::Result<bool>(MailContact& contact)> dialog;
    // The contacts screen lists the stored contacts again; may be empty.
    std::function<void()> listChanged;
    std::function<data::Time()> now;
};

// The finder's New: a contact made from the entry, edited in the contact dialog and, after OK,
// registered and stored (once per address). Gives the registered contact's text, which the entry
// then shows; none when the dialog did not end with OK (nothing is stored).
std::optional<std::string> NewFinderContact(std::string_view entry,
                                            const NewFinderContactOptions& options);

}  // namespace kestrel::mail
