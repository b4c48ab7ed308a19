/*
 * Builds on Time to give calendar ranges, day boundaries, time stamps, dated file names, age
 * comparisons and layout formatting. Functions that change or format a time split it into calendar
 * fields in its own zone, and those that return a changed time rebuild it through FromCivil or
 * Unix. The 14-digit stamp links several parts: TimeStamp produces it, FormatTimeStamp and
 * PathTimeStamp spread it out for reading or for a file name, and TimeStampFile falls back on a
 * fresh one. Dated names are tried one after another until the file operation reports one that was
 * free.
 */
#include "data/TimeHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "data/FileSystem.h"
#include "data/Strings.h"

namespace data {

namespace {

constexpr std::int64_t kNanosInSecond = 1'000'000'000;

// Fields out of range are allowed and carried by Time::Date, which TimeRange uses for the month
// after December.
Time LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return Time::Date(year, month, day, hour, minute, second, 0, Time::Zone::Local);
}

// The instant given in Unix seconds and nanoseconds, shown in the zone of `like`.
Time InZoneOf(const Time& like, std::int64_t seconds, std::int64_t nanos) {
    // Reduces the nanoseconds so that they fit the 32 bits Unix takes. Division rounds toward zero
    // here, so negative nanoseconds leave a negative remainder, and Unix then borrows the second.
    seconds += nanos / kNanosInSecond;
    nanos %= kNanosInSecond;
    const auto ns = static_cast<std::int32_t>(nanos);
    switch (like.ZoneKind()) {
        case Time::Zone::Local:
            return Time::Unix(seconds, ns, Time::Zone::Local);
        case Time::Zone::Fixed:
            return Time::UnixFixed(seconds, ns, like.Offset());
        case Time::Zone::UTC:
            break;
    }
    return Time::Unix(seconds, ns, Time::Zone::UTC);
}

// ISO 8601 week-numbering year and week of a calendar date: the week belongs to the year of its
// Thursday.
std::pair<int, int> IsoWeek(int year, int month, int day) {
    const std::int64_t days = DaysFromCivil(year, month, day);
    // Days since Monday: day 0 gives 10 % 7 = 3, Thursday. The Thursday of the same week then
    // decides year and week. For Friday 2021-01-01 it is 2020-12-31, day 365 counted from 0, and
    // 365 / 7 + 1 makes it week 53 of 2020.
    const auto monday0 = static_cast<int>(((days % 7) + 10) % 7);  // 1970-01-01 was a Thursday
    const std::int64_t thursday = days - monday0 + 3;
    const CivilTime t = CivilFromSeconds(thursday * 86400);
    const std::int64_t ordinal = thursday - DaysFromCivil(t.year, 1, 1);
    return {t.year, static_cast<int>(ordinal / 7) + 1};
}

// The format may use up to six int fields, in the order year to second; shorter formats simply
// leave the last ones out.
std::string Printed(const char* format, const CivilTime& c) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, c.year, c.month, c.day, c.hour, c.minute,
                  c.second);
    return buffer;
}

bool IsDigits(std::string_view text) {
    // The check for empty text makes the answer independent of what StringIsNumeric says about it.
    return !text.empty() && StringIsNumeric(text);
}

bool ValidYMD(std::string_view year, std::string_view month, std::string_view day) {
    if (!IsDigits(year) || !IsDigits(month) || !IsDigits(day)) return false;
    const std::int64_t y = StringAsInt(year);
    const std::int64_t m = StringAsInt(month);
    const std::int64_t d = StringAsInt(day);
    // A check for plausible values, not for real dates: the day may be 31 in any month, so
    // 2023-02-31 passes.
    return y >= 2000 && y <= 2100 && m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

}  // namespace

