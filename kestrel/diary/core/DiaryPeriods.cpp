/*
 * Builds the period tree by walking each date down the levels that are on. MakeTimePeriods sorts
 * the entries, clears their old links and has one PeriodPlacer place them in turn; the placer's
 * Chain asks Find for a node per level, each the parent of the next, and Place hangs the entry
 * under the last. Find makes a node the first time its key is seen and returns that node ever
 * after. AddToTimePeriods runs the same walk for one entry over an existing DiaryPeriods, so it
 * needs the options that tree was built with.
 */
#include "kestrel/diary/core/DiaryPeriods.h"

#include <cstdio>
#include <string>

#include "data/TimeHelpers.h"
#include "kestrel/diary/core/DiaryCells.h"

namespace kestrel {

namespace {

// The level and the numbers that name a period, packed: level in bits 0-3, the first number
// (a year) in bits 8-39, the second in 40-49, the third in 50-59.
std::uint64_t PeriodKey(data::TimeRangeType type, int first, int second = 0, int third = 0) {
    // The level keeps equal numbers apart: quarter 1 and month 1 of 2024 differ in the low bits
    // alone. The year goes through 32 unsigned bits first, as the sign of a negative one would
    // otherwise spill over the fields above it.
    return static_cast<std::uint64_t>(type) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 8 |
           static_cast<std::uint64_t>(second & 0x3ff) << 40 |
           static_cast<std::uint64_t>(third & 0x3ff) << 50;
}

std::string MonthWord(int month, bool name) {
    return name ? std::string(DiaryMonthName(month)) : std::to_string(month);
}

std::string WeekTitle(int isoYear, int week, bool shortForm) {
    char text[32];
    if (shortForm) {
        std::snprintf(text, sizeof text, "W%02d", week);
    } else {
        std::snprintf(text, sizeof text, "%d W%02d", isoYear, week);
    }
    return text;
}

void AddWord(std::string& words, std::string_view word) {
    if (!words.empty()) words += ' ';
    words += word;
}

}  // namespace

// Walks the levels that are on for one date, finding or making each node.
class PeriodPlacer {
  public:
    PeriodPlacer(DiaryPeriods& periods, const DiaryOption& option, bool collectRoots)
        : periods_(periods), option_(option), collectRoots_(collectRoots) {}

    // Without an entry the walk still makes the nodes. With no level on, the entry's ID and link
    // are left as they were.
    void Place(const data::Time& date, DiaryEntry* entry) {
        DiaryFilter* node = Chain(date);
        if (!entry || !node) return;
        entry->topic.ID = EntryTitle(entry->When);
        node->entries.push_back(entry);
        entry->filter = node;
    }

  private:
    // The deepest node for the date; null when no level is on. Every key and range depends only
    // on the date's calendar day, so entries of one day (sorted, they come together) share one
    // walk.
    DiaryFilter* Chain(const data::Time& date) {
        const data::CivilTime c = date.Civil();
        // cached_ is needed beside the node because null is a valid result to remember, when no
        // level is on.
        if (cached_ && c.year == day_.year && c.month == day_.month && c.day == day_.day) {
            return cachedNode_;
        }
        DiaryFilter* parent = nullptr;
        bool yearShown = option_.ByYear;
        const bool yearOrQuarter = option_.ByYear || option_.ByQuarter;
        char text[32];
        if (option_.ByYear) {
            parent = Find(PeriodKey(data::trYear, c.year), date, data::trYear, parent,
                          [&] { return std::to_string(c.year); });
        }
        if (option_.ByQuarter) {
            // Whole division groups the months by three: March gives 2 / 3 + 1 = 1, April 3 / 3 +
            // 1 = 2.
            const int quarter = (c.month - 1) / 3 + 1;
            parent = Find(PeriodKey(data::trQuarter, c.year, quarter), date, data::trQuarter,
                          parent, [&] {
                              if (option_.ByYear) {
                                  std::snprintf(text, sizeof text, "Q%d", quarter);
                              } else {
                                  std::snprintf(text, sizeof text, "%d Q%d", c.year, quarter);
                              }
                              return std::string(text);
                          });
        }
        if (option_.ByMonth) {
            parent =
                Find(PeriodKey(data::trMonth, c.year, c.month), date, data::trMonth, parent, [&] {
                    std::string month = MonthWord(c.month, option_.ShowMonthName);
                    return yearOrQuarter ? month : std::to_string(c.year) + " " + month;
                });
            yearShown = true;
        }
        if (option_.ByWeek) {
            // The ISO year can differ from the calendar year. 30 December 2024 lies in week 1 of
            // 2025; keyed by 2025 and 1, it shares its node with 2 January 2025.
            const data::TimeRangeResult range = data::TimeRange(date, data::trWeek);
            const int isoYear = range.index[1];
            const int week = range.index[2];
            parent = Find(PeriodKey(data::trWeek, isoYear, week), date, data::trWeek, parent, [&] {
                // The short form would mislead where the years differ: under 2024 that week has to
                // read "2025 W01", not "W01". The title is settled by the first date that reaches
                // the node.
                const bool shortForm = (yearOrQuarter || option_.ByMonth) && c.year == isoYear;
                return WeekTitle(isoYear, week, shortForm);
            });
            yearShown = true;
        }
        if (option_.ByDay) {
            parent = Find(PeriodKey(data::trDay, c.year, c.month, c.day), date, data::trDay, parent,
                          [&] {
                              // Words already shown by a level above are left out: with days alone
                              // and both names on it reads "Tue 2024 Mar 5", under a month just
                              // "5".
                              std::string words;
                              if (option_.ShowDayName) {
                                  AddWord(words, DiaryDayName(date));
                              }
                              if (!yearShown) AddWord(words, std::to_string(c.year));
                              if (!option_.ByMonth) {
                                  AddWord(words, MonthWord(c.month, option_.ShowMonthName));
                              }
                              AddWord(words, std::to_string(c.day));
                              return words;
                          });
        }
        cached_ = true;
        day_ = c;
        cachedNode_ = parent;
        return parent;
    }

