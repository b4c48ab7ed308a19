/*
 * Turns the service's seconds into local-time texts; the longer forms are joined from the shorter
 * ones, and all go through LocalTime, so the zone is chosen in one place.
 */
#include "weather/TimeText.h"

#include "data/TimeHelpers.h"

namespace weather {

data::Time LocalTime(UTC time) {
    return data::Time::Unix(time, 0, data::Time::Zone::Local);
}

std::string TimeText(UTC time) {
    return data::DateTimeAsString(LocalTime(time));
}

std::string HHMM(UTC time) {
    // The layout is a sample time: 15 marks the 24-hour hour and 04 the minute.
    return data::FormatTimeLayout(LocalTime(time), "15:04");
}

std::string WeekdayAbbreviation(UTC time) {
    static constexpr const char* kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // The table relies on WeekDay counting from Monday as 0 to Sunday as 6.
    return kDays[data::WeekDay(LocalTime(time))];
}

std::string HM(UTC time) {
    return WeekdayAbbreviation(time) + " " + HHMM(time);
}

std::string YMD(UTC time) {
    return WeekdayAbbreviation(time) + " " + data::FormatTimeLayout(LocalTime(time), "2006-01-02");
}

std::string YMDHM(UTC time) {
    return YMD(time) + " " + HHMM(time);
}

}  // namespace weather
