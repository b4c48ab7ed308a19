#pragma once
// The correspondents of mails. Every address is one shared `MailContact` record: the registry
// (MailContactRegistry.h) hands the same record to every mail that names it. A mail's addresses
// are grouped by role in a `MailWho`: the single senders From, Sender and Reply-To and the
// recipient lists To, CC and BCC. The records are stored with the field names below as keys (the
// settings' contact list, an account's own contact, the mails of the cache files).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/Fields.h"
#include "data/Time.h"

namespace kestrel::mail {

struct MailContactHistoric {
    std::int64_t Sent = 0, Recv = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Sent", &MailContactHistoric::Sent),
                          data::Field("Recv", &MailContactHistoric::Recv)};
    }
    bool operator==(const MailContactHistoric&) const = default;
};

struct MailContact {
    std::string Name;
    std::string Email;  // the registry keys contacts by its lower-cased form
    data::Time Since, LastSent, LastRecv;
    std::int64_t Sent = 0, Recv = 0;
    MailContactHistoric Historic;  // counts from before the stored mails
    std::string Label;             // colour label ID, optionally "#" and its title
    bool Protect = false, Junk = false, Ignore = false;

    // "Name <email>".
    std::string FullName() const;

    static constexpr auto Fields() {
        using T = MailContact;
        return std::tuple{
            data::Field("Name", &T::Name),         data::Field("Email", &T::Email),
            data::Field("Since", &T::Since),       data::Field("LastSent", &T::LastSent),
            data::Field("LastRecv", &T::LastRecv), data::Field("Sent", &T::Sent),
            data::Field("Recv", &T::Recv),         data::Field("Historic", &T::Historic),
            data::Field("Label", &T::Label),       data::Field("Protect", &T::Protect),
            data::Field("Junk", &T::Junk),         data::Field("Ignore", &T::Ignore)};
    }
    bool operator==(const MailContact&) const = default;
};

using ContactRef = std::shared_ptr<MailContact>;
using MailContacts = std::vector<ContactRef>;

// Whether the list holds the contact: the same record, or a non-blank e-mail address equal to an
// entry's in the natural order ignoring case.
bool ContainsContact(const MailContacts& list, const ContactRef& contact);
// Appends the contact unless it is null or listed already; true when appended.
bool AddContact(MailContacts& list, const ContactRef& contact);
// Removes the first entry that is the same record or has byte for byte the same non-blank
// address; true when one went.
bool RemoveContact(MailContacts& list, const ContactRef& contact);

// The role words: "From", "Sender", "Reply-To" and "To", "CC", "BCC".
inline constexpr std::string_view kContactSendTypes[] = {"From", "Sender", "Reply-To"};
inline constexpr std::string_view kContactRecvTypes[] = {"To", "CC", "BCC"};

struct MailWho {
    ContactRef From, Sender, ReplyTo;
    MailContacts To, CC, BCC;

    static constexpr auto Fields() {
        return std::tuple{
            data::Field("From", &MailWho::From),       data::Field("Sender", &MailWho::Sender),
            data::Field("ReplyTo", &MailWho::ReplyTo), data::Field("To", &MailWho::To),
            data::Field("CC", &MailWho::CC),           data::Field("BCC", &MailWho::BCC)};
    }

    // Puts the contact in the role named by the usage word (exact case); a recipient leaves the
    // other recipient lists. False for an unknown word.
    bool AddContact(const ContactRef& contact, std::string_view usage);
    bool RemoveContact(const ContactRef& contact, std::string_view usage);
    // The display texts of the senders and recipients, each contact as "Name <email>" or, brief,
    // its name alone; roles other than From and To carry their word and ":" in front.
    std::string Froms(bool brief) const;
    std::string Tos(bool brief) const;
    // The distinct contacts with the usage word of their first role.
    std::pair<MailContacts, std::vector<std::string>> FromContacts() const;
    std::pair<MailContacts, std::vector<std::string>> ToContacts() const;
    // Checks an edited display text against the contacts; empty when every piece names one.
    std::string ResolveFroms(std::string_view text) const;
    std::string ResolveTos(std::string_view text) const;
    // "[From] missing", "[To] missing" or empty.
    std::string Validate() const;
    bool IsComplex() const;
};

}  // namespace kestrel::mail
