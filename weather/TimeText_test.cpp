/*
 * Checks the text forms against the date parts that two times are built from.
 */
#include "weather/TimeText.h"

#include <gtest/gtest.h>

namespace weather {
namespace {

TEST(WeatherTimeText, LocalForms) {
    // 9:05 shows that hour and minute are padded to two digits.
    const UTC tuesday = data::Time::Date(2026, 12, 15, 9, 5).UnixSeconds();
    EXPECT_EQ(TimeText(tuesday), "2026-12-15 09:05:00");
    EXPECT_EQ(HHMM(tuesday), "09:05");
    EXPECT_EQ(HM(tuesday), "Tue 09:05");
    EXPECT_EQ(YMD(tuesday), "Tue 2026-12-15");
    EXPECT_EQ(YMDHM(tuesday), "Tue 2026-12-15 09:05");
    // Sunday is the last entry of the weekday table, so a count starting on another day would show
    // here.
    const UTC sunday = data::Time::Date(2026, 12, 20, 23, 59).UnixSeconds();
    EXPECT_EQ(HM(sunday), "Sun 23:59");
}

}  // namespace
}  // namespace weather
