/*
 * Keeps an ordered list of shared mails with an index from UID to list position, and answers
 * searches, sequence checks and short summaries from it. List and index change under one lock,
 * which copies and filtered lists share. Filters, checks and summaries take a snapshot and work on
 * it with the lock released. Add extends the index in place, while removing, sorting and assigning
 * rebuild it, because positions move.
 */
#include <algorithm>
#include <sstream>

#include "data/Log.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {
namespace {

// "A", "A and B", "A,  B and C" (up to five), "A, B, C and 4 others".
std::string Summarize(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    // Six names give three and "3 others", so the number of others is never below 3.
    if (names.size() >= 6) {
        return names[0] + ", " + names[1] + ", " + names[2] + " and " +
               std::to_string(names.size() - 3) + " others";
    }
    std::string text = names[0];
    for (std::size_t i = 1; i < names.size(); ++i)
        text += (i + 1 == names.size() ? " and " : ",  ") + names[i];
    return text;
}

}  // namespace

// The new list has its own order and index over the same mails, and shares the source's lock.
// Reindex runs unlocked, as no one else can reach the new object yet.
Mails::Mails(const Mails& other) : lock_(other.lock_), items_(other.Snapshot()) {
    Reindex();
}

Mails& Mails::operator=(const Mails& other) {
    if (this == &other) return *this;
    // The source is copied before this lock is taken, since Snapshot takes the source's lock,
    // which may be the same one. The target keeps the lock it had.
    std::vector<MailRef> items = other.Snapshot();
    std::lock_guard lock(*lock_);
    items_ = std::move(items);
    Reindex();
    return *this;
}

// Callers other than the copy constructor hold the lock. Mails with UID 0 are left out, so ByUID
// cannot find them. A UID must be set before its mail is added; a later change is not seen until
// the next rebuild.
void Mails::Reindex() {
    positionsByUID_.clear();
    positionsByUID_.reserve(items_.size());
    for (std::size_t at = 0; at < items_.size(); ++at) {
        if (items_[at]->UID != 0) positionsByUID_.emplace(items_[at]->UID, at);
    }
}

void Mails::Add(const MailRef& mail) {
    if (!mail) return;
    std::lock_guard lock(*lock_);
    if (mail->UID != 0) {
        const auto [first, last] = positionsByUID_.equal_range(mail->UID);
        // Of several entries (one per folder at most) the first in list order, as a scan finds.
        std::size_t found = items_.size();
        for (auto it = first; it != last; ++it) {
            if (it->second < found && items_[it->second]->Folder() == mail->Folder())
                found = it->second;
        }
        if (found < items_.size()) {
            // The new mail takes the old one's place, so the list order and the index entry, with
            // the same UID and position, still hold.
            items_[found] = mail;
            return;
        }
        positionsByUID_.emplace(mail->UID, items_.size());
    }
    items_.push_back(mail);
}

MailRef Mails::ByUID(std::uint32_t uid) const {
    if (uid == 0) return nullptr;
    std::lock_guard lock(*lock_);
    const auto [first, last] = positionsByUID_.equal_range(uid);
    std::size_t found = items_.size();
    // The index keeps entries of one UID in no set order, so the lowest position decides when two
    // folders both have, say, UID 7.
    for (auto it = first; it != last; ++it)
        found = std::min(found, it->second);
    return found < items_.size() ? items_[found] : nullptr;
}

bool Mails::Remove(const MailRef& mail) {
    std::lock_guard lock(*lock_);
    const auto it = std::find(items_.begin(), items_.end(), mail);
    if (it == items_.end()) return false;
    items_.erase(it);
    Reindex();
    return true;
}

bool Mails::Contains(const MailRef& mail) const {
    std::lock_guard lock(*lock_);
    return std::find(items_.begin(), items_.end(), mail) != items_.end();
}

bool Mails::IsEmpty() const {
    return Size() == 0;
}

std::size_t Mails::Size() const {
    std::lock_guard lock(*lock_);
    return items_.size();
}

MailRef Mails::First() const {
    std::lock_guard lock(*lock_);
    return items_.empty() ? nullptr : items_.front();
}

