#pragma once
// The settings' contact list at run time (the stored correspondents, in their stored order),
// shared by the contacts screen, which edits and sorts it on the GUI thread, and the mail
// engine's tasks, which walk it. Every change publishes the next list whole under the list's
// guard; a walk takes the list as it stood (Load) and sees it complete, in one order, to its
// end. The records themselves are the registry's shared contacts.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>

#include "kestrel/mail/core/MailContact.h"

namespace kestrel::mail {

class MailContactList {
  public:
    MailContactList();
    MailContactList(const MailContactList&) = delete;
    MailContactList& operator=(const MailContactList&) = delete;

    // The list as it stands now, unchanged by later edits.
    std::shared_ptr<const MailContacts> Load() const;
    std::size_t Size() const { return Load()->size(); }

    // Publishes the list given, whole.
    void Replace(MailContacts contacts);
    // Appends the contact unless it is null, listed already or its non-blank address is (letter
    // case ignored); true when appended.
    bool Add(const ContactRef& contact);
    // Takes out the first entry that is the same record or has byte for byte the same non-blank
    // address; true when one went.
    bool Remove(const ContactRef& contact);
    // Puts the list in the order of `less` (a strict weak order), equal contacts keeping theirs,
    // and publishes that order whole; gives the list published.
    template <class Less>
    std::shared_ptr<const MailContacts> StableSort(Less less) {
        std::lock_guard lock(writing_);
        MailContacts next = *Load();
        std::stable_sort(
            next.begin(), next.end(),
            [&less](const ContactRef& a, const ContactRef& b) { return less(*a, *b); });
        auto sorted = std::make_shared<const MailContacts>(std::move(next));
        Publish(sorted);
        return sorted;
    }

  private:
    void Publish(std::shared_ptr<const MailContacts> next);

    mutable std::mutex guard_;  // held for a pointer copy or swap only
    std::mutex writing_;        // two writers never publish over each other
    std::shared_ptr<const MailContacts> published_;
};

}  // namespace kestrel::mail
