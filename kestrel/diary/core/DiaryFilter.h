#pragma once
// A selection of diary entries. The period tree's nodes are filters (a span of time and a level),
// and the entry table lists the entries of the selected one. Never stored.

#include <string>
#include <vector>

#include "data/Time.h"
#include "data/TimeHelpers.h"
#include "kestrel/diary/core/Diary.h"

namespace kestrel {

// A span of time: Start inclusive, End exclusive; a zero bound is open.
struct DiaryPeriod {
    data::Time Start;
    data::Time End;
};

struct DiaryFilter {
    std::string Title;
    DiaryPeriod Period;
    data::TimeRangeType Type = data::trAll;
    std::vector<std::string> Values;  // not tested
    std::vector<std::string> Wheres;  // when not empty: the places an entry must be at
    std::vector<std::string> Topics;  // when not empty: one must be an ID among the sub-topics

    DiaryFilter* parent = nullptr;       // the enclosing period node
    std::vector<DiaryFilter*> children;  // sub-period nodes, in creation order
    std::vector<DiaryEntry*> entries;    // the entries listed directly under this node

    // Whether the entry passes: its When within the period (instants compared), its place among
    // Wheres, one of Topics among its sub-topics. No entry never passes.
    bool Test(const DiaryEntry* entry) const;
};

// Test of a filter that may be absent: no filter passes every entry.
bool PassesFilter(const DiaryFilter* filter, const DiaryEntry* entry);

// The diary's entries that pass the filter, in the diary's order.
std::vector<DiaryEntry*> FilterEntries(const Diary& diary, const DiaryFilter* filter);

}  // namespace kestrel
