/*
 * Decides which diary entries belong to a selection. FilterEntries runs through the diary once and
 * puts each entry to PassesFilter, which lets entries through when there is no filter and
 * otherwise asks DiaryFilter::Test. The pointers it returns are still owned by the diary, so they
 * hold no longer than its entries do.
 */
#include "kestrel/diary/core/DiaryFilter.h"

#include <algorithm>

#include "data/Log.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace {

constexpr const char* kWeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};

std::string TraceTime(const data::Time& time) {
    return std::string(kWeekdayNames[time.Weekday()]) + " " + data::DateTimeAsString(time);
}

}  // namespace

bool DiaryFilter::Test(const DiaryEntry* entry) const {
    if (!entry) return false;
    if (!Period.Start.IsZero() && entry->When < Period.Start) return false;
    // An entry exactly at End is refused here and taken by the period that starts there, so
    // adjoining periods never share an instant.
    if (!Period.End.IsZero() && !(entry->When < Period.End)) return false;
    if (!Wheres.empty() && std::find(Wheres.begin(), Wheres.end(), entry->Where) == Wheres.end()) {
        return false;
    }
    return Topics.empty() || entry->topic.HasSubTopic(Topics);
}

bool PassesFilter(const DiaryFilter* filter, const DiaryEntry* entry) {
    if (!entry) return false;
    return !filter || filter->Test(entry);
}

std::vector<DiaryEntry*> FilterEntries(const Diary& diary, const DiaryFilter* filter) {
    if (filter && IsDebugMode()) {
        data::Log("DiaryFilter(", TraceTime(filter->Period.Start), "->",
                  TraceTime(filter->Period.End), ")");
    }
    std::vector<DiaryEntry*> passed;
    for (const auto& entry : diary.Entries) {
        if (PassesFilter(filter, entry.get())) passed.push_back(entry.get());
    }
    return passed;
}

}  // namespace kestrel
