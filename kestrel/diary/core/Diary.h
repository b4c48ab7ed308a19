#pragma once
// The diary's records: a catalogue of topics (a tree of DiaryTopic, each with a markdown text,
// values and sub-topics) and a list of dated entries, each holding a topic of its own. Stored
// fields are listed in Fields() in the file's key order; the back links (a sub-topic's parent,
// a held topic's entry, an entry's period node) are rebuilt after loading and never stored.
//
// Ownership: the diary owns everything reachable through its stored fields, each topic, entry and
// value through exactly one list (or by value). A topic or entry taken out of the diary for good
// goes to the diary's retired records, which live until the diary ends, so that a view or a
// current-item pointer that still refers to it never reaches freed memory.
//
// The diary tells its entries' changes (added, removed, edited in place) to the screens that show
// them, so an entry made anywhere shows everywhere at once. GUI thread only.

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/Event.h"
#include "data/Fields.h"
#include "data/List.h"
#include "data/Time.h"

namespace kestrel {

struct DiaryEntry;
struct DiaryFilter;

struct Quantity {
    double Amount = 0;
    std::string Unit;

    static constexpr auto Fields() {
        return std::tuple{data::Field("Amount", &Quantity::Amount),
                          data::Field("Unit", &Quantity::Unit)};
    }
};

// A quantity attached to a topic.
struct DiaryValue {
    std::string CID;
    std::string ID;
    Quantity quantity;

    // "%f %s %s" of amount, unit and ID: "2.500000 km walk".
    std::string What() const;

    static constexpr auto Fields() {
        return std::tuple{data::Field("CID", &DiaryValue::CID), data::Field("ID", &DiaryValue::ID),
                          data::Embed(&DiaryValue::quantity)};
    }
};

struct DiaryTopic;
using DiaryTopics = data::List<std::unique_ptr<DiaryTopic>>;
using DiaryValues = data::List<std::unique_ptr<DiaryValue>>;
using DiaryTexts = data::List<std::string>;

// A node of the catalogue, and the text part of every entry.
struct DiaryTopic {
    std::string ID;
    std::string What;
    DiaryValues Values;
    DiaryTopics Topics;

    DiaryTopic* parent = nullptr;  // the topic whose Topics holds this one
    DiaryEntry* entry = nullptr;   // for the topic held in an entry: that entry

    // The position of that very sub-topic in Topics, or -1.
    int Index(const DiaryTopic* subTopic) const;
    // Puts the child into Topics and makes this topic its parent: first for a negative index,
    // right after the sub-topic at the index for 0 to count-1, last from the count on. The child
    // as placed.
    DiaryTopic* Insert(int index, std::unique_ptr<DiaryTopic> child);
    // Takes out the sub-topic at the index and clears its parent; null (nothing changed) for an
    // index outside the list.
    std::unique_ptr<DiaryTopic> Delete(int index);
    // Both ID and What are blank.
    bool IsEmpty() const;
    // The ID is not blank and equals one of the texts exactly.
    bool HasTopic(const std::vector<std::string>& topics) const;
    // A sub-topic at any depth (not this topic itself) has one of the IDs, as HasTopic tells.
    bool HasSubTopic(const std::vector<std::string>& topics) const;
    // Makes every sub-topic's parent its container, at every depth; null elements a file may
    // hold in the lists are dropped on the way.
    void SetParents();

    static constexpr auto Fields() {
        return std::tuple{
            data::Field("ID", &DiaryTopic::ID), data::Field("What", &DiaryTopic::What),
            data::Field("Values", &DiaryTopic::Values), data::Field("Topics", &DiaryTopic::Topics)};
    }
};

// One dated entry; the fields of its held topic count as its own.
struct DiaryEntry {
    data::Time When;  // with the offset it was written with
    std::string Where;
    DiaryTopic topic;

    DiaryFilter* filter = nullptr;  // the period node that lists the entry in the tree

