/*
 * Keeps a tree of topics and a list of dated entries linked together while records are added,
 * moved, removed or loaded. Topics point up through parent, and an entry's held topic points to
 * its entry, so EntryOfTopic can climb from a nested sub-topic to the entry around it. SetParents
 * has to run after loading, or after a list is filled directly, since the other methods follow
 * these links and dereference list elements without a null test. Entry changes set the changed
 * flag first and are published last, so a listener sees the finished state.
 */
#include "kestrel/diary/core/Diary.h"

#include <algorithm>
#include <cstdio>

#include "data/Path.h"

namespace kestrel {

namespace {

// Erases the null elements of a list without changing whether it was ever created.
template <class List>
void EraseNulls(List& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

bool HasTopicIn(const std::string& id, const std::vector<std::string>& topics) {
    // A blank ID matches nothing, even when the list itself holds a blank text.
    if (data::IsBlank(id)) return false;
    return std::find(topics.begin(), topics.end(), id) != topics.end();
}

}  // namespace

std::string DiaryValue::What() const {
    // The first call only measures: 2.5 prints as "2.500000", so size is 8. The second call gets
    // one byte more than the string's length because snprintf also writes the terminator.
    const int size = std::snprintf(nullptr, 0, "%f", quantity.Amount);
    std::string amount(static_cast<std::size_t>(size), '\0');
    std::snprintf(amount.data(), amount.size() + 1, "%f", quantity.Amount);
    return amount + " " + quantity.Unit + " " + ID;
}

int DiaryTopic::Index(const DiaryTopic* subTopic) const {
    for (std::size_t i = 0; i < Topics.size(); ++i) {
        if (Topics[i].get() == subTopic) return static_cast<int>(i);
    }
    return -1;
}

DiaryTopic* DiaryTopic::Insert(int index, std::unique_ptr<DiaryTopic> child) {
    child->parent = this;
    // The raw pointer is taken before the move, which leaves child empty.
    DiaryTopic* placed = child.get();
    const std::size_t count = Topics.size();
    // With three sub-topics, index -1 gives position 0, 0 gives 1, 2 gives 3 and 7 gives 3. The
    // negative case is tested first because a cast of -1 to size_t would be huge and put the child
    // last.
    const std::size_t at = index < 0 ? 0
                           : static_cast<std::size_t>(index) >= count
                               ? count
                               : static_cast<std::size_t>(index) + 1;
    Topics.Items().insert(Topics.Items().begin() + static_cast<std::ptrdiff_t>(at),
                          std::move(child));
    return placed;
}

std::unique_ptr<DiaryTopic> DiaryTopic::Delete(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Topics.size()) return nullptr;
    const auto at = Topics.begin() + index;
    // Moved out before the erase, so that erase destroys only an empty pointer and the topic lives
    // on with the caller.
    std::unique_ptr<DiaryTopic> taken = std::move(*at);
    Topics.erase(at);
    taken->parent = nullptr;
    return taken;
}

bool DiaryTopic::IsEmpty() const {
    return data::IsBlank(ID) && data::IsBlank(What);
}

bool DiaryTopic::HasTopic(const std::vector<std::string>& topics) const {
    return HasTopicIn(ID, topics);
}

bool DiaryTopic::HasSubTopic(const std::vector<std::string>& topics) const {
    for (const auto& sub : Topics) {
        // Searches depth first and stops at the first match.
        if (sub->HasTopic(topics) || sub->HasSubTopic(topics)) return true;
    }
    return false;
}

void DiaryTopic::SetParents() {
    // Nulls go first because the loop below dereferences each sub-topic.
    EraseNulls(Values);
    EraseNulls(Topics);
    for (auto& sub : Topics) {
        sub->parent = this;
        sub->SetParents();
    }
}

std::unique_ptr<DiaryEntry> NewDiaryEntry(const data::Time& when) {
    auto entry = std::make_unique<DiaryEntry>();
    entry->When = when;
    entry->topic.entry = entry.get();
    return entry;
}

// A sub-topic has no entry of its own, so the walk goes up until it meets a held topic. The
// catalogue root has neither entry nor parent, which ends the walk with null.
DiaryEntry* EntryOfTopic(const DiaryTopic* topic) {
    for (; topic; topic = topic->parent) {
        if (topic->entry) return topic->entry;
    }
    return nullptr;
}

// Only the owning pointers change places; the entries stay at their addresses, so pointers to them
// remain valid.
void SortEntries(DiaryEntries& entries) {
    // begin()/end() leave a list that never existed as it is (Items() would create it).
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a->When < b->When; });
}

void Diary::SetParents() {
    EraseNulls(Entries);
    Topic.parent = nullptr;
    Topic.entry = nullptr;
    Topic.SetParents();
    for (auto& entry : Entries) {
        entry->topic.parent = nullptr;
        entry->topic.entry = entry.get();
        entry->topic.SetParents();
    }
}

// Paths, the writable and changed flags and the retired records are kept, so LoadDiary can call
// this after it has set them.
void Diary::Clear() {
    Topic = DiaryTopic{};
    Entries.SetNull();
    Values.SetNull();
    Places.SetNull();
    Option = DiaryOption{};
}

DiaryEntry* Diary::AddEntry(std::unique_ptr<DiaryEntry> entry) {
    entry->topic.entry = entry.get();
    entry->topic.parent = nullptr;
    DiaryEntry* added = Entries.emplace_back(std::move(entry)).get();
    MarkChanged();
    entriesChanged_.Publish(DiaryChange::EntryAdded, added);
    return added;
}

bool Diary::RemoveEntry(const DiaryEntry* entry) {
    // Compares addresses only; the given pointer is not dereferenced here.
    const auto it = std::find_if(Entries.begin(), Entries.end(),
                                 [entry](const auto& held) { return held.get() == entry; });
    if (it == Entries.end()) return false;
    std::unique_ptr<DiaryEntry> taken = std::move(*it);
    Entries.erase(it);
    taken->filter = nullptr;  // the period nodes it hung under are rebuilt without it
    // Retired before publishing, so listeners get a live entry. Its held topic still links back to
    // it, which LeaveEntry needs to recognise a current topic inside it.
    DiaryEntry* removed = retiredEntries_.emplace_back(std::move(taken)).get();
    MarkChanged();
    entriesChanged_.Publish(DiaryChange::EntryRemoved, removed);
    return true;
}

void Diary::EntryEdited(DiaryEntry& entry) {
    MarkChanged();
    entriesChanged_.Publish(DiaryChange::EntryEdited, &entry);
}

void Diary::Retire(std::unique_ptr<DiaryTopic> topic) {
    // Null is ignored, so the result of DiaryTopic::Delete can be passed on untested.
    if (topic) retiredTopics_.push_back(std::move(topic));
}

void Diary::SetPaths(std::string path, std::string displayPath) {
    path_ = std::move(path);
    displayPath_ = std::move(displayPath);
}

}  // namespace kestrel
