#pragma once
// Points in time. A Time is an instant (seconds and nanoseconds since the Unix epoch) together with
// the UTC offset it is shown in. The zero Time (default-constructed) means "not set" and stands for
// 0001-01-01T00:00:00Z, as stored files write it. Local offsets come from the operating system.

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/Error.h"

namespace data {

using Duration = std::chrono::nanoseconds;

// Calendar fields of a time as shown in its own offset.
struct CivilTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int nanosecond = 0;
};

class Time {
  public:
    // How the offset of a time is kept when it is moved: fixed, or re-read from the local zone.
    enum class Zone : std::uint8_t { UTC, Local, Fixed };

    Time() = default;  // the zero time

    static Time Unix(std::int64_t seconds, std::int32_t nanoseconds = 0, Zone zone = Zone::UTC);
    static Time UnixFixed(std::int64_t seconds, std::int32_t nanoseconds,
                          std::int32_t offsetSeconds);
    // A calendar time read in `zone`; fields out of range are normalised (month 13 is January of
    // the next year). A local time that falls in a DST gap or overlap resolves as the OS resolves
    // it.
    static Time FromCivil(const CivilTime& civil, Zone zone = Zone::Local,
                          std::int32_t fixedOffset = 0);
    static Time Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                     int nanosecond = 0, Zone zone = Zone::Local);

    bool IsZero() const { return seconds_ == kZeroSeconds && nanos_ == 0; }
    std::int64_t UnixSeconds() const { return seconds_; }
    std::int32_t Nanosecond() const { return nanos_; }
    std::int32_t Offset() const { return offset_; }  // seconds east of UTC
    Zone ZoneKind() const { return zone_; }

    Time InUTC() const;
    Time InLocal() const;
    Time InFixed(std::int32_t offsetSeconds) const;

    CivilTime Civil() const;
    int Year() const { return Civil().year; }
    int Month() const { return Civil().month; }
    int Day() const { return Civil().day; }
    int Hour() const { return Civil().hour; }
    int Minute() const { return Civil().minute; }
    int Second() const { return Civil().second; }
    int Weekday() const;  // 0 = Sunday
    int YearDay() const;  // 1..366

    Time Add(Duration d) const;
    // Saturates at the limits of Duration (about 292 years either way).
    Duration Sub(const Time& other) const;
    // Calendar arithmetic in the time's own zone; a local time keeps its wall clock across DST.
    Time AddDate(int years, int months, int days) const;
    // Midnight at the start of the time's day, in its own zone.
    Time StartOfDay() const;

    // Same instant, whatever the offsets.
    bool Equal(const Time& other) const {
        return seconds_ == other.seconds_ && nanos_ == other.nanos_;
    }
    std::strong_ordering operator<=>(const Time& other) const {
        if (auto c = seconds_ <=> other.seconds_; c != 0) return c;
        return nanos_ <=> other.nanos_;
    }
    // Identity: same instant shown in the same offset.
    bool operator==(const Time& other) const { return Equal(other) && offset_ == other.offset_; }

    // RFC 3339 with 0 to 9 fraction digits (trailing zeros dropped), "Z" or the numeric offset.
    std::string RFC3339() const;
    static Result<Time> ParseRFC3339(std::string_view text);

    static constexpr std::int64_t kZeroSeconds = -62135596800;  // 0001-01-01T00:00:00Z

  private:
    std::int64_t seconds_ = kZeroSeconds;
    std::int32_t nanos_ = 0;
    std::int32_t offset_ = 0;
    Zone zone_ = Zone::UTC;
};

// Proleptic Gregorian day arithmetic.
std::int64_t DaysFromCivil(int year, int month, int day);
CivilTime CivilFromSeconds(std::int64_t secondsWithOffset);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The local zone's offset east of UTC at a Unix instant, from the operating system.
std::int32_t LocalOffsetAt(std::int64_t unixSeconds);

// The program's clock. Tests replace it; everything that asks for "now" goes through Now().
using ClockFunction = std::function<Time()>;
Time Now();  // local time
Time SystemNow();
void SetClock(ClockFunction clock);  // empty function: back to the system clock

// Sets the clock for a scope and restores the system clock after.
class ScopedClock {
  public:
    explicit ScopedClock(ClockFunction clock) { SetClock(std::move(clock)); }
    ~ScopedClock() { SetClock({}); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace data
