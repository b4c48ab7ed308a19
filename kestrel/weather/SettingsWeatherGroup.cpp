// "Weather Forecast": the country and place of the weather view, looked up a moment after the
// user stops typing.

#include "kestrel/weather/SettingsWeatherGroup.h"

#include <memory>
#include <utility>

#include "gui/declarative/widgets.h"
#include "kestrel/common/SettingsGroupFrame.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/shell/core/Countries.h"
#include "kestrel/shell/core/WeatherService.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// Coordinates are compared exactly, so an edited latitude or longitude counts as a change just as
// a new country or place does.
bool SameWeather(const WeatherSettings& a, const WeatherSettings& b) {
    return a.Country == b.Country && a.Location == b.Location &&
           a.coordinates.lon == b.coordinates.lon && a.coordinates.lat == b.coordinates.lat;
}

}  // namespace

// The constructor is private, which rules out make_shared. The object must be held by a
// shared_ptr, or weak_from_this in Description would give an empty pointer.
std::shared_ptr<SettingsWeatherGroup> SettingsWeatherGroup::New(SettingsWeatherLinks links) {
    return std::shared_ptr<SettingsWeatherGroup>(new SettingsWeatherGroup(std::move(links)));
}

// shown_ is set before the reset, because the reset writes the controls back into the record and
// so can lead to Changed. Changed then finds equal values and starts no check; otherwise each
// place found would start another lookup.
void SettingsWeatherGroup::ShowAgain() {
    shown_ = links_.area.settings.Weather;
    // Null until the page's widgets have been made.
    if (binder_) (void)binder_->Reset();
}

// Each submit that differs from the last one seen starts the check again. Typing "Rome" after
// "Rom" was submitted is such a change; submitting "Rome" twice is not.
void SettingsWeatherGroup::Changed() {
    const WeatherSettings& now = links_.area.settings.Weather;
    if (SameWeather(now, shown_)) return;
    shown_ = now;
    if (check_) check_->Start();
}

// Clears the place and its coordinates but keeps the country. It ends in ShowAgain, so the emptied
// place is not looked up. A declined question leaves the record as it was.
void SettingsWeatherGroup::Restore() {
    if (!links_.area.asker.Confirm("Restore default weather location")) return;
    WeatherSettings& weather = links_.area.settings.Weather;
    weather.Location.clear();
    weather.coordinates = {};
    ShowAgain();
}

// Takes the record as the starting point of both previous_ and shown_ and makes a new check before
// it describes the widgets, so a check exists by the time a control can submit a change.
std::vector<decl::Widget> SettingsWeatherGroup::Description() {
    *previous_ = shown_ = links_.area.settings.Weather;
    // A check that finds a place after the page has gone still stores it (in the record and in
    // the copy it keeps) and resets the forecast, but shows nothing.
    check_ = WeatherPlaceCheck::New(
        {links_.weather.Places(), links_.sleep, links_.spawn, links_.area.gui, links_.area.asker,
         links_.area.speech},
        {&links_.area.settings.Weather, previous_.get(),
         [group = weak_from_this(), previous = previous_, &weather = links_.weather] {
             weather.Forget();
             if (auto shown = group.lock()) shown->ShowAgain();
         }});
    // Weak, so that the page's callbacks do not keep the group alive; once it has gone they do
    // nothing.
    auto self = weak_from_this();
    return {SettingsGroup(
        {.title = "Weather Forecast",
         .maxSize = {800, 0},
         .minSize = {200, 0},
         .binder = SectionBinder(
             &links_.area.settings.Weather,
             [self] {
                 if (auto group = self.lock()) group->Changed();
             },
             {}, &binder_),
         .rows = {decl::Label{.Text = "Country"},
                  decl::ComboBox{.Model = gui::ModelSource(CountryListAsText()),
                                 .Value = decl::Bind("Country")},
                  decl::Label{.Text = "City or zip code"},
                  decl::LineEdit{.MaxLength = 80, .Text = decl::Bind("Location")},
                  decl::Label{.Text = "Latitude"},
                  decl::NumberEdit{
                      .Decimals = 4, .MaxValue = 90, .MinValue = -90, .Value = decl::Bind("lat")},
                  decl::Label{.Text = "Longitude"},
                  decl::NumberEdit{.Decimals = 4,
                                   .MaxValue = 180,
                                   .MinValue = -180,
                                   .Value = decl::Bind("lon")}},
         .useDefaults = [self] {
             if (auto group = self.lock()) group->Restore();
         }})};
}

}  // namespace kestrel
