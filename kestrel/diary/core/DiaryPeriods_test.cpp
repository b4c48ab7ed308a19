// The period tree's cases read local times in Europe/Brussels, the zone the test runs set.

#include "kestrel/diary/core/DiaryPeriods.h"
#include "data/local_time_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

using data::testing_support::Local;

// The forest as text: one line per node, "  " per depth, the node's title, then its entries'
// titles in brackets.
void Describe(const DiaryFilter& node, int depth, std::string& out) {
    // Entries come before child nodes, on the node's own line, in the order the node lists them.
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.Title;
    for (const DiaryEntry* entry : node.entries)
        out += " [" + entry->topic.ID + "]";
    out += "\n";
    for (const DiaryFilter* child : node.children)
        Describe(*child, depth + 1, out);
}

// Walks down from the roots, so a node made at the top level by AddToTimePeriods does not show in
// this text.
std::string Describe(const DiaryPeriods& periods) {
    std::string out;
    for (const DiaryFilter* root : periods.Roots())
        Describe(*root, 0, out);
    return out;
}

// The five levels come first and from wide to narrow, so a plain {true, true, true, true, true}
// turns on the levels and none of the name or time options.
struct Levels {
    bool year = false, quarter = false, month = false, week = false, day = false;
    bool monthName = false, dayName = false, time = false;
};

DiaryOption Options(const Levels& l) {
    DiaryOption option;
    option.ByYear = l.year;
    option.ByQuarter = l.quarter;
    option.ByMonth = l.month;
    option.ByWeek = l.week;
    option.ByDay = l.day;
    option.ShowMonthName = l.monthName;
    option.ShowDayName = l.dayName;
    option.ShowTime = l.time;
    return option;
}

TEST(DiaryPeriods, ForestAndTitlesFollowTheOptions) {
    // The build places this date after the entries, so the expected forests end with, or contain,
    // a chain for June 2024 that has no entries.
    const data::Time now = Local(2024, 6, 10, 12);  // Monday, ISO week 24
    struct Case {
        const char* name;
        Levels levels;
        std::vector<data::Time> entries;
        std::string forest;
    };
    // In the year-change case, 30 December 2024 makes "2025 W01" under 2024. 2 January 2025 then
    // makes the year 2025, but finds the week by its key and joins it there, so the 2025 node
    // stays bare. W24 of today comes after W01 under 2024, as it was made last.
    const Case cases[] = {
        {"all five levels, no entries: today's chain",
         {true, true, true, true, true},
         {},
         "2024\n  Q2\n    6\n      W24\n        10\n"},
        {"year and month names",
         {.year = true, .monthName = true},
         {Local(2024, 3, 5, 14, 3)},
         "2024 [Mar 5 Tue]\n"},
        {"year, month names and time",
         {.year = true, .monthName = true, .time = true},
         {Local(2024, 3, 5, 14, 3)},
         "2024 [Mar 5 Tue 14:03:00]\n"},
        {"days alone with day and month names: entries by time",
         {.day = true, .monthName = true, .dayName = true},
         {Local(2024, 3, 5, 9, 30)},
         "Tue 2024 Mar 5 [09:30:00]\nMon 2024 Jun 10\n"},
        {"quarters alone",
         {.quarter = true},
         {Local(2024, 3, 5, 9, 30)},
         "2024 Q1 [2024 3 5 Tue]\n2024 Q2\n"},
        {"months and weeks: a week across a month's end stays under its first month",
         {.month = true, .week = true},
         {Local(2024, 1, 31, 10), Local(2024, 2, 1, 10)},
         "2024 1\n  W05 [31 Wed] [1 Thu]\n2024 2\n2024 6\n  W24\n"},
        {"years and weeks: the week of a year change",
         {.year = true, .week = true},
         {Local(2024, 12, 30, 10), Local(2025, 1, 2, 10)},
         "2024\n  2025 W01 [12 30 Mon] [1 2 Thu]\n  W24\n2025\n"},
        {"years and months without days: entries titled with the day and its name",
         {.year = true, .month = true},
         {Local(2024, 3, 5, 10)},
         "2024\n  3 [5 Tue]\n  6\n"},
        {"weeks alone use the long form",
         {.week = true},
         {Local(2024, 3, 5, 10)},
         "2024 W10 [3 5 Tue]\n2024 W24\n"},
        {"months with names under years, days below",
         {.year = true, .month = true, .day = true, .monthName = true, .dayName = true},
         {Local(2024, 3, 5, 10), Local(2024, 3, 5, 11)},
         "2024\n  Mar\n    Tue 5 [10:00:00] [11:00:00]\n  Jun\n    Mon 10\n"},
        {"no level: no node, entries keep their ID", {}, {Local(2024, 3, 5, 10)}, ""},
    };
    for (const auto& c : cases) {
        DiaryEntries entries;
        // Placed in reverse so the build's own sort is what orders them.
        for (auto it = c.entries.rbegin(); it != c.entries.rend(); ++it) {
            entries.push_back(NewDiaryEntry(*it));
            // A recognisable ID, which the build must replace when a level is on and leave alone
            // when none is.
            entries.back()->topic.ID = "kept";
        }
        auto periods = MakeTimePeriods(entries, Options(c.levels), now);
        EXPECT_EQ(Describe(*periods), c.forest) << c.name;
        for (const auto& entry : entries) {
            // A null link is right just for the case without levels, where the ID must be
            // untouched.
            if (!entry->filter) {
                EXPECT_EQ(entry->topic.ID, "kept") << c.name;
                continue;
            }
            // Link and list have to agree: the node an entry points to must also list that entry.
            const auto& listed = entry->filter->entries;
            EXPECT_NE(std::find(listed.begin(), listed.end(), entry.get()), listed.end()) << c.name;
        }
    }
}