MailRef Mails::Last() const {
    std::lock_guard lock(*lock_);
    return items_.empty() ? nullptr : items_.back();
}

std::vector<MailRef> Mails::Snapshot() const {
    std::lock_guard lock(*lock_);
    return items_;
}

// The predicate runs with the lock released, and each Add takes it anew, as the result is built on
// the same lock.
Mails Mails::Where(const std::function<bool(const Mail&)>& predicate) const {
    Mails result(*lock_);
    for (const MailRef& mail : Snapshot()) {
        if (predicate(*mail)) result.Add(mail);
    }
    return result;
}

void Mails::SetCapacity(std::size_t n) {
    std::lock_guard lock(*lock_);
    items_.reserve(n);
    positionsByUID_.reserve(n);
}

void Mails::Clear() {
    std::lock_guard lock(*lock_);
    items_.clear();
    positionsByUID_.clear();
}

// Numbers run from 1 in list order, and a null folder leaves the mails' folders alone. UIDs and
// positions stay, so the index needs no rebuild.
void Mails::Resequence(MailMap* folder) {
    std::lock_guard lock(*lock_);
    std::uint32_t seq = 0;
    for (const MailRef& mail : items_) {
        mail->SetSeq(++seq);
        if (folder) mail->SetFolder(folder);
    }
}

void Mails::SortBySequence() {
    std::lock_guard lock(*lock_);
    // Each number is read once, so the sort compares fixed keys; mails with equal numbers keep
    // their order.
    std::vector<std::pair<std::uint32_t, MailRef>> keyed;
    keyed.reserve(items_.size());
    for (const MailRef& mail : items_)
        keyed.emplace_back(mail->Seq(), mail);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        items_[i] = std::move(keyed[i].second);
    Reindex();
}

bool Mails::IsSequenceOK() const {
    const std::vector<MailRef> items = Snapshot();
    for (std::size_t i = 1; i < items.size(); ++i) {
        const Mail& a = *items[i - 1];
        const Mail& b = *items[i];
        // A run may start anywhere: 5, 6, 7 with rising UIDs passes, 5, 7 fails. A list of one
        // mail or none passes.
        if (b.Seq() == a.Seq() + 1 && b.UID > a.UID) continue;
        std::ostringstream seqs;
        seqs << '[';
        for (std::size_t k = 0; k < items.size(); ++k)
            seqs << (k ? " " : "") << items[k]->Seq();
        seqs << ']';
        data::Log("IsSequenceOK", false, "#", i - 1, i, "SEQ", a.Seq(), b.Seq(), "UID", a.UID,
                  b.UID, "SEQS", seqs.str());
        return false;
    }
    data::Log("IsSequenceOK", true);
    return true;
}

Sequences Mails::SeqRanges() const {
    Sequences ranges;
    for (const MailRef& mail : Snapshot())
        ranges.Add(mail->Seq());
    ranges.Sort(true);
    return ranges;
}

std::vector<std::uint32_t> Mails::SEQS() const {
    std::vector<std::uint32_t> seqs;
    for (const MailRef& mail : Snapshot())
        seqs.push_back(mail->Seq());
    return seqs;
}

Mails Mails::BeforeUID(std::uint32_t uid) const {
    return Where([uid](const Mail& mail) { return mail.UID < uid; });
}

std::string CountedEmails(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " email" : " emails");
}

std::string Mails::SummarizeFrom() const {
    MailContacts senders;
    for (const MailRef& mail : Snapshot())
        AddContact(senders, mail->Who.From);
    std::vector<std::string> names;
    for (const ContactRef& contact : senders)
        names.push_back(contact->Name);
    return Summarize(names);
}

std::string Mails::SummarizeMailbox() const {
    std::vector<std::string> names;
    for (const MailRef& mail : Snapshot()) {
        const MailMap* folder = mail->Folder();
        if (!folder) continue;
        // Names keep the order in which their first mail appears in the list.
        if (std::find(names.begin(), names.end(), folder->Mailbox) == names.end())
            names.push_back(folder->Mailbox);
    }
    return Summarize(names);
}

}  // namespace kestrel::mail
