/*
 * Converts between instants, calendar fields and RFC 3339 text, and supplies the current time.
 * Calendar fields become a day number through DaysFromCivil and then Unix seconds less the offset;
 * CivilFromSeconds goes the other way on seconds with the offset already added. New times pass
 * through Unix or UnixFixed, which bring the nanoseconds into range and settle the offset, so the
 * other methods can rely on both. The replaceable clock behind Now is shared by the whole program
 * and guarded by a mutex.
 */
#include "data/Time.h"

#include <charconv>
#include <limits>
#include <mutex>

namespace data {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int32_t kNanosPerSecond = 1'000'000'000;

// Division rounded down, where C++ rounds toward zero. Instants before 1970 need it: second -1
// divided by 86400 gives day -1, not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Unix seconds of a calendar time read in a fixed offset.
std::int64_t SecondsFromCivil(const CivilTime& c, std::int32_t offset) {
    // Normalise the month first so DaysFromCivil sees 1..12.
    std::int64_t months = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1);
    // Month 13 of 2024 makes 24300 months, which is year 2025 and month 1; month 0 makes 24287,
    // which is December 2023.
    const int year = static_cast<int>(FloorDiv(months, 12));
    const int month = static_cast<int>(months - static_cast<std::int64_t>(year) * 12) + 1;
    // The day is added as a distance from the first of the month, so any day number works:
    // February 30 of 2023 lands on March 2.
    const std::int64_t days = DaysFromCivil(year, month, 1) + (c.day - 1);
    return days * kSecondsPerDay + static_cast<std::int64_t>(c.hour) * 3600 +
           static_cast<std::int64_t>(c.minute) * 60 + c.second - offset;
}

// Unix seconds of a local calendar time: the offset is looked up where the wall-clock time lands.
std::int64_t LocalSecondsFromCivil(const CivilTime& c) {
    // The wall-clock time is first taken as if it were UTC, which is close enough to the real
    // instant to look up a first offset.
    const std::int64_t naive = SecondsFromCivil(c, 0);
    const std::int32_t guess = LocalOffsetAt(naive);
    std::int64_t t = naive - guess;
    const std::int32_t actual = LocalOffsetAt(t);
    if (actual != guess) {
        // The first offset can come from the wrong side of a change. Say the zone goes from +1 h
        // to +2 h at 01:00 UTC: wall clock 01:30 is looked up at 01:30 UTC and gets +2 h, giving
        // 23:30 UTC the day before, where +1 h holds. The second try, 00:30 UTC, has +1 h as well,
        // so it is taken.
        const std::int64_t alternative = naive - actual;
        // In a gap neither matches: keep the later reading, as the clock jumps forward.
        if (LocalOffsetAt(alternative) == actual) t = alternative;
    }
    return t;
}

// Guards the function held by CurrentClock; Now and SetClock both take it before they touch that
// function.
std::mutex clockMutex;
ClockFunction& CurrentClock() {
    // Built on first use, so static initialisers elsewhere can already call Now or SetClock.
    static ClockFunction clock;
    return clock;
}

void AppendPadded(std::string& out, std::int64_t value, int width) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // A value with more digits than the width is written whole, never cut.
    for (int pad = width - static_cast<int>(end - buffer); pad > 0; --pad)
        out += '0';
    out.append(buffer, end);
}

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table unchecked.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::int64_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March here, so a leap day is the last day of its year and shifts no
    // later month. January and February therefore belong to the year before.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2);
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    // March is month 0, and the fraction 153/5 reproduces the run of 31 and 30 day months: April,
    // month 1, starts at 155 / 5 = day 31.
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

CivilTime CivilFromSeconds(std::int64_t seconds) {
    const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const std::int64_t rest = seconds - days * kSecondsPerDay;
    const std::int64_t z = days + 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // The leap days are taken out before dividing by 365. On the last day of an era, 146096 - 100
    // + 4 - 1 = 145999 gives year 399; without the last term it would spill into year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverse of the month formula in DaysFromCivil: day 30 gives 152 / 153 = 0, March, and day 31
    // gives 157 / 153 = 1, April.
    const std::int64_t mp = (5 * doy + 2) / 153;
    CivilTime c;
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2));
    c.hour = static_cast<int>(rest / 3600);
    c.minute = static_cast<int>(rest / 60 % 60);
    c.second = static_cast<int>(rest % 60);
    return c;
}

Time Time::Unix(std::int64_t seconds, std::int32_t nanoseconds, Zone zone) {
    Time t;
    // Whole seconds are carried so that the nanoseconds end up in 0 to 999,999,999: 10 s and -1 ns
    // become 9 s and 999,999,999 ns. Equal and the ordering compare the two fields separately and
    // depend on this.
    seconds += FloorDiv(nanoseconds, kNanosPerSecond);
    nanoseconds = static_cast<std::int32_t>(nanoseconds - FloorDiv(nanoseconds, kNanosPerSecond) *
                                                              kNanosPerSecond);
    t.seconds_ = seconds;
    t.nanos_ = nanoseconds;
    t.zone_ = zone;
    t.offset_ = zone == Zone::Local ? LocalOffsetAt(seconds) : 0;
    return t;
}

