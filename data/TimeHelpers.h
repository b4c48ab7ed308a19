#pragma once
// Calendar arithmetic and the program's few fixed date formats: the period (year, quarter, month,
// ISO week, day, hour, minute, second) that contains a moment with the numbers that name it, the
// day of the week with Monday first, the 14-digit time stamp that data files carry and that dated
// backups bear in their names, the short date and time texts of lists, the tests that recognise a
// date at the start of a file name, and whether a moment is older than an age written in words.
// Calendar fields are read in a time's own zone; nothing here reports an error.

#include <string>
#include <string_view>
#include <tuple>

#include "data/Error.h"
#include "data/Lists.h"
#include "data/Time.h"

namespace data {

enum TimeRangeType : int {
    trAll = 0,
    trYear = 1,
    trQuarter = 2,
    trMonth = 3,
    trWeek = 4,
    trDay = 5,
    trHour = 6,
    trMinute = 7,
    trSecond = 8,
};

struct TimeRangeResult {
    Time start;  // the first instant of the period
    Time end;    // the first instant after it
    Ints index;  // the numbers that name the period
};

// The period of `type` that contains the time, its bounds in local time. The index is: year;
// year, quarter; year, month; year, ISO week-numbering year, ISO week; year, month, day; and year,
// month, day, hour, minute, second for the smaller periods (fields below the period 0). Weeks and
// days add elapsed hours to their start, so across a daylight-saving change a week's start or end,
// or a day's end, falls an hour off midnight. trAll gives zero times and an empty index.
TimeRangeResult TimeRange(const Time& time, TimeRangeType type);

// The day of the week: 0 Monday to 6 Sunday.
int WeekDay(const Time& time);

// 00:00:00 (or 23:59:59.999999999) of the time's day in its own zone; a time without a year
// (year 1 or less) takes the current local year.
void DateSetStartOfDay(Time& time);
void DateSetEndOfDay(Time& time);
// A time without a year becomes 00:00:00 of its month and day in the current local year; any
// other time stays as it is.
void DateDefaultThisYear(Time& time);

// "YYYYMMDDhhmmss" of the time in its own zone.
std::string TimeStamp(const Time& time);
std::string TimeStampNow();
// "YYYY-MM-DD hh:mm:ss" from a 14-character stamp; any other text unchanged.
std::string FormatTimeStamp(std::string_view stamp);
// "YYYY-MM-DD hh.mm.ss", for file names; any text not 14 characters long unchanged.
std::string PathTimeStamp(std::string_view stamp);
std::string DateTimeAsString(const Time& time);  // "YYYY-MM-DD hh:mm:ss"
std::string DateHHMMSS(const Time& time);        // "hh:mm:ss"
std::string DateYYMMDD(const Time& time);        // "YYYY-MM-DD"
std::string DateYYMMDDHHMMSS(const Time& time);  // "YYYY-MM-DD hh:mm:ss"

// The time in its own zone written by a layout of numbered fields: "2006" the year, "06" its last
// two digits, "01" the month, "02" the day, "15" the hour (0-23), "04" the minute, "05" the
// second, each two digits but the year; any other character stands as it is. For example
// "2006-01-02 15:04" gives "2026-12-14 21:05".
std::string FormatTimeLayout(const Time& time, std::string_view layout);

// The name of the dated backup of a file: "#" and the stamp inserted before the path's last '.';
// empty when the path has no '.'.
std::string TimeStampPath(std::string_view path, std::string_view stamp);
// Writes `bytes` as the dated backup of `path` (TimeStampPath) without ever replacing a file: a
// taken name gets " (2)", " (3)"... after the stamp. The name written.
Result<std::string> SaveDatedCopy(std::string_view path, std::string_view stamp,
                                  std::string_view bytes);
// Moves a file to its dated backup name, a taken name getting a suffix as SaveDatedCopy gives,
// never replaced; the name it now has.
Result<std::string> MoveToDatedName(std::string_view path, std::string_view stamp);
// Moves a file aside to its dated backup (the current stamp when `stamp` is blank or holds a
// character that has no place in a file name, such as a separator); a taken name gets a suffix
// as SaveDatedCopy gives, never replaced. Nothing happens for a path without '.'; a failed rename
// is not reported, the caller then writes over the file.
void TimeStampFile(std::string_view path, std::string_view stamp);

// The time from a to b divided by `unit` (negative when b is earlier).
double DateDiff(const Time& a, const Time& b, Duration unit);
// t1 + (t2 - t1) * ratio, truncated to whole nanoseconds, in t1's zone.
Time MixTime(const Time& t1, const Time& t2, double ratio);

// The text begins with "YYYYMMDD" (year 2000-2100, month 1-12, day 1-31).
bool StringIsYMD(std::string_view text);
// The text begins with "YYYY-MM-DD" (the same ranges).
bool StringIsYYYYMMDD(std::string_view text);

// Whether t1 plus an age such as "3 days" lies strictly before t2. Units: second(s), minute(s),
// hour(s) as elapsed time; day(s), week(s), month(s), year(s) on the calendar. A count of 0 is
// always older; an age that is not a count and one known unit is never older.
bool IsOlderThan(const Time& t1, const Time& t2, std::string_view age);

}  // namespace data
