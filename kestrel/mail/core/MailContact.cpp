/*
 * Keeps the senders and recipients of a mail, turns them into text and checks typed text against
 * them. The free functions treat a list as a set, matching contacts by object or by address, and
 * the methods of MailWho build on them. Senders are three single slots and recipients three lists;
 * both are also merged into one list without repeats, which the resolving and the complexity check
 * use.
 */
#include "kestrel/mail/core/MailContact.h"

#include <algorithm>
#include <span>

#include "data/Path.h"
#include "data/Strings.h"

namespace kestrel::mail {
namespace {

std::string ContactText(const MailContact& contact, bool brief) {
    return brief ? contact.Name : contact.FullName();
}

std::string Resolve(std::string_view text, const MailContacts& contacts,
                    std::span<const std::string_view> words) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string piece = std::string(data::TrimSpace(
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start)));
        // Without a colon the whole piece is the name; with one, the name is what follows the
        // first colon.
        std::string name = piece;
        if (const auto colon = piece.find(':'); colon != std::string::npos) {
            const std::string word =
                std::string(data::TrimSpace(std::string_view(piece).substr(0, colon)));
            const bool known = std::any_of(words.begin(), words.end(), [&](std::string_view w) {
                return data::AsciiLower(w) == data::AsciiLower(word);
            });
            if (!known) {
                std::string list;
                for (std::string_view w : words)
                    list += (list.empty() ? "" : " / ") + std::string(w);
                return "Unknown usage (" + word + "), expecting (" + list + ")";
            }
            name = std::string(data::TrimSpace(std::string_view(piece).substr(colon + 1)));
        }
        // Compares with the full form, name and address, so a bare name as the brief texts show it
        // does not resolve.
        const bool found = std::any_of(contacts.begin(), contacts.end(), [&](const ContactRef& c) {
            // A contact without a name reads "<email>": the entry is trimmed, so is its text.
            return data::StringEQ(data::TrimSpace(c->FullName()), name);
        });
        if (!found) return "Unknown contact (" + name + ")";
        if (comma == std::string_view::npos) return {};
        start = comma + 1;
    }
}

}  // namespace

std::string MailContact::FullName() const {
    return Name + " <" + Email + ">";
}

bool ContainsContact(const MailContacts& list, const ContactRef& contact) {
    if (!contact) return false;
    // Contacts with a blank address match only as the same object; otherwise any two without an
    // address would count as one.
    const bool hasEmail = !data::IsBlank(contact->Email);
    return std::any_of(list.begin(), list.end(), [&](const ContactRef& entry) {
        return entry == contact ||
               (hasEmail && entry && data::StringEQ(entry->Email, contact->Email));
    });
}

// Returns whether the list grew: null and contacts already present are refused. Callers use this
// to keep a second list in step.
bool AddContact(MailContacts& list, const ContactRef& contact) {
    if (!contact || ContainsContact(list, contact)) return false;
    list.push_back(contact);
    return true;
}