TimeRangeResult TimeRange(const Time& time, TimeRangeType type) {
    // The fields are read in the zone of the given time, while the boundaries below are built as
    // local times. Each end is the start of the next period and so not part of the range.
    const CivilTime c = time.Civil();
    TimeRangeResult r;
    switch (type) {
        case trYear:
            r.start = LocalTime(c.year, 1, 1);
            r.end = LocalTime(c.year + 1, 1, 1);
            r.index = {c.year};
            break;
        case trQuarter: {
            // November gives 10 / 3 + 1 = 4, so the quarter starts in month 10 and ends before
            // month 13.
            const int quarter = (c.month - 1) / 3 + 1;
            r.start = LocalTime(c.year, quarter * 3 - 2, 1);
            r.end = LocalTime(c.year, quarter * 3 + 1, 1);  // month 13 is January of next year
            r.index = {c.year, quarter};
            break;
        }
        case trMonth:
            r.start = LocalTime(c.year, c.month, 1);
            r.end = LocalTime(c.year, c.month + 1, 1);
            r.index = {c.year, c.month};
            break;
        case trWeek: {
            r.start =
                LocalTime(c.year, c.month, c.day).Add(std::chrono::hours(-24 * WeekDay(time)));
            r.end = r.start.Add(std::chrono::hours(7 * 24));
            const auto [isoYear, isoWeek] = IsoWeek(c.year, c.month, c.day);
            // The ISO year can differ from the calendar year, so the index holds both: 2021-01-01
            // gives 2021, 2020, 53.
            r.index = {c.year, isoYear, isoWeek};
            break;
        }
        case trDay:
            r.start = LocalTime(c.year, c.month, c.day);
            r.end = r.start.Add(std::chrono::hours(24));
            r.index = {c.year, c.month, c.day};
            break;
        case trHour:
            r.start = LocalTime(c.year, c.month, c.day, c.hour);
            r.end = r.start.Add(std::chrono::hours(1));
            // Hour, minute and second ranges share an index of six numbers, with zeros for the
            // finer fields.
            r.index = {c.year, c.month, c.day, c.hour, 0, 0};
            break;
        case trMinute:
            r.start = LocalTime(c.year, c.month, c.day, c.hour, c.minute);
            r.end = r.start.Add(std::chrono::minutes(1));
            r.index = {c.year, c.month, c.day, c.hour, c.minute, 0};
            break;
        case trSecond:
            r.start = LocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
            r.end = r.start.Add(std::chrono::seconds(1));
            r.index = {c.year, c.month, c.day, c.hour, c.minute, c.second};
            break;
        // No bounds are set here, so the result stays as it was default-constructed.
        case trAll:
        default:
            break;
    }
    return r;
}

int WeekDay(const Time& time) {
    // Moves the start of the week from Sunday to Monday: Monday 1 becomes 0 and Sunday 0 becomes
    // 6.
    return (time.Weekday() + 6) % 7;
}

void DateSetStartOfDay(Time& time) {
    CivilTime c = time.Civil();
    // A time without a year takes the current one but keeps its month and day, so the zero time
    // becomes January 1 of this year.
    if (c.year <= 1) c.year = Now().Year();
    c.hour = c.minute = c.second = c.nanosecond = 0;
    // The offset matters only for a fixed zone; FromCivil finds the local one itself.
    time = Time::FromCivil(c, time.ZoneKind(), time.Offset());
}

void DateSetEndOfDay(Time& time) {
    CivilTime c = time.Civil();
    if (c.year <= 1) c.year = Now().Year();
    c.hour = 23;
    c.minute = c.second = 59;
    // The last nanosecond still belongs to the day, unlike the end that TimeRange gives.
    c.nanosecond = 999'999'999;
    time = Time::FromCivil(c, time.ZoneKind(), time.Offset());
}

void DateDefaultThisYear(Time& time) {
    CivilTime c = time.Civil();
    // A time that has a year is left entirely alone, its clock time included.
    if (c.year > 1) return;
    c.year = Now().Year();
    c.hour = c.minute = c.second = c.nanosecond = 0;
    time = Time::FromCivil(c, time.ZoneKind(), time.Offset());
}

