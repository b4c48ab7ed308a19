#pragma once
// The texts and colours of the weather tables' cells, built from the forecast record when a cell
// is drawn: the current conditions as 15 labelled rows, then one row a minute, an hour, a day and
// an alert. Numbers are written with a point whatever the locale. Also the few other texts of the
// weather dialog that need no window: the check of the place, the spoken summary.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/common/core/Settings.h"
#include "weather/Records.h"

namespace kestrel {

// The labels the tables show beside their numbers; the service reports these units.
inline constexpr std::string_view kTemperatureUnit = "°C";
inline constexpr std::string_view kRainUnit = "mm";
inline constexpr std::string_view kWindSpeedUnit = "km/h";

// The colours of the tables' cells.
enum class CellColour { Default, Red, Green, Blue, Gray };
struct CellRGB {
    int red = 0, green = 0, blue = 0;
    bool operator==(const CellRGB&) const = default;
};
// red (200, 0, 0), green (0, 100, 0), blue (0, 0, 200), gray (128, 128, 128); Default gives black.
CellRGB ColourRGB(CellColour colour);
// The background of the current table's labels: (240, 240, 240).
inline constexpr CellRGB kLabelBackground{240, 240, 240};

// A table's column: its header text, width (pixels at 96 dots per inch) and alignment.
enum class CellAlign { Default, Left, Center, Right };
struct WeatherColumn {
    std::string_view name;
    int width = 100;
    CellAlign align = CellAlign::Default;
};

// The shared value forms.
std::string PrecipitationText(double snow, double rain);
std::string CompassText(std::int64_t degrees);  // "NE 23°"
std::string DewPointText(double dewPoint);      // "-0.8 °C"
std::string HoursText(std::int64_t seconds);    // 19800 gives "5.5 hour"

// Current conditions: always 15 rows of a label and a value; "?" outside them. The place is the
// settings' weather section.
inline constexpr int kCurrentRows = 15;
const std::vector<WeatherColumn>& CurrentColumns();
std::string CurrentCell(const weather::Data& data, const WeatherSettings& place, int row,
                        int column);

const std::vector<WeatherColumn>& MinuteColumns();
std::string MinuteCell(const weather::Minutely& minute, int column);
CellColour MinuteColour(const weather::Minutely& minute, int column);

const std::vector<WeatherColumn>& HourColumns();
std::string HourCell(const weather::Hourly& hour, int column);
CellColour HourColour(const weather::Hourly& hour, int column);

const std::vector<WeatherColumn>& DayColumns();
std::string DayCell(const weather::Daily& day, int column);
CellColour DayColour(const weather::Daily& day, int column);

const std::vector<WeatherColumn>& AlertColumns();
std::string AlertCell(const weather::Alert& alert, int column);
// The icon of an alert's event: the first of "green", "yellow", "orange", "red" that is a word of
// it (letters, digits and "_" make words; any case), else "alert".
std::string AlertIcon(std::string_view event);

// Whether the settings name a place: neither coordinate exactly 0.
bool PlaceIsSet(const Coordinates& place);
weather::Coordinates ForecastPlace(const Coordinates& place);
// Shown as a warning, and nothing is asked of the service, when no place is set.
inline constexpr std::string_view kNoPlaceWarning =
    "!Unknown weather forecast location\n(Latitude and Longitude not specified in settings)";
// The words said when the dialog opens: the conditions, the temperature rounded to a whole number
// (ties to even, "-0" kept) and its unit: "light rain + overcast clouds 7 °C".
std::string SpokenSummary(const weather::Hourly& current);
// What is said of each alert after its announcement sound, in list (start) order: its event and
// description joined by a blank. The speaking task keeps this copy.
std::vector<std::string> AlertAnnouncements(const std::vector<weather::Alert>& alerts);

}  // namespace kestrel