TEST(DiaryPeriods, RangesAreLocalAndWeeksAndDaysCountElapsedHours) {
    DiaryEntries entries;
    // Wednesday 27 March 2024: the week holds the change to summer time on Sunday 31 March.
    entries.push_back(NewDiaryEntry(Local(2024, 3, 27, 10)));
    // The entry and the current time fall on the same day, so the tree is a single chain and index
    // 0 is right at each level below.
    auto periods =
        MakeTimePeriods(entries, Options({true, true, true, true, true}), Local(2024, 3, 27, 12));
    const DiaryFilter* year = periods->Roots()[0];
    const DiaryFilter* quarter = year->children[0];
    const DiaryFilter* month = quarter->children[0];
    const DiaryFilter* week = month->children[0];
    const DiaryFilter* day = week->children[0];
    struct Case {
        const DiaryFilter* node;
        data::TimeRangeType type;
        data::Time start, end;
    };
    // The week starts on Monday 25 March at midnight and lasts 7 x 24 = 168 hours. Its Sunday has
    // just 23 hours, so the end reads 01:00 on Monday 1 April. The month is bounded by the
    // calendar and ends at midnight of that same day.
    const Case cases[] = {
        {year, data::trYear, Local(2024, 1, 1), Local(2025, 1, 1)},
        {quarter, data::trQuarter, Local(2024, 1, 1), Local(2024, 4, 1)},
        {month, data::trMonth, Local(2024, 3, 1), Local(2024, 4, 1)},
        {week, data::trWeek, Local(2024, 3, 25), Local(2024, 4, 1, 1)},
        {day, data::trDay, Local(2024, 3, 27), Local(2024, 3, 28)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.node->Type, c.type);
        EXPECT_TRUE(c.node->Period.Start.Equal(c.start)) << c.node->Title;
        EXPECT_TRUE(c.node->Period.End.Equal(c.end)) << c.node->Title;
    }
    EXPECT_EQ(week->parent, month);
    EXPECT_EQ(day->entries.size(), 1u);
    EXPECT_EQ(entries[0]->filter, day);
    // Here the tree and the range agree; the next test has a case where they do not.
    EXPECT_TRUE(day->Test(entries[0].get()));
}

