#pragma once
// The correspondent registry: one shared record per e-mail address (lower-cased), so that every
// mail naming a correspondent shares its dates, counts and marks. It holds the settings' contact
// list and every correspondent met in mails, caches and dialogs. Every read and change of the
// table holds the registry's lock.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "kestrel/mail/core/MailContact.h"

namespace kestrel::mail {

class MailContactRegistry {
  public:
    // Rebuilds the table from the settings' contact list; a later record of one address wins.
    void Reload(const MailContacts& contacts);
    // The registered record of the contact's address (registering the given one when new), with
    // its dates moved to take in the mail's date and its junk mark set to the mail's, unless it is
    // protected. A contact without an address is updated and returned, not registered.
    ContactRef Store(const ContactRef& contact, bool from, bool to, bool junk,
                     const data::Time& date);
    ContactRef Find(std::string_view email) const;
    std::size_t Size() const;
    // Runs visit on every registered record under the lock.
    void ForEach(const std::function<void(MailContact&)>& visit);

  private:
    mutable std::mutex mutex_;
    std::map<std::string, ContactRef, std::less<>> byEmail_;
};

// The generic mailbox names that are named after their host instead.
bool IsGenericMailboxName(std::string_view name);
// A new, unregistered contact of an envelope address.
ContactRef ContactFromIMAP(std::string_view personal, std::string_view mailbox,
                           std::string_view host);
// Addresses order by host, then by mailbox; texts without exactly one "@" byte-wise whole.
bool CompareEmailAddresses(std::string_view a, std::string_view b);

}  // namespace kestrel::mail