std::string TimeStamp(const Time& time) {
    // Every field has a fixed width, so for years 0 to 9999 stamps sort as text in order of time:
    // 2024-03-05 07:08:09 becomes 20240305070809.
    return Printed("%04d%02d%02d%02d%02d%02d", time.Civil());
}

std::string TimeStampNow() {
    return TimeStamp(Now());
}

std::string FormatTimeStamp(std::string_view stamp) {
    // Only the length is checked. Text of another length is returned unchanged, so the function
    // can be given text that is not a stamp.
    if (stamp.size() != 14) return std::string(stamp);
    std::string out;
    out.reserve(19);
    out.append(stamp.substr(0, 4)).append("-").append(stamp.substr(4, 2)).append("-");
    out.append(stamp.substr(6, 2)).append(" ").append(stamp.substr(8, 2)).append(":");
    out.append(stamp.substr(10, 2)).append(":").append(stamp.substr(12, 2));
    return out;
}

std::string PathTimeStamp(std::string_view stamp) {
    if (stamp.size() != 14) return std::string(stamp);
    std::string out = FormatTimeStamp(stamp);
    // Positions 13 and 16 hold the two colons of "2024-03-05 07:08:09", which Windows does not
    // allow in file names.
    out[13] = '.';
    out[16] = '.';
    return out;
}

std::string DateTimeAsString(const Time& time) {
    return FormatTimeStamp(TimeStamp(time));
}

std::string DateHHMMSS(const Time& time) {
    const CivilTime c = time.Civil();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", c.hour, c.minute, c.second);
    return buffer;
}

std::string DateYYMMDD(const Time& time) {
    const CivilTime c = time.Civil();
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", c.year, c.month, c.day);
    return buffer;
}

std::string DateYYMMDDHHMMSS(const Time& time) {
    return Printed("%04d-%02d-%02d %02d:%02d:%02d", time.Civil());
}

std::string TimeStampPath(std::string_view path, std::string_view stamp) {
    const std::size_t dot = path.rfind('.');
    // The stamp goes before the last dot, so "photo.jpg" becomes "photo#20240305070809.jpg".
    // Without a dot the result is empty, which PutAtFreeDatedName treats as a failure.
    if (dot == std::string_view::npos) return {};
    std::string out(path.substr(0, dot));
    out += '#';
    out += stamp;
    out += path.substr(dot);
    return out;
}

namespace {

// Tries the dated names of `path` in turn ("#stamp", "#stamp (2)", "#stamp (3)"...) until `put`
// does not find the name taken; the name used.
Result<std::string> PutAtFreeDatedName(std::string_view path, std::string_view stamp,
                                       const std::function<Status(const std::string&)>& put) {
    constexpr int kMaxTries = 1000;
    for (int n = 1; n <= kMaxTries; ++n) {
        // The number joins the stamp, so it comes before the extension: "photo#20240305070809
        // (2).jpg".
        const std::string suffix = n == 1 ? "" : " (" + std::to_string(n) + ")";
        const std::string target = TimeStampPath(path, std::string(stamp) + suffix);
        if (target.empty()) return Fail("dated copy of ", path, ": the name has no '.'");
        // The name is not looked up beforehand; the operation itself must refuse a taken one with
        // Exists. That leaves no gap between check and use in which another program could take the
        // name.
        Status done = put(target);
        if (done) return target;
        // Only a taken name leads to another try; any other failure would likely repeat for each
        // name, so it is returned at once.
        if (done.error().Kind() != ErrorKind::Exists) return Fail(done.error());
    }
    return Fail("dated copy of ", path, ": every name is taken");
}

}  // namespace

Result<std::string> SaveDatedCopy(std::string_view path, std::string_view stamp,
                                  std::string_view bytes) {
    // The path serves only to form the new name; the content comes from the bytes given.
    return PutAtFreeDatedName(path, stamp, [&](const std::string& target) {
        return SaveNewFileAtomically(target, bytes);
    });
}

