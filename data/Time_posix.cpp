/*
 * Asks the C library for the local zone's offset from UTC, in seconds, at one instant.
 */
#include <ctime>

#include "data/Time.h"

namespace data {

std::int32_t LocalOffsetAt(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

}  // namespace data
