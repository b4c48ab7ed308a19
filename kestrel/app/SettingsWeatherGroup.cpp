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

namespace {

// Compares exactly, coordinates included: a change in the fourth decimal of the latitude already
// makes the two differ.
bool SameWeather(const WeatherSettings& a, const WeatherSettings& b) {
    return a.Country == b.Country && a.Location == b.Location &&
           a.coordinates.lon == b.coordinates.lon && a.coordinates.lat == b.coordinates.lat;
}

}  // namespace

// The object must be owned by a shared_ptr from the start: Description takes weak_from_this, which
// could never be locked otherwise.
std::shared_ptr<SettingsWeatherGroup> SettingsWeatherGroup::New(
    const SettingsPageServices& services) {
    return std::shared_ptr<SettingsWeatherGroup>(new SettingsWeatherGroup(services));
}

// `shown_` is brought up to date before the reset, so that if the reset leads back into Changed,
// it finds no difference and starts no check. Before the widgets are built there is no binder, and
// just the copy is renewed.
void SettingsWeatherGroup::ShowAgain() {
    shown_ = kestrelSettings().Weather;
    if (binder_) (void)binder_->Reset();
}

// Compares the record with the values last seen, so a call that brings nothing new starts no
// lookup. Typing one more letter of a city differs from `shown_`, is remembered and calls Start
// again.
void SettingsWeatherGroup::Changed() {
    const WeatherSettings& now = kestrelSettings().Weather;
    if (SameWeather(now, shown_)) return;
    shown_ = now;
    if (check_) check_->Start();
}

// Clears the place and its coordinates but leaves the country as it was. The record is written
// directly, past the widgets, so ShowAgain must follow: it refreshes them and makes the cleared
// values the ones Changed compares with.
void SettingsWeatherGroup::Restore() {
    if (!AskConfirm("Restore default weather location")) return;
    WeatherSettings& weather = kestrelSettings().Weather;
    weather.Location.clear();
    weather.coordinates = {};
    ShowAgain();
}

decl::Widget SettingsWeatherGroup::Description() {
    *previous_ = shown_ = kestrelSettings().Weather;
    // A check that finds a place after the page has gone still stores it (in the record and in
    // the copy it keeps) and resets the forecast, but shows nothing.
    check_ = WeatherPlaceCheck::New(
        {services_.weather.Places(), services_.sleep, services_.spawn, services_.area.gui,
         services_.area.asker, services_.area.speech},
        {&kestrelSettings().Weather, previous_.get(),
         [group = weak_from_this(), previous = previous_, &weather = services_.weather] {
             // The old forecast is dropped first, whether or not the group still exists. The group
             // is held weakly because it owns the check, which holds this callback: a strong
             // pointer would close a circle and keep both alive.
             weather.Forget();
             if (auto shown = group.lock()) shown->ShowAgain();
         }});
    // The handlers below lock this on each call, so an edit or click that comes after the group is
    // gone does nothing.
    auto self = weak_from_this();
    return SettingsGroup(
        {.title = "Weather Forecast",
         .maxSize = {800, 0},
         .minSize = {200, 0},
         .binder = SectionBinder(
             &kestrelSettings().Weather,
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
         }});
}

}  // namespace kestrel
