#include <windows.h>

#include "data/Time.h"

namespace data {

// The offset the Windows time-zone rules give at that instant. Instants outside the range that
// SYSTEMTIME can hold fall back to the current year's standard offset.
std::int32_t LocalOffsetAt(std::int64_t unixSeconds) {
    constexpr std::int64_t kEpochDifference = 11644473600;  // 1601-01-01 to 1970-01-01
    const std::int64_t ticks = (unixSeconds + kEpochDifference) * 10'000'000;
    if (unixSeconds < -kEpochDifference || unixSeconds > 253402300799) {
        TIME_ZONE_INFORMATION zone{};
        GetTimeZoneInformation(&zone);
        return -static_cast<std::int32_t>(zone.Bias) * 60;
    }
    FILETIME utcFile{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    if (!FileTimeToSystemTime(&utcFile, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return 0;
    }
    FILETIME localFile{};
    if (!SystemTimeToFileTime(&local, &localFile)) return 0;
    const std::int64_t localTicks =
        (static_cast<std::int64_t>(localFile.dwHighDateTime) << 32) | localFile.dwLowDateTime;
    return static_cast<std::int32_t>((localTicks - ticks) / 10'000'000);
}

}  // namespace data
