/*
 * Changes the list by copying it, editing the copy and publishing that, so a reader holding an
 * earlier list is never disturbed.
 */
#include "kestrel/mail/core/MailContactList.h"

#include <utility>

namespace kestrel::mail {

// Starts with an empty list rather than null, so Load can be dereferenced at once.
MailContactList::MailContactList() : published_(std::make_shared<const MailContacts>()) {}

std::shared_ptr<const MailContacts> MailContactList::Load() const {
    std::lock_guard lock(guard_);
    return published_;
}

void MailContactList::Publish(std::shared_ptr<const MailContacts> next) {
    {
        std::lock_guard lock(guard_);
        published_.swap(next);
    }
    // The old list is let go here, outside the guard.
}

void MailContactList::Replace(MailContacts contacts) {
    std::lock_guard lock(writing_);
    Publish(std::make_shared<const MailContacts>(std::move(contacts)));
}

bool MailContactList::Add(const ContactRef& contact) {
    // Held from the copy to the publishing; otherwise two writers could start from the same list
    // and one change would be lost.
    std::lock_guard lock(writing_);
    MailContacts next = *Load();
    if (!AddContact(next, contact)) return false;
    Publish(std::make_shared<const MailContacts>(std::move(next)));
    return true;
}

bool MailContactList::Remove(const ContactRef& contact) {
    std::lock_guard lock(writing_);
    MailContacts next = *Load();
    if (!RemoveContact(next, contact)) return false;
    Publish(std::make_shared<const MailContacts>(std::move(next)));
    return true;
}

}  // namespace kestrel::mail
