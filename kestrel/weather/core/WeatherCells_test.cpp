/*
 * Checks the texts and colours of the table cells against fixed values, from single value forms up
 * to whole rows. The first tests feed hand-made numbers straight into the functions, often on both
 * sides of a limit; later ones take an empty record or decode the recorded forecast and read its
 * cells by number. Rows and columns count from 0, so a change in their order moves the numbers
 * used here. The tests share no state.
 */
#include "kestrel/weather/core/WeatherCells.h"

#include <gtest/gtest.h>

#include "data/Format.h"
#include "weather/Decode.h"
#include "weather/TestData.h"
#include "weather/TimeText.h"

namespace kestrel {
namespace {

TEST(WeatherCells, ValueForms) {
    struct Case {
        std::string text, expected;
    };
    // The compass sectors are 45 degrees wide and centred on their direction, so N ends at 22.5:
    // 22 gives N and 23 gives NE, and N begins again between 337 and 338. The angles 360 and -10
    // wrap round to N but are printed as they came. The amount 2.25 is exact in binary, a tie that
    // goes to the even digit and gives 2.2. An underscore counts as part of a word, so
    // Yellow_Warning holds no colour word.
    const Case cases[] = {
        {HoursText(19800), "5.5 hour"},
        {HoursText(7200), "2 hour"},
        {HoursText(-3600), "-1 hour"},
        {CompassText(22), "N 22°"},
        {CompassText(23), "NE 23°"},
        {CompassText(337), "NW 337°"},
        {CompassText(338), "N 338°"},
        {CompassText(360), "N 360°"},
        {CompassText(-10), "N -10°"},
        {CompassText(180), "S 180°"},
        {PrecipitationText(0.4, 1.2), "0.4 mm snow + 1.2 mm rain"},
        {PrecipitationText(0.4, 0), "0.4 mm snow"},
        {PrecipitationText(0, 0), "0.0 mm"},
        {PrecipitationText(0, 2.25), "2.2 mm"},
        {DewPointText(-0.83), "-0.8 °C"},
        {AlertIcon("Orange Flood Warning"), "orange"},
        {AlertIcon("flood RED alert"), "red"},
        {AlertIcon("Yellow/Orange storm"), "yellow"},
        {AlertIcon("Yellow_Warning"), "alert"},
        {AlertIcon("Überflutung grün"), "alert"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(WeatherCells, HourAndDayColours) {
    weather::Hourly hour;
    hour.Snow.OneH = 0.4;
    hour.Rain.OneH = 1.2;
    EXPECT_EQ(HourColour(hour, 4), CellColour::Red);
    // The same record turns from red to gray once both amounts are 0.
    hour.Snow.OneH = hour.Rain.OneH = 0;
    EXPECT_EQ(HourColour(hour, 4), CellColour::Gray);

    struct Wind {
        double speed, gust;
        CellColour hourly, daily;
    };
    // One wind can get two colours: a gust of 9 over a wind of 8 is green in the hour's column 10
    // but gray in the day's column 16, while 12 over 8 leaves both at the default.
    for (const Wind w : {Wind{8, 12, CellColour::Default, CellColour::Default},
                         Wind{8, 9, CellColour::Green, CellColour::Gray},
                         Wind{40, 55, CellColour::Red, CellColour::Red}}) {
        hour.WindSpeed = w.speed;
        hour.WindGust = w.gust;
        weather::Daily day;
        day.WindSpeed = w.speed;
        day.WindGust = w.gust;
        EXPECT_EQ(HourColour(hour, 10), w.hourly) << w.gust;
        EXPECT_EQ(DayColour(day, 16), w.daily) << w.gust;
    }

    struct MinMax {
        double min, max;
        CellColour colour;
    };
    // Red stands at both ends: -2 / 18 is red although its maximum is below that of the green 10 /
    // 20, and 20 / 40 is red on the warm side.
    for (const MinMax m : {MinMax{-2, 18, CellColour::Red}, MinMax{10, 20, CellColour::Green},
                           MinMax{16, 26, CellColour::Default}, MinMax{20, 40, CellColour::Red}}) {
        weather::Daily day;
        day.Temperature.Min = m.min;
        day.Temperature.Max = m.max;
        EXPECT_EQ(DayColour(day, 2), m.colour) << m.min << " / " << m.max;
        // The unit stands once, after the second number: "-2.0 / 18.0 °C".
        EXPECT_EQ(DayCell(day, 2),
                  data::FloatAsString(m.min, 1) + " / " + data::FloatAsString(m.max, 1) + " °C");
    }
    EXPECT_EQ(ColourRGB(CellColour::Red), (CellRGB{200, 0, 0}));
}

TEST(WeatherCells, TheEmptyForecastShowsFifteenLabelledRows) {
    const weather::Data empty;
    const WeatherSettings place{"BE", "Brussel", {}};
    std::vector<std::string> rows;
    for (int row = 0; row < kCurrentRows; ++row)
        rows.push_back(CurrentCell(empty, place, row, 0) + ": " +
                       CurrentCell(empty, place, row, 1));
    // The date is expected through YMDHM itself, so the test holds whatever text that gives for 0.
    // The location comes from the settings, not from the record, with the country last.
    const std::vector<std::string> expected{
        "Date: " + weather::YMDHM(0),
        "Weather: ",
        "Location: Brussel BE",
        "TimeZone: ",
        "TimeZoneOffset: 0 hour",
        "Temperature: 0.0 °C (feels like 0.0 °C)",
        "Precipitation: 0.0 mm",
        "Pressure: 0",
        "Humidity: 0 %",
        "Dew point: 0.0 °C",
        "Wind speed: 0.0 km/h",
        "Wind direction: N 0°",
        "Clouds: 0 %",
        "UV index: 0.00",
        "Visibility: 0 m",
    };
    EXPECT_EQ(rows, expected);
    // Rows run from 0 to 14, so 15 and -1 are the nearest numbers outside on either side.
    EXPECT_EQ(CurrentCell(empty, place, 15, 0), "?");
    EXPECT_EQ(CurrentCell(empty, place, -1, 1), "?");
}

TEST(WeatherCells, RecordedForecastRows) {
    weather::Data record;
    // A failed decode has to end the test here, since the lines below index into the record's
    // lists.
    ASSERT_TRUE(weather::DecodeForecast(weather::RecordedForecast(), record));
    const WeatherSettings place{"BE", "Brussel", {4.35, 50.85}};
    EXPECT_EQ(CurrentCell(record, place, 4, 1), "1 hour");
    EXPECT_EQ(CurrentCell(record, place, 10, 1), "12.0 km/h (gust 20.0 km/h)");
    EXPECT_EQ(HourCell(record.Hourly[25], 4), "0.4 mm snow + 0.7 mm rain");
    EXPECT_EQ(HourColour(record.Hourly[25], 4), CellColour::Red);
    EXPECT_EQ(HourCell(record.Hourly[0], 5), "0.0 %");
    // One past the last of the 15 columns.
    EXPECT_EQ(HourCell(record.Hourly[0], 15), "?");
    EXPECT_EQ(MinuteCell(record.Minutely[0], 1), "0.00 mm");
    EXPECT_EQ(MinuteColour(record.Minutely[10], 1), CellColour::Blue);
    EXPECT_EQ(AlertCell(record.Alert[1], 4), "Snow/Ice Extreme low temperature");
    EXPECT_EQ(
        AlertAnnouncements(record.Alert),
        (std::vector<std::string>{
            "Yellow wind warning Gusts up to 70 km/h.", "Slippery roads Black ice on minor roads.",
            "Orange Flood Warning Rivers may overflow in the Senne valley."}));
    const weather::Daily& first = record.Daily[0];
    EXPECT_EQ(DayCell(first, 10), weather::HHMM(first.MoonRise) + " / " +
                                      weather::HM(first.MoonTop) + " / " +
                                      weather::HHMM(first.MoonSet) + "  20%");
    EXPECT_EQ(DayCell(first, 19), "?");
    EXPECT_EQ(HourColumns().size(), 15u);
    EXPECT_EQ(DayColumns().size(), 19u);
    EXPECT_EQ(DayColumns()[10].width, 250);
}

TEST(WeatherCells, PlaceAndSpokenSummary) {
    EXPECT_FALSE(PlaceIsSet({4.35, 0}));
    EXPECT_FALSE(PlaceIsSet({0, 50.85}));
    // The comparison is with exactly 0 and has no tolerance, so even 0.000001 counts as a place.
    EXPECT_TRUE(PlaceIsSet({4.35, 0.000001}));
    struct Case {
        double temperature;
        std::string spoken;
    };
    // Both 17.5 and 16.5 are ties and go to the even neighbour, 18 and 16.
    for (const Case& c : {Case{-0.3, "mist -0 °C"}, Case{17.5, "mist 18 °C"},
                          Case{16.5, "mist 16 °C"}, Case{0.2, "mist 0 °C"}}) {
        weather::Hourly current;
        current.Weather = {{701, "Mist", "mist", "50d"}};
        current.Temperature = c.temperature;
        EXPECT_EQ(SpokenSummary(current), c.spoken);
    }
    weather::Hourly two;
    two.Weather = {{500, "Rain", "light rain", ""}, {804, "Clouds", "overcast clouds", ""}};
    two.Temperature = 7.2;
    EXPECT_EQ(SpokenSummary(two), "light rain + overcast clouds 7 °C");
    // Without conditions the text begins at the number, with no blank before it.
    EXPECT_EQ(SpokenSummary({}), "0 °C");
}

}  // namespace
}  // namespace kestrel