Time Time::UnixFixed(std::int64_t seconds, std::int32_t nanoseconds, std::int32_t offsetSeconds) {
    Time t = Unix(seconds, nanoseconds, Zone::UTC);
    // Offset 0 stays Zone::UTC, so a Zone::Fixed time made here has a nonzero offset.
    if (offsetSeconds != 0) {
        t.zone_ = Zone::Fixed;
        t.offset_ = offsetSeconds;
    }
    return t;
}

Time Time::FromCivil(const CivilTime& civil, Zone zone, std::int32_t fixedOffset) {
    CivilTime c = civil;
    // SecondsFromCivil ignores the nanoseconds, so their whole seconds are split off here and
    // added back below.
    const std::int64_t extraSeconds = FloorDiv(c.nanosecond, kNanosPerSecond);
    c.nanosecond -= static_cast<int>(extraSeconds * kNanosPerSecond);
    std::int64_t seconds = 0;
    switch (zone) {
        case Zone::UTC:
            seconds = SecondsFromCivil(c, 0);
            break;
        case Zone::Fixed:
            seconds = SecondsFromCivil(c, fixedOffset);
            break;
        case Zone::Local:
            seconds = LocalSecondsFromCivil(c);
            break;
    }
    if (zone == Zone::Fixed) return UnixFixed(seconds + extraSeconds, c.nanosecond, fixedOffset);
    return Unix(seconds + extraSeconds, c.nanosecond, zone);
}

Time Time::Date(int year, int month, int day, int hour, int minute, int second, int nanosecond,
                Zone zone) {
    return FromCivil({year, month, day, hour, minute, second, nanosecond}, zone);
}

Time Time::InUTC() const {
    return UnixFixed(seconds_, nanos_, 0);
}
Time Time::InLocal() const {
    return Unix(seconds_, nanos_, Zone::Local);
}
Time Time::InFixed(std::int32_t offsetSeconds) const {
    return UnixFixed(seconds_, nanos_, offsetSeconds);
}

CivilTime Time::Civil() const {
    // Adding the offset turns the instant into its wall-clock reading, which can then be split as
    // if it were UTC.
    CivilTime c = CivilFromSeconds(seconds_ + offset_);
    c.nanosecond = nanos_;
    return c;
}

