#pragma once
// The texts the diary's tables show of an entry, and the question before deleting one.

#include <string>
#include <string_view>

#include "data/Time.h"
#include "kestrel/diary/core/Diary.h"
#include "kestrel/diary/core/DiaryFilter.h"

namespace kestrel {

// "Mon" to "Sun", the week starting on Monday, of the time in its own offset.
std::string_view DiaryDayName(const data::Time& time);
// "Jan" to "Dec" for the month 1 to 12.
std::string_view DiaryMonthName(int month);

// The "When" cell: the day name, a blank and the date in the entry's own offset. With a period
// selected: the time alone for a day while ShowDate is off, date and time for a day or while
// ShowTime is on, else the date; with none: date and time while ShowTime is on, else the date.
std::string EntryWhenText(const DiaryEntry& entry, const DiaryFilter* filter,
                          const DiaryOption& option);
// The "What" cell: the text's first line, without blanks, '#' and carriage returns at either end.
std::string EntryWhatText(const DiaryEntry& entry);
// The question before deleting the entry: "Delete this diaryEntry: " and its 14-digit stamp.
std::string EntryDeleteQuestion(const DiaryEntry& entry);

}  // namespace kestrel
