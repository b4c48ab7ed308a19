#pragma once
// A moment on the test machine's clock (the tests run in Europe/Brussels), written as a date and
// time, for the tables of the tests that compare days, periods and stamps; and the first and last
// moments of a day in UTC, the bounds of the books' periods.

#include "data/Time.h"

namespace data::testing_support {

inline Time Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                  int nanosecond = 0) {
    return Time::Date(year, month, day, hour, minute, second, nanosecond, Time::Zone::Local);
}

inline Time Utc(int year, int month, int day) {
    return Time::Date(year, month, day, 0, 0, 0, 0, Time::Zone::UTC);
}
inline Time UtcEnd(int year, int month, int day) {
    return Time::Date(year, month, day, 23, 59, 59, 999999999, Time::Zone::UTC);
}

}  // namespace data::testing_support