int Time::Weekday() const {
    const std::int64_t days = FloorDiv(seconds_ + offset_, kSecondsPerDay);
    // Day 0 gives 11 % 7 = 4, Thursday. The remainder of a negative day number can be as low as
    // -6, and adding 11 keeps the sum positive.
    return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

int Time::YearDay() const {
    const CivilTime c = Civil();
    return static_cast<int>(DaysFromCivil(c.year, c.month, c.day) - DaysFromCivil(c.year, 1, 1)) +
           1;
}

Time Time::Add(Duration d) const {
    const std::int64_t nanos = d.count();
    const std::int64_t seconds = FloorDiv(nanos, kNanosPerSecond);
    const auto rest = static_cast<std::int32_t>(nanos - seconds * kNanosPerSecond);
    // Both nanosecond parts are below one second, so their sum fits 32 bits and is carried by
    // Unix. A local time gets its offset looked up again, while other times keep theirs.
    Time t = zone_ == Zone::Local ? Unix(seconds_ + seconds, nanos_ + rest, Zone::Local)
                                  : UnixFixed(seconds_ + seconds, nanos_ + rest, offset_);
    return t;
}

Duration Time::Sub(const Time& other) const {
    // A span beyond about 292 years (the zero time against today) saturates instead of overflowing.
    const __int128 nanos = static_cast<__int128>(seconds_ - other.seconds_) * kNanosPerSecond +
                           (nanos_ - other.nanos_);
    constexpr auto kMax = std::numeric_limits<Duration::rep>::max();
    constexpr auto kMin = std::numeric_limits<Duration::rep>::min();
    return Duration(nanos > kMax ? kMax : nanos < kMin ? kMin : static_cast<Duration::rep>(nanos));
}

Time Time::AddDate(int years, int months, int days) const {
    CivilTime c = Civil();
    c.year += years;
    c.month += months;
    c.day += days;
    // Overflowing fields are left to FromCivil, which settles the month before the days: January
    // 31, 2023 plus one month is February 31 and so becomes March 3.
    return FromCivil(c, zone_, offset_);
}

Time Time::StartOfDay() const {
    CivilTime c = Civil();
    c.hour = c.minute = c.second = c.nanosecond = 0;
    // For a local time the offset is looked up anew at midnight, as it may differ from the one
    // later that day.
    return FromCivil(c, zone_, offset_);
}

std::string Time::RFC3339() const {
    const CivilTime c = Civil();
    std::string out;
    out.reserve(35);
    AppendPadded(out, c.year, 4);
    out += '-';
    AppendPadded(out, c.month, 2);
    out += '-';
    AppendPadded(out, c.day, 2);
    out += 'T';
    AppendPadded(out, c.hour, 2);
    out += ':';
    AppendPadded(out, c.minute, 2);
    out += ':';
    AppendPadded(out, c.second, 2);
    if (nanos_ != 0) {
        std::string fraction;
        AppendPadded(fraction, nanos_, 9);
        // 5000 ns is padded to 000005000 and cut to 000005. The loop ends because a nonzero value
        // has a nonzero digit.
        while (fraction.back() == '0')
            fraction.pop_back();
        out += '.';
        out += fraction;
    }
    // A local time whose offset is 0 gets the Z too, so it is parsed back as a UTC time.
    if (offset_ == 0) {
        out += 'Z';
    } else {
        const std::int32_t minutes = (offset_ < 0 ? -offset_ : offset_) / 60;
        out += offset_ < 0 ? '-' : '+';
        AppendPadded(out, minutes / 60, 2);
        out += ':';
        AppendPadded(out, minutes % 60, 2);
    }
    return out;
}

Result<Time> Time::ParseRFC3339(std::string_view text) {
    std::size_t pos = 0;
    // Reads exactly the given number of digits and moves the position only on success, so the
    // calls can be chained in the order of the text.
    const auto number = [&](int digits, int& value) {
        if (pos + digits > text.size()) return false;
        value = 0;
        for (int i = 0; i < digits; ++i) {
            const char ch = text[pos + i];
            if (ch < '0' || ch > '9') return false;
            value = value * 10 + (ch - '0');
        }
        pos += digits;
        return true;
    };
    const auto expect = [&](char ch) {
        if (pos < text.size() && (text[pos] == ch || (ch == 'T' && text[pos] == 't'))) {
            ++pos;
            return true;
        }
        return false;
    };
    const auto bad = [&] { return Fail("parse time \"", text, "\": not RFC 3339"); };

    CivilTime c;
    if (!number(4, c.year) || !expect('-') || !number(2, c.month) || !expect('-') ||
        !number(2, c.day) || !expect('T') || !number(2, c.hour) || !expect(':') ||
        !number(2, c.minute) || !expect(':') || !number(2, c.second)) {
        return bad();
    }
    // The month is checked before DaysInMonth uses it as an index. Second 60, a leap second, is
    // refused.
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > DaysInMonth(c.year, c.month) ||
        c.hour > 23 || c.minute > 59 || c.second > 59) {
        return bad();
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Digits after the ninth are read but dropped, which truncates the fraction and keeps
            // the value within an int.
            if (digits < 9) c.nanosecond = c.nanosecond * 10 + (text[pos] - '0');
            ++digits, ++pos;
        }
        if (digits == 0) return bad();
        // Scales a short fraction up to nanoseconds: ".5" reads as 5 and is multiplied by ten
        // eight times, giving 500,000,000.
        for (int i = digits; i < 9; ++i)
            c.nanosecond *= 10;
    }
    if (pos >= text.size()) return bad();
    if (text[pos] == 'Z' || text[pos] == 'z') {
        if (pos + 1 != text.size()) return bad();
        return FromCivil(c, Zone::UTC);
    }
    const int sign = text[pos] == '+' ? 1 : text[pos] == '-' ? -1 : 0;
    ++pos;
    int hours = 0, minutes = 0;
    if (sign == 0 || !number(2, hours) || !expect(':') || !number(2, minutes) ||
        pos != text.size() || hours > 23 || minutes > 59) {
        return bad();
    }
    const std::int32_t offset = sign * (hours * 3600 + minutes * 60);
    // Both "+00:00" and "-00:00" give a UTC time. "-05:30" gives a fixed offset of -19800 seconds.
    return FromCivil(c, offset == 0 ? Zone::UTC : Zone::Fixed, offset);
}

Time SystemNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    return Time::Unix(
        FloorDiv(nanos, kNanosPerSecond),
        static_cast<std::int32_t>(nanos - FloorDiv(nanos, kNanosPerSecond) * kNanosPerSecond),
        Time::Zone::Local);
}

Time Now() {
    ClockFunction clock;
    {
        std::lock_guard lock(clockMutex);
        // The function is copied and called after the lock is released, so a replacement clock may
        // call SetClock itself.
        clock = CurrentClock();
    }
    return clock ? clock().InLocal() : SystemNow();
}

void SetClock(ClockFunction clock) {
    std::lock_guard lock(clockMutex);
    CurrentClock() = std::move(clock);
}

}  // namespace data
