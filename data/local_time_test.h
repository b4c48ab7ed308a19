#pragma once
// A moment on the test machine's clock (the tests run in Europe/Brussels), written as a date and
// time, for the tables of the tests that compare days, periods and stamps.

#include "data/Time.h"

namespace data::testing_support {

inline Time Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                  int nanosecond = 0) {
    return Time::Date(year, month, day, hour, minute, second, nanosecond, Time::Zone::Local);
}

}  // namespace data::testing_support
