/*
 * Keeps one shared contact per lower-cased address in a mutex-guarded map, folds each mail's dates
 * and junk mark into it, builds contacts from envelope parts and orders addresses. A contact from
 * ContactFromIMAP is only a candidate: Store either registers it or drops it for the record
 * already there, so callers must go on with the pointer Store returns. Lookups lower-case the
 * address just as the insertions do, which makes letter case irrelevant.
 */
#include "kestrel/mail/core/MailContactRegistry.h"

#include <algorithm>

#include "data/Path.h"
#include "data/Strings.h"

namespace kestrel::mail {
namespace {}  // namespace

void MailContactRegistry::Reload(const MailContacts& contacts) {
    std::lock_guard lock(mutex_);
    byEmail_.clear();
    for (const ContactRef& contact : contacts) {
        if (contact) byEmail_[data::AsciiLower(contact->Email)] = contact;
    }
}

ContactRef MailContactRegistry::Store(const ContactRef& given, bool from, bool to, bool junk,
                                      const data::Time& date) {
    if (!given) return nullptr;
    // Deferred, because a contact with a blank address never touches the table. Once taken, the
    // lock is held to the return and so covers the date and junk changes below.
    std::unique_lock lock(mutex_, std::defer_lock);
    ContactRef contact = given;
    if (!data::IsBlank(given->Email)) {
        lock.lock();
        // try_emplace leaves an existing entry as it is: for a known address the given contact's
        // name is not taken over.
        auto [entry, added] = byEmail_.try_emplace(data::AsciiLower(given->Email), given);
        contact = entry->second;
    }
    // Since only moves back and the other two dates only forward, so mails may arrive in any
    // order. Received mails of May, then March, leave Since in March and LastRecv in May.
    if (contact->Since.IsZero() || contact->Since > date) contact->Since = date;
    if (from && contact->LastRecv < date) contact->LastRecv = date;
    if (to && contact->LastSent < date) contact->LastSent = date;
    if (!contact->Protect) contact->Junk = junk;
    return contact;
}

ContactRef MailContactRegistry::Find(std::string_view email) const {
    std::lock_guard lock(mutex_);
    const auto it = byEmail_.find(data::AsciiLower(email));
    return it == byEmail_.end() ? nullptr : it->second;
}

std::size_t MailContactRegistry::Size() const {
    std::lock_guard lock(mutex_);
    return byEmail_.size();
}

// The mutex is not recursive, so visit must not call back into this registry.
void MailContactRegistry::ForEach(const std::function<void(MailContact&)>& visit) {
    std::lock_guard lock(mutex_);
    for (auto& [email, contact] : byEmail_)
        visit(*contact);
}

bool IsGenericMailboxName(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "info",  "contact", "webmaster", "noreply",  "no-reply", "do-not-reply", "reply",
        "admin", "support", "help",      "helpdesk", "legal",    "sales"};
    const std::string lower = data::AsciiLower(name);
    return std::find(std::begin(kNames), std::end(kNames), lower) != std::end(kNames);
}

ContactRef ContactFromIMAP(std::string_view personal, std::string_view mailbox,
                           std::string_view host) {
    auto contact = std::make_shared<MailContact>();
    contact->Email = data::AsciiLower(
        std::string(data::TrimSpace(std::string(mailbox) + "@" + std::string(host))));
    if (!data::IsBlank(personal)) {
        contact->Name = std::string(personal);
    } else {
        contact->Name = std::string(mailbox);
        std::replace(contact->Name.begin(), contact->Name.end(), '.', ' ');
    }
    // This tests the final name, so a personal name such as "Support" also gives way to the host.
    if (IsGenericMailboxName(contact->Name)) {
        contact->Name = std::string(host);
        // Only the last part goes: "news.shop.com" becomes "news.shop", while "localhost" has no
        // dot and stays whole.
        if (const auto dot = contact->Name.rfind('.'); dot != std::string::npos)
            contact->Name.resize(dot);
    }
    return contact;
}

bool CompareEmailAddresses(std::string_view a, std::string_view b) {
    const auto split =
        [](std::string_view text) -> std::optional<std::pair<std::string_view, std::string_view>> {
        const auto at = text.find('@');
        if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
            return std::nullopt;
        return std::pair{text.substr(0, at), text.substr(at + 1)};
    };
    const auto first = split(a), second = split(b);
    if (!first || !second) return a < b;
    if (first->second == second->second) return first->first < second->first;
    return first->second < second->second;
}

}  // namespace kestrel::mail
