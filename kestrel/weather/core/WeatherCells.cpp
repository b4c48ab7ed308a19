/*
 * Turns weather records into the text and colour of table cells, and into alert icon names and
 * spoken lines. A column's position in its table's list is the number that the matching cell
 * function, and the colour function where there is one, switches on, so inserting or moving a
 * column means changing them together. The column lists are built on first call and then shared by
 * reference. An unknown column gives "?" as text and the default colour rather than an error.
 * Small helpers hold the formats and colour thresholds, which keeps the current, hourly and daily
 * views alike.
 */
#include "kestrel/weather/core/WeatherCells.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/Format.h"
#include "data/Strings.h"
#include "weather/TimeText.h"

namespace kestrel {

namespace {

std::string Fixed(double value, int decimals) {
    return data::FloatAsString(value, decimals);
}

std::string WithUnit(double value, std::string_view unit) {
    return Fixed(value, 1) + " " + std::string(unit);
}

// Takes a value that is already a percentage, unlike PercentOf, which takes a fraction and
// multiplies it by 100.
std::string Percent(std::int64_t value) {
    return std::to_string(value) + " %";
}

std::string PercentOf(double fraction) {
    return Fixed(100 * fraction, 1) + " %";
}

// The measured value comes first and the felt one in brackets, with the unit written once for
// both.
std::string FeltText(double value, double felt) {
    return Fixed(value, 1) + " (" + Fixed(felt, 1) + ") " + std::string(kTemperatureUnit);
}

// Too cold, too hot, or pleasant.
CellColour TemperatureColour(double t) {
    // The limits belong to the coloured bands: 0 and 40 are red, 15 and 25 are green. Values
    // between the bands, such as 7 or 30, keep the default colour.
    if (t <= 0 || t >= 40) return CellColour::Red;
    if (t >= 15 && t <= 25) return CellColour::Green;
    return CellColour::Default;
}

CellColour PrecipitationColour(double snow, double rain) {
    // Snow is tested first, so snow mixed with rain is red; gray is left for hours or days with
    // neither.
    if (snow > 0) return CellColour::Red;
    if (rain == 0) return CellColour::Gray;
    return CellColour::Default;
}

// Judges by the stronger of speed and gust, so a speed of 8 with a gust of 55 is red. Exactly 10
// and exactly 50 keep the default colour. The caller supplies the colour for calm wind, because
// the hourly and daily tables use different ones.
CellColour WindColour(double speed, double gust, CellColour calm) {
    const double w = std::max(speed, gust);
    if (w > 50) return CellColour::Red;
    if (w < 10) return calm;
    return CellColour::Default;
}

// Gray needs an index of exactly 0; anything above it and below 6 keeps the default colour.
CellColour UVColour(double uvi) {
    if (uvi >= 6) return CellColour::Red;
    if (uvi == 0) return CellColour::Gray;
    return CellColour::Default;
}

CellColour PoPColour(double pop) {
    return pop == 0 ? CellColour::Gray : CellColour::Default;
}

// A whole number rounded half to even, "-0" when a negative value rounds to zero.
std::string RoundedText(double value) {
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5
    // gives 4.
    const double rounded = std::nearbyint(value);
    // Negative zero compares equal to 0, so only the sign bit tells -0.4, which becomes "-0", from
    // 0.4, which becomes "0".
    if (rounded == 0) return std::signbit(rounded) ? "-0" : "0";
    return data::FloatAsString(rounded, 0);
}

}  // namespace

CellRGB ColourRGB(CellColour colour) {
    switch (colour) {
        case CellColour::Red:
            return {200, 0, 0};
        case CellColour::Green:
            return {0, 100, 0};
        case CellColour::Blue:
            return {0, 0, 200};
        case CellColour::Gray:
            return {128, 128, 128};
        // Leaves the switch for the black returned below, which also serves a value outside the
        // listed colours.
        case CellColour::Default:
            break;
    }
    return {0, 0, 0};
}

// Names the kind only when snow is involved: rain alone, or nothing at all, is a bare amount with
// its unit. Both kinds use the rain unit.
std::string PrecipitationText(double snow, double rain) {
    if (snow > 0 && rain > 0)
        return WithUnit(snow, kRainUnit) + " snow + " + WithUnit(rain, kRainUnit) + " rain";
    if (snow > 0) return WithUnit(snow, kRainUnit) + " snow";
    return WithUnit(rain, kRainUnit);
}

// Splits the circle into eight sectors of 45 degrees centred on their directions. North wraps
// around 0 and so needs two tests joined by "or". The later tests rely on the earlier ones having
// taken the smaller angles. As degrees are whole numbers, the half-degree limits are never hit: 22
// is N and 23 is NE.
std::string CompassText(std::int64_t d) {
    // What no branch claims is northwest, 293 to 337 degrees.
    const char* name = "NW";
    if (d >= 337.5 || d <= 22.5) {
        name = "N";
    } else if (d <= 67.5) {
        name = "NE";
    } else if (d <= 112.5) {
        name = "E";
    } else if (d <= 157.5) {
        name = "SE";
    } else if (d <= 202.5) {
        name = "S";
    } else if (d <= 247.5) {
        name = "SW";
    } else if (d <= 292.5) {
        name = "W";
    }
    return std::string(name) + " " + std::to_string(d) + "°";
}

std::string DewPointText(double dewPoint) {
    return WithUnit(dewPoint, kTemperatureUnit);
}

// Divides as floating point so that offsets of part of an hour survive: 19800 seconds give 5.5.
std::string HoursText(std::int64_t seconds) {
    return data::ShortestFloatText(static_cast<double>(seconds) / 3600) + " hour";
}

const std::vector<WeatherColumn>& CurrentColumns() {
    static const std::vector<WeatherColumn> columns{{"Item", 120}, {"Value", 400}};
    return columns;
}

std::string CurrentCell(const weather::Data& data, const WeatherSettings& place, int row,
                        int column) {
    // The order must match the row numbers in the switch below. Fewer labels than kCurrentRows
    // would still compile and leave the last ones empty.
    static constexpr std::string_view kLabels[kCurrentRows] = {
        "Date",        "Weather",        "Location", "TimeZone", "TimeZoneOffset",
        "Temperature", "Precipitation",  "Pressure", "Humidity", "Dew point",
        "Wind speed",  "Wind direction", "Clouds",   "UV index", "Visibility"};
    // Must come before the label lookup, which would otherwise read outside the array. It also
    // means the switch's default can only be the last row, visibility.
    if (row < 0 || row >= kCurrentRows || column < 0 || column > 1) return "?";
    if (column == 0) return std::string(kLabels[row]);
    const weather::Hourly& now = data.Current;
    switch (row) {
        case 0:
            return weather::YMDHM(now.Dt);
        case 1:
            return weather::Description(now.Weather);
        case 2:
            return data::JoinWords({place.Location, place.Country});
        case 3:
            return data.Timezone;
        case 4:
            return HoursText(data.TimezoneOffset);
        case 5:
            return WithUnit(now.Temperature, kTemperatureUnit) + " (feels like " +
                   WithUnit(now.FeelsLike, kTemperatureUnit) + ")";
        case 6:
            return PrecipitationText(now.Snow.OneH, now.Rain.OneH);
        case 7:
            return data::ShortestFloatText(now.Pressure);
        case 8:
            return Percent(now.Humidity);
        case 9:
            return DewPointText(now.DewPoint);
        case 10:
            // A gust of 0 counts as none, and the bracket is dropped.
            if (now.WindGust > 0) {
                return WithUnit(now.WindSpeed, kWindSpeedUnit) + " (gust " +
                       WithUnit(now.WindGust, kWindSpeedUnit) + ")";
            }
            return WithUnit(now.WindSpeed, kWindSpeedUnit);
        case 11:
            return CompassText(now.WindDeg);
        case 12:
            return Percent(now.Clouds);
        case 13:
            return Fixed(now.UVI, 2);
        default:
            return std::to_string(now.Visibility) + " m";
    }
}

const std::vector<WeatherColumn>& MinuteColumns() {
    static const std::vector<WeatherColumn> columns{{"Minute", 100, CellAlign::Right},
                                                    {"Precipitation", 100}};
    return columns;
}

// Shows two decimals, where the other precipitation cells show one.
std::string MinuteCell(const weather::Minutely& minute, int column) {
    if (column == 0) return weather::HM(minute.Dt);
    if (column == 1) return Fixed(minute.Precipitation, 2) + " " + std::string(kRainUnit);
    return "?";
}

// Only the amount is coloured, and only when there is some; the time keeps the default colour.
CellColour MinuteColour(const weather::Minutely& minute, int column) {
    return column == 1 && minute.Precipitation > 0 ? CellColour::Blue : CellColour::Default;
}

const std::vector<WeatherColumn>& HourColumns() {
    // Every column starts out centred and 100 wide, then the exceptions are set by position. Those
    // positions have to move along when a name is inserted before them.
    static const std::vector<WeatherColumn> columns = [] {
        std::vector<WeatherColumn> list;
        for (const std::string_view name :
             {"Hour", "Weather", "Temperature", "Feels like", "Precipitation",
              "Probability of Precipitation", "Pressure", "Humidity", "Dew point", "Wind speed",
              "Wind gust", "Wind direction", "Clouds", "UV index", "Visibility"}) {
            list.push_back({name, 100, CellAlign::Center});
        }
        list[0].align = CellAlign::Right;
        list[1] = {"Weather", 200, CellAlign::Default};
        return list;
    }();
    return columns;
}

std::string HourCell(const weather::Hourly& hour, int column) {
    switch (column) {
        case 0:
            return weather::HM(hour.Dt);
        case 1:
            return weather::Description(hour.Weather);
        case 2:
            return WithUnit(hour.Temperature, kTemperatureUnit);
        case 3:
            return WithUnit(hour.FeelsLike, kTemperatureUnit);
        case 4:
            return PrecipitationText(hour.Snow.OneH, hour.Rain.OneH);
        case 5:
            // The probability is a fraction: 0.35 is shown as 35 per cent.
            return PercentOf(hour.PoP);
        case 6:
            return data::ShortestFloatText(hour.Pressure);
        case 7:
            return Percent(hour.Humidity);
        case 8:
            return DewPointText(hour.DewPoint);
        case 9:
            return WithUnit(hour.WindSpeed, kWindSpeedUnit);
        case 10:
            return WithUnit(hour.WindGust, kWindSpeedUnit);
        case 11:
            return CompassText(hour.WindDeg);
        case 12:
            return Percent(hour.Clouds);
        case 13:
            return Fixed(hour.UVI, 2);
        case 14:
            return std::to_string(hour.Visibility) + " m";
        default:
            return "?";
    }
}

CellColour HourColour(const weather::Hourly& hour, int column) {
    switch (column) {
        case 1:
            return CellColour::Blue;
        case 2:
            return TemperatureColour(hour.Temperature);
        case 3:
            return TemperatureColour(hour.FeelsLike);
        case 4:
            return PrecipitationColour(hour.Snow.OneH, hour.Rain.OneH);
        case 5:
            return PoPColour(hour.PoP);
        // Speed, gust and direction share one verdict, so a strong gust colours all three cells.
        case 9:
        case 10:
        case 11:
            return WindColour(hour.WindSpeed, hour.WindGust, CellColour::Green);
        case 13:
            return UVColour(hour.UVI);
        default:
            return CellColour::Default;
    }
}

const std::vector<WeatherColumn>& DayColumns() {
    static const std::vector<WeatherColumn> columns = [] {
        std::vector<WeatherColumn> list;
        for (const std::string_view name :
             {"Day", "Weather", "Min/Max temp", "Morning temp", "Noon temp", "Evening temp",
              "Night temp", "Precipitation", "Probability of Precipitation", "Sun rise/top/set",
              "Moon rise/top/set phase", "Pressure", "Humidity", "Dew point", "Wind speed",
              "Wind gust", "Wind direction", "Clouds", "UV index"}) {
            list.push_back({name, 100, CellAlign::Center});
        }
        list[0].align = CellAlign::Right;
        list[1] = {"Weather", 200, CellAlign::Default};
        // Columns 9 and 10 hold three times in one cell, and column 10 the moon phase as well,
        // hence the extra width.
        list[9].width = 200;
        list[10].width = 250;
        return list;
    }();
    return columns;
}

std::string DayCell(const weather::Daily& day, int column) {
    switch (column) {
        case 0:
            return weather::YMD(day.Dt);
        case 1:
            return weather::Description(day.Weather);
        case 2:
            return Fixed(day.Temperature.Min, 1) + " / " + Fixed(day.Temperature.Max, 1) + " " +
                   std::string(kTemperatureUnit);
        case 3:
            return FeltText(day.Temperature.Morn, day.FeelsLike.Morn);
        case 4:
            return FeltText(day.Temperature.Day, day.FeelsLike.Day);
        case 5:
            return FeltText(day.Temperature.Eve, day.FeelsLike.Eve);
        case 6:
            return FeltText(day.Temperature.Night, day.FeelsLike.Night);
        case 7:
            return PrecipitationText(day.Snow, day.Rain);
        case 8:
            return PercentOf(day.PoP);
        case 9:
            return weather::HHMM(day.SunRise) + " / " + weather::HHMM(day.SunTop) + " / " +
                   weather::HHMM(day.SunSet);
        // The phase is a fraction shown as a whole per cent: 0.256 becomes 26%.
        case 10:
            // The moon's top may fall on another day: it shows its weekday.
            return weather::HHMM(day.MoonRise) + " / " + weather::HM(day.MoonTop) + " / " +
                   weather::HHMM(day.MoonSet) + "  " +
                   data::FloatAsString(std::nearbyint(100 * day.MoonPhase), 0) + "%";
        case 11:
            return data::ShortestFloatText(day.Pressure);
        case 12:
            return Percent(day.Humidity);
        case 13:
            return DewPointText(day.DewPoint);
        case 14:
            return WithUnit(day.WindSpeed, kWindSpeedUnit);
        case 15:
            return WithUnit(day.WindGust, kWindSpeedUnit);
        case 16:
            return CompassText(day.WindDeg);
        case 17:
            return Percent(day.Clouds);
        case 18:
            return Fixed(day.UVI, 2);
        default:
            return "?";
    }
}

CellColour DayColour(const weather::Daily& day, int column) {
    switch (column) {
        case 1:
            return CellColour::Blue;
        case 2:
            // Red is decided by either end of the day's range, but green by the maximum alone: 5 /
            // 20 is green, while -1 / 20 is red because the frost test comes first.
            if (day.Temperature.Min <= 0 || day.Temperature.Max >= 40) return CellColour::Red;
            if (day.Temperature.Max >= 15 && day.Temperature.Max <= 25) return CellColour::Green;
            return CellColour::Default;
        // Columns 3 to 6 show the measured and the felt temperature together; the colour follows
        // the felt one in brackets.
        case 3:
            return TemperatureColour(day.FeelsLike.Morn);
        case 4:
            return TemperatureColour(day.FeelsLike.Day);
        case 5:
            return TemperatureColour(day.FeelsLike.Eve);
        case 6:
            return TemperatureColour(day.FeelsLike.Night);
        case 7:
            return PrecipitationColour(day.Snow, day.Rain);
        case 8:
            return PoPColour(day.PoP);
        case 14:
        case 15:
        case 16:
            return WindColour(day.WindSpeed, day.WindGust, CellColour::Gray);
        case 18:
            return UVColour(day.UVI);
        default:
            return CellColour::Default;
    }
}

const std::vector<WeatherColumn>& AlertColumns() {
    static const std::vector<WeatherColumn> columns{
        {"Start", 100}, {"End", 100}, {"Event", 200}, {"Sender", 200}, {"Tags", 200}};
    return columns;
}

std::string AlertCell(const weather::Alert& alert, int column) {
    switch (column) {
        case 0:
            return weather::YMDHM(alert.Start);
        case 1:
            return weather::YMDHM(alert.End);
        case 2:
            return alert.Event;
        case 3:
            return alert.Sender;
        case 4:
            return data::JoinWords(alert.Tags);
        default:
            return "?";
    }
}

// Looks for a colour as a whole word in the event text, ignoring case. "Yellow wind warning" gives
// "yellow", but "bored" does not give "red". Without a colour word, or for empty text, the result
// is "alert".
std::string AlertIcon(std::string_view event) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : event) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 128 up end a word like blanks and punctuation do, so multi-byte characters
        // act as separators. An underscore is part of a word, which makes "red_flag" one word with
        // no colour.
        if (byte < 128 && (std::isalnum(byte) || c == '_')) {
            word += static_cast<char>(std::tolower(byte));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has unspecified contents, so it is cleared before the next word
            // is collected.
            word.clear();
        }
    }
    // A word that runs to the end of the text has no separator after it to store it.
    if (!word.empty()) words.push_back(std::move(word));
    // The order of this list, not of the text, decides when several colours occur.
    for (const char* colour : {"green", "yellow", "orange", "red"}) {
        if (std::find(words.begin(), words.end(), colour) != words.end()) return colour;
    }
    return "alert";
}

bool PlaceIsSet(const Coordinates& place) {
    return place.lat != 0 && place.lon != 0;
}

weather::Coordinates ForecastPlace(const Coordinates& place) {
    // Filled by position, longitude before latitude; nothing here names the fields, so the order
    // matters.
    return {place.lon, place.lat};
}

// Uses a whole-number temperature, unlike the one decimal of the table cells; slightly below zero
// it reads "-0".
std::string SpokenSummary(const weather::Hourly& current) {
    return data::JoinWords({weather::Description(current.Weather), RoundedText(current.Temperature),
                            std::string(kTemperatureUnit)});
}

// Gives one text per alert in the order received, event before description. Repeated alerts are
// kept, and no alerts give an empty list.
std::vector<std::string> AlertAnnouncements(const std::vector<weather::Alert>& alerts) {
    std::vector<std::string> texts;
    for (const weather::Alert& alert : alerts)
        texts.push_back(data::JoinWords({alert.Event, alert.Description}));
    return texts;
}

}  // namespace kestrel