    template <class MakeTitle>
    DiaryFilter* Find(std::uint64_t key, const data::Time& date, data::TimeRangeType type,
                      DiaryFilter* parent, MakeTitle&& makeTitle) {
        // Search and insertion in one step. For a key already known the parent passed in is
        // ignored, which is how a week stays where it was first put.
        auto [it, made] = periods_.byKey_.try_emplace(key, nullptr);
        if (!made) return it->second;
        auto node = std::make_unique<DiaryFilter>();
        const data::TimeRangeResult range = data::TimeRange(date, type);
        node->Title = makeTitle();
        node->Period = {range.start, range.end};
        node->Type = type;
        node->parent = parent;
        // Nodes are held by pointer, so their addresses stay good when the vector grows; the map,
        // the children and the entries' links rely on that.
        DiaryFilter* held = periods_.nodes_.emplace_back(std::move(node)).get();
        it->second = held;
        if (parent) {
            parent->children.push_back(held);
        } else if (collectRoots_) {
            periods_.roots_.push_back(held);
        }
        return held;
    }

    // The entry's title: the words the nodes above it don't show yet, or its time of day.
    std::string EntryTitle(const data::Time& when) const {
        const data::CivilTime c = when.Civil();
        const bool yearShown = option_.ByYear || option_.ByMonth || option_.ByWeek || option_.ByDay;
        const bool monthShown = option_.ByMonth || option_.ByDay;
        std::string words;
        if (!yearShown) AddWord(words, std::to_string(c.year));
        if (!monthShown) AddWord(words, MonthWord(c.month, option_.ShowMonthName));
        if (!option_.ByDay) {
            AddWord(words, std::to_string(c.day));
            AddWord(words, DiaryDayName(when));
        }
        // Under a day node no words are left, so the time is the title even with ShowTime off.
        if (option_.ShowTime || words.empty()) AddWord(words, data::DateHHMMSS(when));
        return words;
    }

    DiaryPeriods& periods_;
    const DiaryOption& option_;
    bool collectRoots_;
    bool cached_ = false;
    data::CivilTime day_;
    DiaryFilter* cachedNode_ = nullptr;
};

std::unique_ptr<DiaryPeriods> MakeTimePeriods(DiaryEntries& entries, const DiaryOption& option,
                                              const data::Time& now) {
    auto periods = std::make_unique<DiaryPeriods>();
    // Sorting comes first because nodes are listed in the order they are made, and the earliest
    // entry of a week decides its parent.
    SortEntries(entries);
    PeriodPlacer placer(*periods, option, true);
    for (auto& entry : entries) {
        // Place sets no link when no level is on, and the old one may point into an earlier build.
        entry->filter = nullptr;
        placer.Place(entry->When, entry.get());
    }
    // Placed last, so nodes made just for today follow those of the entries, even of later ones.
    placer.Place(now, nullptr);
    return periods;
}

void AddToTimePeriods(DiaryPeriods& periods, DiaryEntries& entries, DiaryEntry& entry,
                      const DiaryOption& option) {
    SortEntries(entries);
    // A new root is left out of roots_ but is owned and keyed like the others, so the entry's link
    // is good and later entries find it. The entry goes to the end of its node's list, whatever
    // its time.
    PeriodPlacer(periods, option, false).Place(entry.When, &entry);
}

}  // namespace kestrel