Result<std::string> MoveToDatedName(std::string_view path, std::string_view stamp) {
    return PutAtFreeDatedName(path, stamp,
                              [&](const std::string& target) { return RenameNew(path, target); });
}

void TimeStampFile(std::string_view path, std::string_view stamp) {
    // The stamp usually comes from the file being replaced; one that could lead the backup out
    // of the file's folder (a separator) or make an invalid name is replaced by the current one.
    const bool usable =
        !StringIsEmpty(stamp) && std::none_of(stamp.begin(), stamp.end(), [](char ch) {
            // Without the cast, bytes above 127 would be negative where char is signed, and
            // letters in UTF-8 names would count as control characters.
            return static_cast<unsigned char>(ch) < 32 ||
                   std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos;
        });
    // Kept in a named string because the view passed below points into it and must stay valid
    // during the move.
    const std::string now = usable ? std::string() : TimeStampNow();
    // An older backup of the same stamp is never replaced.
    (void)MoveToDatedName(path, now.empty() ? stamp : std::string_view(now));
}

// Gives b minus a in the unit, fractions included: from 10:00 to 11:30 in hours is 1.5, and the
// other way round -1.5.
double DateDiff(const Time& a, const Time& b, Duration unit) {
    // In floating point from the parts, so that spans beyond the 292 years of a 64-bit count of
    // nanoseconds (the zero time against today) still come out right.
    const long double nanos =
        static_cast<long double>(b.UnixSeconds() - a.UnixSeconds()) * kNanosInSecond +
        (b.Nanosecond() - a.Nanosecond());
    return static_cast<double>(nanos / static_cast<long double>(unit.count()));
}

// Ratio 0 gives the instant of t1, 1 that of t2 up to rounding, and 0.5 the middle; ratios outside
// 0 to 1 go past the ends. The result is shown in the zone of t1.
Time MixTime(const Time& t1, const Time& t2, double ratio) {
    const long double span =
        static_cast<long double>(t2.UnixSeconds() - t1.UnixSeconds()) * kNanosInSecond +
        (t2.Nanosecond() - t1.Nanosecond());
    const long double offset = std::trunc(span * static_cast<long double>(ratio));
    // A ratio that is not a number, or one that leaves every representable time behind, keeps t1.
    constexpr long double kLimit = 9.0e27L;  // about 2^63 seconds in nanoseconds
    // This must come before the conversions to integers below, which are undefined for values that
    // do not fit.
    if (!std::isfinite(offset) || std::fabs(offset) > kLimit) return t1;
    // Rounding down keeps the remaining nanoseconds from going negative: an offset of -1 ns
    // becomes -1 s and 999,999,999 ns. Any carry from adding those of t1 is left to InZoneOf.
    const long double seconds = std::floor(offset / kNanosInSecond);
    const auto nanos = static_cast<std::int64_t>(offset - seconds * kNanosInSecond);
    return InZoneOf(t1, t1.UnixSeconds() + static_cast<std::int64_t>(seconds),
                    t1.Nanosecond() + nanos);
}

bool StringIsYMD(std::string_view text) {
    // Only the first eight characters are judged, so a full stamp or a name that begins with a
    // date passes too.
    if (text.size() < 8) return false;
    return ValidYMD(text.substr(0, 4), text.substr(4, 2), text.substr(6, 2));
}

bool StringIsYYYYMMDD(std::string_view text) {
    // The length is checked first, which makes the two index accesses valid. Text after the tenth
    // character is ignored.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    return ValidYMD(text.substr(0, 4), text.substr(5, 2), text.substr(8, 2));
}