// Takes out the first match only and returns whether there was one.
bool RemoveContact(MailContacts& list, const ContactRef& contact) {
    if (!contact) return false;
    const bool hasEmail = !data::IsBlank(contact->Email);
    const auto it = std::find_if(list.begin(), list.end(), [&](const ContactRef& entry) {
        return entry == contact || (hasEmail && entry && entry->Email == contact->Email);
    });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool MailWho::AddContact(const ContactRef& contact, std::string_view usage) {
    // A sender slot is simply overwritten, so a null contact empties it, and the result is still
    // true.
    if (usage == "From")
        From = contact;
    else if (usage == "Sender")
        Sender = contact;
    else if (usage == "Reply-To")
        ReplyTo = contact;
    if (usage == "From" || usage == "Sender" || usage == "Reply-To") return true;
    // These pointers are paired with the usage words by index, so both must keep the same order,
    // here and in the methods below.
    MailContacts* lists[] = {&To, &CC, &BCC};
    for (int i = 0; i < 3; ++i) {
        if (usage != kContactRecvTypes[i]) continue;
        for (int j = 0; j < 3; ++j) {
            // A recipient moves rather than being repeated: one in To that is added as CC leaves
            // To first. The namespace is spelled out because the member functions of the same name
            // hide the free ones.
            if (j != i) mail::RemoveContact(*lists[j], contact);
        }
        // False when the contact was already in this list, even if it was just taken out of
        // another.
        return mail::AddContact(*lists[i], contact);
    }
    return false;
}

bool MailWho::RemoveContact(const ContactRef& contact, std::string_view usage) {
    ContactRef* singles[] = {&From, &Sender, &ReplyTo};
    for (int i = 0; i < 3; ++i) {
        if (usage != kContactSendTypes[i]) continue;
        // A slot is emptied only if it holds this very object; an equal address is not enough.
        if (!contact || *singles[i] != contact) return false;
        singles[i]->reset();
        return true;
    }
    MailContacts* lists[] = {&To, &CC, &BCC};
    for (int i = 0; i < 3; ++i) {
        if (usage == kContactRecvTypes[i]) return mail::RemoveContact(*lists[i], contact);
    }
    return false;
}

std::string MailWho::Froms(bool brief) const {
    std::vector<std::string> parts;
    if (From) parts.push_back(ContactText(*From, brief));
    // Sender and Reply-To are shown only where they differ from From, so a mail with all three the
    // same reads as one name.
    if (Sender && Sender != From) parts.push_back("Sender:" + ContactText(*Sender, brief));
    if (ReplyTo && ReplyTo != From) parts.push_back("Reply-To:" + ContactText(*ReplyTo, brief));
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::string MailWho::Tos(bool brief) const {
    std::string text;
    // All three lists append to the same text, so the separator also falls between lists: Ann in
    // To and Bob in CC read "Ann, CC:Bob" in brief.
    const auto add = [&](const MailContacts& list, std::string_view prefix) {
        for (const ContactRef& contact : list) {
            if (!contact) continue;
            if (!text.empty()) text += ", ";
            text += std::string(prefix) + ContactText(*contact, brief);
        }
    };
    add(To, "");
    add(CC, "CC:");
    add(BCC, "BCC:");
    return text;
}

std::pair<MailContacts, std::vector<std::string>> MailWho::FromContacts() const {
    std::pair<MailContacts, std::vector<std::string>> result;
    const ContactRef* singles[] = {&From, &Sender, &ReplyTo};
    for (int i = 0; i < 3; ++i) {
        // The word is added only when the contact was, so both lists have the same length and
        // entry i of one belongs to entry i of the other. A contact in several slots keeps the
        // word of the first.
        if (mail::AddContact(result.first, *singles[i]))
            result.second.emplace_back(kContactSendTypes[i]);
    }
    return result;
}

std::pair<MailContacts, std::vector<std::string>> MailWho::ToContacts() const {
    std::pair<MailContacts, std::vector<std::string>> result;
    const MailContacts* lists[] = {&To, &CC, &BCC};
    for (int i = 0; i < 3; ++i) {
        for (const ContactRef& contact : *lists[i]) {
            // Goes through To, CC and BCC in turn, so a contact found in more than one is reported
            // under the earliest.
            if (mail::AddContact(result.first, contact))
                result.second.emplace_back(kContactRecvTypes[i]);
        }
    }
    return result;
}

std::string MailWho::ResolveFroms(std::string_view text) const {
    return Resolve(text, FromContacts().first, kContactSendTypes);
}

std::string MailWho::ResolveTos(std::string_view text) const {
    return Resolve(text, ToContacts().first, kContactRecvTypes);
}

// Returns the first thing missing, the sender before the recipients, and an empty string when both
// are there.
std::string MailWho::Validate() const {
    if (!From) return "[From] missing";
    if (To.empty() && CC.empty() && BCC.empty()) return "[To] missing";
    return {};
}

bool MailWho::IsComplex() const {
    // Counts distinct contacts, so a Sender equal to From does not make a mail complex, while a
    // second recipient in any list does.
    return FromContacts().first.size() > 1 || ToContacts().first.size() > 1;
}

}  // namespace kestrel::mail
