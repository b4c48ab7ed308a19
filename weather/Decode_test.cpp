/*
 * Checks decoding against recorded replies and small hand-written bodies, and the moon tops
 * against a table of rise and set times. The decoding tests look at the returned status and at the
 * record separately, because a reply can fail and still fill its record. The table builds its days
 * from plain numbers, so each expected top can be worked out by hand.
 */
#include "weather/Decode.h"

#include <gtest/gtest.h>

#include "weather/TestData.h"

namespace weather {
namespace {

TEST(WeatherDecode, ReadsTheRecordedForecastAndSortsItsAlerts) {
    Data record;
    ASSERT_TRUE(DecodeForecast(RecordedForecast(), record));
    EXPECT_EQ(record.Coordinates.Latitude, 50.85);
    EXPECT_EQ(record.Timezone, "Europe/Brussels");
    EXPECT_EQ(record.Minutely.size(), 61u);
    EXPECT_EQ(record.Hourly.size(), 48u);
    EXPECT_EQ(record.Daily.size(), 8u);
    ASSERT_EQ(record.Alert.size(), 3u);
    // Sent starting 12:00, 09:00, 10:00.
    EXPECT_EQ(record.Alert[0].Event, "Yellow wind warning");
    EXPECT_EQ(record.Alert[1].Event, "Slippery roads");
    EXPECT_EQ(record.Alert[2].Event, "Orange Flood Warning");
    EXPECT_EQ(record.Alert[1].Tags,
              (std::vector<std::string>{"Snow/Ice", "Extreme low temperature"}));
    // The recording has rain in the second hour and none in the first, so both a read value and a
    // field left at zero are covered.
    EXPECT_GT(record.Hourly[1].Rain.OneH, 0);
    EXPECT_EQ(record.Hourly[0].Rain.OneH, 0);  // no "rain" in that hour
    EXPECT_EQ(record.Hourly[3].Snow.OneH, 0.4);
    EXPECT_EQ(record.Current.Weather[0].Description, "light rain");
    EXPECT_NE(record.Daily[0].SunTop, 0);
    EXPECT_NE(record.Daily[7].MoonTop, 0);
}

TEST(WeatherDecode, RepliesAndTheirErrors) {
    // Every case below starts from a copy of this filled record; whatever is left of its three
    // alerts tells whether the reply replaced it.
    Data filled;
    ASSERT_TRUE(DecodeForecast(RecordedForecast(), filled));
    struct Case {
        const char* name;
        std::string body;
        // The expected status, kept apart from the message: a blank message is stored as it came
        // and the call still succeeds.
        bool ok;
        std::string message, cod;
        std::size_t alerts;
    };
    const Case cases[] = {
        // A numeric code keeps the message, leaves the code empty and fails.
        {"numeric code", R"({"cod":401,"message":"Invalid API key."})", false, "Invalid API key.",
         "", 0},
        // A textual code with a message is a refusal too: the record keeps it, the call fails.
        {"textual code", R"({"cod":"429","message":"Your account is temporary blocked"})", false,
         "Your account is temporary blocked", "429", 0},
        {"blank message", R"({"cod":"200","message":"  ","lat":1})", true, "  ", "200", 0},
        // Not JSON: the record stays as it was.
        {"html page", "<html><body>502 Bad Gateway</body></html>", false, "", "", 3},
        {"cut off", R"({"lat": 50.85, "alerts": [)", false, "", "", 3},
        // A reply without alerts after one with them leaves none.
        {"no alerts", R"({"lat":50.85,"lon":4.35})", true, "", "", 0},
    };
    for (const Case& c : cases) {
        Data record = filled;
        const data::Status decoded = DecodeForecast(c.body, record);
        EXPECT_EQ(decoded.has_value(), c.ok) << c.name;
        EXPECT_EQ(record.APIError.Message, c.message) << c.name;
        EXPECT_EQ(record.APIError.COD, c.cod) << c.name;
        EXPECT_EQ(record.Alert.size(), c.alerts) << c.name;
    }
}

TEST(WeatherDecode, AFieldOfTheWrongTypeStaysZeroAndTheRestIsRead) {
    std::string body = RecordedForecast();
    // The first match in the text is the humidity of the current weather, so the hours keep
    // theirs. Should the recording lose this text, find gives npos and replace throws, so the test
    // cannot pass by accident.
    const std::string first = R"("humidity": 70)";
    body.replace(body.find(first), first.size(), R"("humidity": "high")");
    Data record;
    const data::Status decoded = DecodeForecast(body, record);
    ASSERT_FALSE(decoded);
    // The error has to name the field that did not fit.
    EXPECT_NE(decoded.error().Text().find("humidity"), std::string::npos) << decoded.error().Text();
    EXPECT_EQ(record.Current.Humidity, 0);
    EXPECT_EQ(record.Current.Pressure, 1012);
    EXPECT_EQ(record.Hourly.size(), 48u);
    EXPECT_EQ(record.Hourly[0].Humidity, 70);
    // The tops and the alert order are there although the call failed, since they are computed
    // before the mismatch is returned.
    EXPECT_NE(record.Daily[0].SunTop, 0);
    ASSERT_EQ(record.Alert.size(), 3u);
    EXPECT_LT(record.Alert[0].Start, record.Alert[2].Start);
}

TEST(WeatherDecode, CurrentWeatherWithItsNumericCode) {
    // The service sends "cod" as a number even in a normal reply: the place is still read.
    CurrentData record;
    // The number does not fit the text field COD, which stays empty and makes the call fail, while
    // the fields checked below are filled.
    EXPECT_FALSE(DecodeCurrent(RecordedCurrent(), record));
    EXPECT_EQ(record.Name, "Brussels");
    EXPECT_EQ(record.GeoPos.Latitude, 50.8504);
    EXPECT_EQ(record.Sys.Country, "BE");
    EXPECT_EQ(record.Main.Humidity, 87);
    EXPECT_EQ(record.APIError.COD, "");
}

constexpr UTC kDay = 86400;
constexpr UTC kHour = 3600;

// Times in seconds on one common scale, so a moonset may lie before its moonrise or belong to
// another day.
struct Pass {
    UTC sunRise, sunSet, moonRise, moonSet;
};

// Runs CalculateTop on days that hold nothing but these four times and returns the moon tops in
// order. The sun tops are checked along the way, so every row of the table covers them too.
std::vector<UTC> MoonTops(const std::vector<Pass>& passes) {
    std::vector<Daily> days;
    for (const Pass& pass : passes) {
        Daily day;
        day.SunRise = pass.sunRise;
        day.SunSet = pass.sunSet;
        day.MoonRise = pass.moonRise;
        day.MoonSet = pass.moonSet;
        days.push_back(day);
    }
    CalculateTop(days);
    std::vector<UTC> tops;
    for (std::size_t i = 0; i < days.size(); ++i) {
        EXPECT_EQ(days[i].SunTop, (passes[i].sunRise + passes[i].sunSet) / 2);
        tops.push_back(days[i].MoonTop);
    }
    return tops;
}

TEST(WeatherDecode, MoonTops) {
    // Day d has its sun from 08:00 to 16:00 and so its sun top at 12:00; the moon times are
    // offsets from that day's midnight.
    const auto day = [](UTC d, UTC moonRise, UTC moonSet) {
        return Pass{d * kDay + 8 * kHour, d * kDay + 16 * kHour, d * kDay + moonRise,
                    d * kDay + moonSet};
    };
    struct Case {
        const char* name;
        std::vector<Pass> days;
        // Tops count from the midnight of day 0. The only day with a rise at 20:00 and a set at
        // 08:00 gives (20 + 8 + 24) / 2 = 26 hours, which is 02:00 on the next day.
        std::vector<UTC> tops;
    };
    // In the tie, day 1 has its sun top at hour 36. The pass before runs from hour 19 to 32 and
    // tops at 25.5, the one after from 44 to 49 and tops at 46.5; both are 10.5 hours away. In the
    // last two rows the final moonset lies on the day before, which makes the last pass the same
    // as its neighbour's: both top at hour 39 with three days, where nothing moves, and at hour 63
    // with four, where the step of 26 is added.
    const Case cases[] = {
        {"no day", {}, {}},
        {"one day, sets after rising", {day(0, 10 * kHour, 20 * kHour)}, {15 * kHour}},
        // The only day, setting before it rises: the pass ends at about the same time tomorrow.
        {"one day, sets before rising", {day(0, 20 * kHour, 8 * kHour)}, {(28 + 24) * kHour / 2}},
        {"two days, first takes the next set",
         {day(0, 20 * kHour, 8 * kHour), day(1, 10 * kHour, 20 * kHour)},
         {(20 * kHour + kDay + 20 * kHour) / 2, kDay + 15 * kHour}},
        {"two days, last takes the previous rise",
         {day(0, 10 * kHour, 20 * kHour), day(1, 20 * kHour, 8 * kHour)},
         {15 * kHour, (10 * kHour + kDay + 8 * kHour) / 2}},
        // Moonrise 20:00 and moonset 08:00 in the middle: the pass nearer to the sun top (12:00).
        {"middle day, nearer pass before",
         {day(0, 19 * kHour, 23 * kHour), day(1, 20 * kHour, 8 * kHour),
          day(2, 9 * kHour, 22 * kHour)},
         {21 * kHour, (19 * kHour + kDay + 8 * kHour) / 2, 2 * kDay + 15 * kHour + kHour / 2}},
        {"middle day, tie takes the later pass",
         {day(0, 19 * kHour, 23 * kHour), day(1, 20 * kHour, 8 * kHour), day(2, 0, kHour)},
         {21 * kHour, (kDay + 20 * kHour + 2 * kDay + kHour) / 2, 2 * kDay + kHour / 2}},
        {"three days, equal last tops stay",
         {day(0, 8 * kHour, 16 * kHour), day(1, 10 * kHour, 20 * kHour),
          Pass{2 * kDay, 2 * kDay + kHour, 2 * kDay + 23 * kHour, kDay + 20 * kHour}},
         {12 * kHour, kDay + 15 * kHour, kDay + 15 * kHour}},
        {"four days, equal last tops move on",
         {day(0, 8 * kHour, 16 * kHour), day(1, 8 * kHour, 18 * kHour),
          day(2, 10 * kHour, 20 * kHour),
          Pass{3 * kDay, 3 * kDay + kHour, 3 * kDay + 23 * kHour, 2 * kDay + 20 * kHour}},
         {12 * kHour, kDay + 13 * kHour, 2 * kDay + 15 * kHour,
          2 * kDay + 15 * kHour + (kDay + 2 * kHour)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoonTops(c.days), c.tops) << c.name;
}

TEST(WeatherDecode, DescriptionJoinsTheConditions) {
    // No conditions give an empty text, and the separator stands between two descriptions but not
    // at the ends.
    EXPECT_EQ(Description({}), "");
    EXPECT_EQ(Description(
                  {{500, "Rain", "light rain", "10d"}, {804, "Clouds", "overcast clouds", "04d"}}),
              "light rain + overcast clouds");
}

}  // namespace
}  // namespace weather
