/*
 * Holds the state of one open dialog and derives its texts, tabs and addresses from it. Open
 * checks the place, then keeps a pointer to the cache's record and a copy of the settings.
 * Forecast data is read through that pointer at each call, so the cache must outlive the editor.
 * Only ChooseAlert changes the state afterwards.
 */
#include "kestrel/weather/core/WeatherDialogEditor.h"

#include <utility>

#include "data/Format.h"
#include "data/Strings.h"
#include "kestrel/weather/core/WeatherCells.h"

namespace kestrel {

namespace {

bool Blank(std::string_view text) {
    return data::TrimSpace(text).empty();
}

}  // namespace

std::optional<WeatherDialogEditor> WeatherDialogEditor::Open(weather::ForecastCache& cache,
                                                             const WeatherSettings& settings) {
    // Has to stay ahead of cache.Get, which may ask the service.
    if (!PlaceIsSet(settings.coordinates)) return std::nullopt;
    return WeatherDialogEditor(cache.Get(ForecastPlace(settings.coordinates)), settings);
}

WeatherDialogEditor::WeatherDialogEditor(const weather::Data& forecast, WeatherSettings settings)
    : forecast_(&forecast), settings_(std::move(settings)) {}

std::optional<std::string> WeatherDialogEditor::Summary() const {
    // Summary and Note test the same condition in opposite ways, so exactly one of them gives a
    // text for a given record.
    if (!Blank(forecast_->APIError.Message)) return std::nullopt;
    return SpokenSummary(forecast_->Current);
}

std::optional<std::string> WeatherDialogEditor::Note() const {
    if (Blank(forecast_->APIError.Message)) return std::nullopt;
    return forecast_->APIError.Message;
}

std::vector<std::string> WeatherDialogEditor::Announcements() const {
    return AlertAnnouncements(forecast_->Alert);
}

std::vector<WeatherTab> WeatherDialogEditor::Tabs() const {
    // The names tell the pages apart, as titles repeat: "Per Minute" heads both a table and a
    // graph.
    return {{"Current", "Current", "weather"},
            {"Minutely", "Per Minute", "weather"},
            {"Hourly", "Per Hour", "weather"},
            {"Daily", "Per Day", "weather"},
            {"MinutelyGraph", "Per Minute", "bar chart"},
            {"HourlyGraph", "Per Hour", "bar chart"},
            {"DailyGraph", "Per Day", "bar chart"},
            {"Alerts", "Alerts", forecast_->Alert.empty() ? "ok" : "alert"}};
}

std::vector<WeatherSite> WeatherDialogEditor::Sites() const {
    // The address takes the latitude first, with six decimals: "50.850000,4.350000".
    const Coordinates& place = settings_.coordinates;
    return {{"Google", "https://www.google.com/search?q=weather"},
            {"Weather", "https://weather.com/weather/today/l/" + data::FloatAsString(place.lat, 6) +
                            "," + data::FloatAsString(place.lon, 6)},
            {"AccuWeather", "https://www.accuweather.com/"},
            {"MeteoBlue", "https://www.meteoblue.com/"},
            {"WorldWeather", "https://worldweather.wmo.int/"},
            {"WeatherBug", "https://www.weatherbug.com/"},
            {"Sat24", "https://www.sat24.com/"},
            {"TimeAndDate", "https://www.timeanddate.com/weather/"}};
}

bool WeatherDialogEditor::ChooseAlert(int row) {
    // The sign is tested before the cast below, which would turn -1 into a huge index.
    if (row < 0 || row >= static_cast<int>(forecast_->Alert.size())) return false;
    alertText_ = forecast_->Alert[static_cast<std::size_t>(row)].Description;
    alertChosen_ = true;
    return true;
}

std::optional<int> WeatherDialogEditor::FirstAlert() const {
    if (forecast_->Alert.empty()) return std::nullopt;
    // Only names the row; the text changes once the caller passes it to ChooseAlert.
    return 0;
}

}  // namespace kestrel
