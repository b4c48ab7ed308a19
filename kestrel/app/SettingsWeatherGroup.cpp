// "Weather Forecast": the country and place of the weather view, looked up a moment after the
// user stops typing.

#include <memory>
#include <utility>

#include "gui/declarative/widgets.h"
#include "kestrel/app/SettingsGroupFrame.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/shell/core/Countries.h"

namespace kestrel {

namespace decl = gui::decl;

std::shared_ptr<gui::DataBinder> weatherBinder;
WeatherSettings previousWeatherSettings;

namespace {

// The checks of the page built last.
std::shared_ptr<WeatherPlaceCheck> weatherCheck;

// The weather section as the group last wrote or showed it. The binder's reset writes what the
// controls show back into the record; a write that changes nothing is no change of the user's
// and starts no check.
WeatherSettings shownWeather;

bool SameWeather(const WeatherSettings& a, const WeatherSettings& b) {
    return a.Country == b.Country && a.Location == b.Location &&
           a.coordinates.lon == b.coordinates.lon && a.coordinates.lat == b.coordinates.lat;
}

// Shows the record's weather section again; nothing is looked up for it.
void ResetWeatherBinder() {
    shownWeather = kestrelSettings().Weather;
    if (weatherBinder) (void)weatherBinder->Reset();
}

std::shared_ptr<WeatherPlaceCheck> NewWeatherCheck(const SettingsPageServices& services) {
    return WeatherPlaceCheck::New(
        {services.weather.Places(), services.sleep, services.spawn},
        {&kestrelSettings().Weather, &previousWeatherSettings, [&weather = services.weather] {
             weather.Forget();
             ResetWeatherBinder();
         }});
}

}  // namespace

void checkWeatherSetting() {
    const WeatherSettings& now = kestrelSettings().Weather;
    if (SameWeather(now, shownWeather)) return;
    shownWeather = now;
    if (weatherCheck) weatherCheck->Start();
}

void RestoreWeatherSettings() {
    if (!AskConfirm("Restore default weather location")) return;
    WeatherSettings& weather = kestrelSettings().Weather;
    weather.Location.clear();
    weather.coordinates = {};
    ResetWeatherBinder();
}

decl::Widget WeatherForecastGroup(const SettingsPageServices& services) {
    previousWeatherSettings = shownWeather = kestrelSettings().Weather;
    weatherCheck = NewWeatherCheck(services);
    return SettingsGroup(
        {.title = "Weather Forecast",
         .maxSize = {800, 0},
         .minSize = {200, 0},
         .binder =
             SectionBinder(&kestrelSettings().Weather, checkWeatherSetting, {}, &weatherBinder),
         .rows = {decl::Label{.Text = "Country"},
                  decl::ComboBox{.Model = gui::ModelSource(CountryListAsText()),
                                 .Value = decl::Bind("Country")},
                  decl::Label{.Text = "City or Zipcode"},
                  decl::LineEdit{.MaxLength = 80, .Text = decl::Bind("Location")},
                  decl::Label{.Text = "Latitude"},
                  decl::NumberEdit{
                      .Decimals = 4, .MaxValue = 90, .MinValue = -90, .Value = decl::Bind("lat")},
                  decl::Label{.Text = "Longitude"},
                  decl::NumberEdit{.Decimals = 4,
                                   .MaxValue = 180,
                                   .MinValue = -180,
                                   .Value = decl::Bind("lon")}},
         .useDefaults = RestoreWeatherSettings});
}

}  // namespace kestrel
