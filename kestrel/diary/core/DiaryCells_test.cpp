/*
 * Checks the cell texts against tables of inputs and exact expected strings. One fixed entry is
 * run through combinations of period and options, and other texts go through the first-line
 * trimming. The name lookups are tried at the ends of their ranges, where an index slip would
 * show.
 */
#include "kestrel/diary/core/DiaryCells.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

TEST(DiaryCells, WhenFollowsThePeriodAndTheOptions) {
    // Monday 15 January 2024 14:05, written in its own offset +01:00.
    auto when = data::Time::ParseRFC3339("2024-01-15T14:05:00+01:00");
    // The result is dereferenced next, so a failed parse has to end the test here.
    ASSERT_TRUE(when);
    auto entry = NewDiaryEntry(*when);
    // The month stands for a period that isn't a day: its rows expect the same texts as the rows
    // without a filter.
    DiaryFilter day, month;
    day.Type = data::trDay;
    month.Type = data::trMonth;
    struct Case {
        const DiaryFilter* filter;
        bool showDate, showTime;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, false, false, "Mon 2024-01-15"},
        {nullptr, true, false, "Mon 2024-01-15"},
        {nullptr, false, true, "Mon 2024-01-15 14:05:00"},
        {&day, false, false, "Mon 14:05:00"},
        {&day, false, true, "Mon 14:05:00"},
        {&day, true, false, "Mon 2024-01-15 14:05:00"},
        {&month, false, false, "Mon 2024-01-15"},
        {&month, true, false, "Mon 2024-01-15"},
        {&month, false, true, "Mon 2024-01-15 14:05:00"},
    };
    for (const auto& c : cases) {
        DiaryOption option;
        option.ShowDate = c.showDate;
        option.ShowTime = c.showTime;
        // The message gives the filter type and both flags, which identify the failing row.
        EXPECT_EQ(EntryWhenText(*entry, c.filter, option), c.expected)
            << (c.filter ? c.filter->Type : 0) << c.showDate << c.showTime;
    }
    EXPECT_EQ(EntryDeleteQuestion(*entry), "Delete this diaryEntry: 20240115140500");
}

TEST(DiaryCells, WhatIsTheFirstLineTrimmed) {
    struct Case {
        std::string what, expected;
    };
    // The second row shows that an empty first line gives an empty title; later lines are not
    // searched. The third has marks at both ends and a carriage return before the newline.
    const Case cases[] = {
        {"# Trip\nday one\nday two", "Trip"},
        {"\nTrip", ""},
        {"## Title ##\r\nrest", "Title"},
        {"plain", "plain"},
        {"  # \n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        DiaryEntry entry;
        entry.topic.What = c.what;
        EXPECT_EQ(EntryWhatText(entry), c.expected) << c.what;
    }
}

TEST(DiaryCells, NamesOfDaysAndMonths) {
    // 10 and 11 March 2024 are a Sunday and the Monday after it, so both ends of the day table are
    // read.
    EXPECT_EQ(DiaryDayName(data::Time::Date(2024, 3, 10, 12)), "Sun");
    EXPECT_EQ(DiaryDayName(data::Time::Date(2024, 3, 11, 12)), "Mon");
    EXPECT_EQ(DiaryMonthName(1), "Jan");
    EXPECT_EQ(DiaryMonthName(12), "Dec");
    EXPECT_EQ(DiaryMonthName(13), "");
}

}  // namespace
}  // namespace kestrel