// True when t1 plus the age still lies before t2. With t1 on March 1 and t2 on March 16 at the
// same hour, "2 weeks" reaches March 15 and gives true; "15 days" reaches t2 exactly and gives
// false.
bool IsOlderThan(const Time& t1, const Time& t2, std::string_view age) {
    const Strings words = SplitWords(age);
    if (words.empty() || !StringIsNumeric(words[0])) return false;
    const std::int64_t count = StringAsInt(words[0]);
    // An age of zero needs no unit and is true whatever the two times are, even when t1 is the
    // later one.
    if (count == 0) return true;
    if (words.size() != 2) return false;
    std::string unit = words[1];
    for (char& ch : unit)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    // Singular and plural are both accepted. A lone "s" is kept and then refused as an unknown
    // unit.
    if (unit.size() > 1 && unit.back() == 's') unit.pop_back();

    // Counts beyond a million years lie beyond every time the program deals with: not older.
    constexpr std::int64_t kMaxDays = 366'000'000;
    Time limit;
    if (unit == "second" || unit == "minute" || unit == "hour") {
        const std::int64_t perUnit = unit == "second" ? 1 : unit == "minute" ? 60 : 3600;
        // The limit is divided rather than the count multiplied, so a huge count cannot overflow.
        // For hours it is 8,784,000,000.
        if (count > kMaxDays * 86400 / perUnit) return false;
        limit = InZoneOf(t1, t1.UnixSeconds() + count * perUnit, t1.Nanosecond());
    } else if (unit == "day" || unit == "week") {
        // A count of weeks that is already too large is not multiplied by 7, which could overflow,
        // but set just above the limit so that the next line refuses it.
        const std::int64_t days = unit == "day"      ? count
                                  : count > kMaxDays ? kMaxDays + 1
                                                     : count * 7;
        if (days > kMaxDays) return false;
        // Days are calendar days, so a local time keeps its wall clock across a DST change,
        // whereas "24 hours" counts elapsed time. The limit also makes the cast to int fit.
        limit = t1.AddDate(0, 0, static_cast<int>(days));
    } else if (unit == "month") {
        // The limit of days divided by 30 allows 12,200,000 months, which fits an int.
        if (count > kMaxDays / 30) return false;
        limit = t1.AddDate(0, static_cast<int>(count), 0);
    } else if (unit == "year") {
        if (count > kMaxDays / 365) return false;
        limit = t1.AddDate(static_cast<int>(count), 0, 0);
    } else {
        return false;
    }
    return limit < t2;
}

// The tokens are tried longest first where one is the start of another.
std::string FormatTimeLayout(const Time& time, std::string_view layout) {
    const CivilTime c = time.Civil();
    auto two = [](int v) {
        std::string s = std::to_string(v);
        return s.size() < 2 ? "0" + s : s;
    };
    std::string out;
    // A layout is written as the sample date 2006-01-02 15:04:05. Tokens are recognised anywhere,
    // so digits meant literally, such as "15", are replaced as well.
    for (size_t i = 0; i < layout.size();) {
        std::string_view rest = layout.substr(i);
        if (rest.starts_with("2006")) {
            std::string y = std::to_string(c.year);
            // Years are padded to four digits, so year 5 is written 0005.
            out += std::string(y.size() < 4 ? 4 - y.size() : 0, '0') + y;
            i += 4;
        } else if (rest.starts_with("01")) {
            out += two(c.month), i += 2;
        } else if (rest.starts_with("02")) {
            out += two(c.day), i += 2;
        } else if (rest.starts_with("15")) {
            out += two(c.hour), i += 2;
        } else if (rest.starts_with("04")) {
            out += two(c.minute), i += 2;
        } else if (rest.starts_with("05")) {
            out += two(c.second), i += 2;
        } else if (rest.starts_with("06")) {
            out += two(c.year % 100), i += 2;
        } else {
            // Other text is copied byte by byte; the bytes of a multi-byte UTF-8 character never
            // match a token, so they pass unchanged.
            out += layout[i++];
        }
    }
    return out;
}

}  // namespace data