TEST(DiaryPeriods, ANodeTestsByItsRangeWhereverTheTreeHangsTheEntry) {
    DiaryEntries entries;
    entries.push_back(NewDiaryEntry(Local(2024, 1, 31, 10)));
    entries.push_back(NewDiaryEntry(Local(2024, 2, 1, 10)));
    // Both days lie in ISO week 5. The entry of 31 January comes first and makes the week under
    // January, where 1 February then finds it.
    auto periods =
        MakeTimePeriods(entries, Options({.month = true, .week = true}), Local(2024, 2, 1, 12));
    const DiaryFilter* january = periods->Roots()[0];
    const DiaryFilter* february = periods->Roots()[1];
    EXPECT_EQ(entries[1]->filter, january->children[0]);  // under W05 of January
    // The range decides, not the place in the tree: the entry hangs below January, yet it passes
    // February's filter and fails January's. Code that lists a node's entries through Test will
    // therefore differ from one that gathers them from the nodes below it.
    EXPECT_TRUE(february->Test(entries[1].get()));
    EXPECT_FALSE(january->Test(entries[1].get()));
    // The walk for 1 February made the month node but found its week already under January, so
    // nothing was hung here.
    EXPECT_TRUE(february->children.empty());
}

TEST(DiaryPeriods, EntryCalendarFieldsAreItsOwnOffsets) {
    // 23:30 on 5 March in New York is 6 March in Brussels: the entry's own day counts.
    auto when = data::Time::ParseRFC3339("2024-03-05T23:30:00-05:00");
    ASSERT_TRUE(when);
    DiaryEntries entries;
    entries.push_back(NewDiaryEntry(*when));
    // The current time is put on 5 March in Brussels on purpose: its key equals that of the
    // entry's own day, so one node serves both. Had the entry been taken as 6 March, a second line
    // would appear.
    auto periods =
        MakeTimePeriods(entries, Options({.day = true, .dayName = true}), Local(2024, 3, 5, 12));
    // The time in the title is read in the entry's offset as well: 23:30, not the 05:30 of
    // Brussels.
    EXPECT_EQ(Describe(*periods), "Tue 2024 3 5 [23:30:00]\n");
}

TEST(DiaryPeriods, RebuildRewritesLinksAndANewEntryJoinsTheNodesItFinds) {
    DiaryEntries entries;
    entries.push_back(NewDiaryEntry(Local(2024, 3, 5, 10)));
    const DiaryOption byMonth = Options({.month = true});
    // The current time lies in the entry's month, so no further root is made.
    auto periods = MakeTimePeriods(entries, byMonth, Local(2024, 3, 6));
    EXPECT_EQ(Describe(*periods), "2024 3 [5 Tue]\n");

    // These pointers stay good through the sorting below, which moves the owners in the list and
    // not the entries themselves.
    DiaryEntry* march = entries.emplace_back(NewDiaryEntry(Local(2024, 3, 1, 8))).get();
    DiaryEntry* january = entries.emplace_back(NewDiaryEntry(Local(2025, 1, 1, 8))).get();
    // The later entry goes first and needs a month that does not exist yet; the second one finds
    // the node of March 2024.
    AddToTimePeriods(*periods, entries, *january, byMonth);
    AddToTimePeriods(*periods, entries, *march, byMonth);
    EXPECT_EQ(entries[0].get(), march);  // sorted again
    // The new month node is not a root until the next full build.
    EXPECT_EQ(Describe(*periods), "2024 3 [5 Tue] [1 Fri]\n");
    // Though no root leads to it, the node is owned by periods and can be reached through the
    // entry's link.
    EXPECT_EQ(january->filter->Title, "2025 1");
    EXPECT_EQ(january->topic.ID, "1 Wed");

    // The new tree is built while the old one is still alive, and the entries move over to it.
    // March 1 now precedes March 5, since a full build places the entries in sorted order, and the
    // titles gain the month that no node shows any more.
    auto rebuilt = MakeTimePeriods(entries, Options({.year = true}), Local(2024, 3, 6));
    EXPECT_EQ(Describe(*rebuilt), "2024 [3 1 Fri] [3 5 Tue]\n2025 [1 1 Wed]\n");
    // With no level on there are no nodes, not even for the current time, and the links into the
    // previous tree must be cleared and not left behind.
    auto none = MakeTimePeriods(entries, DiaryOption{}, Local(2024, 3, 6));
    EXPECT_TRUE(none->Roots().empty());
    for (const auto& entry : entries)
        EXPECT_EQ(entry->filter, nullptr);
}

}  // namespace
}  // namespace kestrel
