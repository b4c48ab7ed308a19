#pragma once
// A list of shared records that the GUI thread edits while background tasks walk it: the accounts
// of the mail model, the actions and views of an account. Every change publishes the next list
// whole; a walk takes the list it started with (Load) and sees it complete to its end. A record
// taken out of the list stays alive until the list itself ends, so a walk, a folder or a mail
// that still points at it never points at freed memory.
//
// Changes take the list's own lock, so two writers never publish over each other; readers never
// wait for it.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "data/SharedFields.h"

namespace kestrel::mail {

template <class T>
class MailRecordList {
  public:
    MailRecordList() = default;
    MailRecordList(const MailRecordList&) = delete;
    MailRecordList& operator=(const MailRecordList&) = delete;

    // The list as it stands now, unchanged by later edits.
    data::Snapshot<T> Load() const { return published_.Load(); }
    std::size_t size() const { return Load().size(); }
    bool empty() const { return Load().empty(); }
    // The record at the index of the list as it stands now; null past its end.
    T* operator[](std::size_t index) const {
        const data::Snapshot<T> list = Load();
        return index < list.size() ? list[index] : nullptr;
    }

    // Appends the record and gives it back.
    T& Append(std::unique_ptr<T> record) {
        std::lock_guard lock(writing_);
        T& added = *record;
        owned_.push_back(std::move(record));
        std::vector<T*> next = published_.Load().Items();
        next.push_back(&added);
        published_.Publish(std::move(next));
        return added;
    }
    // Takes the record at the index out of the list; false past its end.
    bool Remove(std::size_t index) {
        std::lock_guard lock(writing_);
        std::vector<T*> next = published_.Load().Items();
        if (index >= next.size()) return false;
        next.erase(next.begin() + static_cast<std::ptrdiff_t>(index));
        published_.Publish(std::move(next));
        return true;
    }
    // Swaps two places of the list; false when one is past its end.
    bool Swap(std::size_t a, std::size_t b) {
        std::lock_guard lock(writing_);
        std::vector<T*> next = published_.Load().Items();
        if (a >= next.size() || b >= next.size()) return false;
        std::swap(next[a], next[b]);
        published_.Publish(std::move(next));
        return true;
    }
    // Puts the list in the order of `less`, equal records keeping theirs.
    template <class Less>
    void StableSort(Less less) {
        std::lock_guard lock(writing_);
        std::vector<T*> next = published_.Load().Items();
        std::stable_sort(next.begin(), next.end(),
                         [&less](const T* a, const T* b) { return less(*a, *b); });
        published_.Publish(std::move(next));
    }

  private:
    std::mutex writing_;
    std::vector<std::unique_ptr<T>> owned_;  // under writing_: every record this list ever held
    data::PublishedList<T> published_;
};

}  // namespace kestrel::mail