    static constexpr auto Fields() {
        return std::tuple{data::Field("When", &DiaryEntry::When),
                          data::Field("Where", &DiaryEntry::Where),
                          data::Embed(&DiaryEntry::topic)};
    }
};

using DiaryEntries = data::List<std::unique_ptr<DiaryEntry>>;

// A new entry at the given time, its held topic linked back to it.
std::unique_ptr<DiaryEntry> NewDiaryEntry(const data::Time& when);
// The entry whose held topic is the topic or one of its ancestors; null for catalogue topics.
DiaryEntry* EntryOfTopic(const DiaryTopic* topic);
// Sorts by When, earlier first (instants compared); equal times in no defined order.
void SortEntries(DiaryEntries& entries);

// How the period tree is grouped and how dates read.
struct DiaryOption {
    bool ByYear = false;
    bool ByQuarter = false;
    bool ByMonth = false;
    bool ByWeek = false;
    bool ByDay = false;
    bool ShowMonthName = false;
    bool ShowDayName = false;
    bool ShowDate = false;
    bool ShowTime = false;

    bool operator==(const DiaryOption&) const = default;

    static constexpr auto Fields() {
        return std::tuple{data::Field("ByYear", &DiaryOption::ByYear),
                          data::Field("ByQuarter", &DiaryOption::ByQuarter),
                          data::Field("ByMonth", &DiaryOption::ByMonth),
                          data::Field("ByWeek", &DiaryOption::ByWeek),
                          data::Field("ByDay", &DiaryOption::ByDay),
                          data::Field("ShowMonthName", &DiaryOption::ShowMonthName),
                          data::Field("ShowDayName", &DiaryOption::ShowDayName),
                          data::Field("ShowDate", &DiaryOption::ShowDate),
                          data::Field("ShowTime", &DiaryOption::ShowTime)};
    }
};

// How the diary's entries changed: one added at the end, one taken out (it lives on among the
// retired records), one edited in place (its time, place or text).
enum class DiaryChange { EntryAdded, EntryRemoved, EntryEdited };

// The whole diary. It stays where it was made (the catalogue root is held by value and its
// sub-topics point at it), so it is handed around by pointer.
class Diary {
  public:
    DiaryTopic Topic;  // the catalogue root
    DiaryEntries Entries;
    DiaryTexts Values;  // kept in the file; nothing reads them
    DiaryTexts Places;  // kept in the file; nothing reads them
    DiaryOption Option;

    Diary() = default;
    Diary(const Diary&) = delete;
    Diary& operator=(const Diary&) = delete;

    // Rebuilds every back link: sub-topics' parents at every depth, each held topic's entry; the
    // root and the held topics have no parent. Null elements of the lists are dropped.
    void SetParents();
    // Forgets every stored field, as a new diary has them.
    void Clear();

    // Appends an entry and tells it; the entry as held.
    DiaryEntry* AddEntry(std::unique_ptr<DiaryEntry> entry);
    // Takes that very entry out of Entries into the retired records and tells it; false (nothing
    // told) when it isn't there.
    bool RemoveEntry(const DiaryEntry* entry);
    // The entry was edited in place: marks the diary changed and tells it.
    void EntryEdited(DiaryEntry& entry);
    // Told after an entry was added, removed or edited, with that entry. The entry is alive while
    // the diary is, also a removed one.
    data::EventT<DiaryChange, DiaryEntry*>& Changed() { return entriesChanged_.Event(); }
    // Keeps a topic taken out of the catalogue or of an entry until the diary ends.
    void Retire(std::unique_ptr<DiaryTopic> topic);

    // The diary file and the page beside it that shows a text; empty when the diary has no file.
    const std::string& Path() const { return path_; }
    const std::string& DisplayPath() const { return displayPath_; }
    void SetPaths(std::string path, std::string displayPath);
    // Whether saving may write the file: false when the folder is missing or an unreadable file
    // could not be set aside.
    bool Writable() const { return writable_; }
    void SetWritable(bool writable) { writable_ = writable; }
    bool IsChanged() const { return changed_; }
    void MarkChanged() { changed_ = true; }

    static constexpr auto Fields() {
        return std::tuple{
            data::Field("Topic", &Diary::Topic), data::Field("Entries", &Diary::Entries),
            data::Field("Values", &Diary::Values), data::Field("Places", &Diary::Places),
            data::Field("Option", &Diary::Option)};
    }

  private:
    std::string path_;
    std::string displayPath_;
    bool writable_ = true;
    bool changed_ = false;
    data::PublisherT<DiaryChange, DiaryEntry*> entriesChanged_;
    std::vector<std::unique_ptr<DiaryTopic>> retiredTopics_;
    std::vector<std::unique_ptr<DiaryEntry>> retiredEntries_;
};

}  // namespace kestrel
