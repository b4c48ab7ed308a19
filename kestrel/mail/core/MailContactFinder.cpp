/*
 * Searches a contact list by wildcard and turns typed text into a stored contact. A search goes
 * through FinderPattern, is matched against names and addresses, then against whole texts, and is
 * sorted before the texts are built. A new entry is split, shown in the dialog, registered and
 * only then listed, so a dialog that is cancelled leaves registry and list untouched.
 */
#include "kestrel/mail/core/MailContactFinder.h"

#include <algorithm>
#include <memory>

#include "data/Strings.h"
#include "data/WildCard.h"

namespace kestrel::mail {

std::string FinderPattern(std::string_view search) {
    if (search.find('*') != std::string_view::npos) return std::string(search);
    return "*" + std::string(search) + "*";
}

bool WrittenToBefore(const MailContact& a, const MailContact& b) {
    return a.LastSent < b.LastSent;
}

std::vector<std::string> EmailContactsLike(const MailContacts& contacts, std::string_view search) {
    const std::string pattern = FinderPattern(search);
    std::vector<const MailContact*> found;
    // "**" matches every text: the empty search lists every contact without a match per contact.
    const bool everyContact = pattern == "**";
    // Only the empty search knows its result size beforehand; other searches let the vector grow
    // as matches turn up.
    found.reserve(everyContact ? contacts.size() : 0);
    for (const ContactRef& contact : contacts) {
        if (!contact) continue;
        if (everyContact || data::IsWildcard(contact->Name, pattern) ||
            data::IsWildcard(contact->Email, pattern))
            found.push_back(contact.get());
    }
    // A search such as "Lee <ann" spans name and address, so neither field matches alone; this
    // second pass runs only when the first found nothing.
    if (found.empty()) {
        for (const ContactRef& contact : contacts) {
            if (contact && data::IsWildcard(contact->FullName(), pattern))
                found.push_back(contact.get());
        }
    }
    // The pointers are borrowed from the caller's list, which must keep its records until the
    // texts are made. Stability keeps contacts with equal times in list order.
    std::stable_sort(found.begin(), found.end(), [](const MailContact* a, const MailContact* b) {
        return WrittenToBefore(*a, *b);
    });
    std::vector<std::string> texts;
    texts.reserve(found.size());
    for (const MailContact* contact : found)
        texts.push_back(contact->FullName());
    return texts;
}

ContactRef EmailContactFromString(const MailContacts& contacts, std::string_view text) {
    for (const ContactRef& contact : contacts) {
        if (contact && contact->FullName() == text) return contact;
    }
    return nullptr;
}

ContactEntry SplitContactEntry(std::string_view entry) {
    ContactEntry split;
    if (data::IsWildcard(entry, "*<*>")) {
        const std::size_t open = entry.find('<');
        const std::size_t close = entry.find('>', open + 1);
        split.name = std::string(entry.substr(0, open));
        split.email = std::string(entry.substr(open + 1, close - open - 1));
    } else if (data::IsWildcard(entry, "*@*")) {
        split.name = std::string(entry.substr(0, entry.find('@')));
        split.email = std::string(entry);
    } else {
        split.name = std::string(entry);
    }
    // Replacing comes before trimming so that outer dots and underscores vanish too: "_ann_"
    // becomes " ann " and then "ann". The address keeps its own.
    std::replace(split.name.begin(), split.name.end(), '.', ' ');
    std::replace(split.name.begin(), split.name.end(), '_', ' ');
    split.name = std::string(data::TrimSpace(split.name));
    split.email = std::string(data::TrimSpace(split.email));
    return split;
}

std::optional<std::string> NewFinderContact(std::string_view entry,
                                            const NewFinderContactOptions& options) {
    // Read once, so that the contact's Since and the time given to the registry agree.
    const data::Time now = options.now ? options.now() : data::Now();
    const ContactEntry split = SplitContactEntry(entry);
    auto contact = std::make_shared<MailContact>(
        MailContact{.Name = split.name, .Email = split.email, .Since = now});
    if (!options.dialog) return std::nullopt;
    const data::Result<bool> accepted = options.dialog(*contact);
    // The error test must come first, as an error holds no value to read.
    if (!accepted || !*accepted) return std::nullopt;
    // The registry may answer with a record it already holds for the address. The list and the
    // returned text therefore use that record, not the one just edited.
    const ContactRef stored = options.registry.Store(contact, false, false, false, now);
    (void)options.list.Add(stored);
    // Runs even when Add found the contact listed already.
    if (options.listChanged) options.listChanged();
    return stored->FullName();
}

}  // namespace kestrel::mail
