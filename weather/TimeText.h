#pragma once
// The text forms of the service's times, all in the computer's local time zone (the forecast's
// own zone is not applied): "2026-12-15 14:05:00", "14:05", "Tue 14:05", "Tue 2026-12-15" and
// "Tue 2026-12-15 14:05".

#include <string>

#include "data/Time.h"
#include "weather/Records.h"

namespace weather {

data::Time LocalTime(UTC time);
std::string TimeText(UTC time);
std::string HHMM(UTC time);
std::string HM(UTC time);
std::string YMD(UTC time);
std::string YMDHM(UTC time);
// "Mon" to "Sun" of the local day.
std::string WeekdayAbbreviation(UTC time);

}  // namespace weather
