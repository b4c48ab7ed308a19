#pragma once
// One opening of the weather dialog, without windows: whether the settings name a place, the
// forecast the cache gives for it, what is said or shown when the dialog opens, the tabs with
// their icons, the eight websites, and the alert whose description the alert box shows.
//
// The editor reads the cache's record while the dialog is open and keeps no copy of it, except
// the alert texts that the speaking task takes away. GUI thread only, as the cache is.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/common/core/Settings.h"
#include "weather/ForecastCache.h"
#include "weather/Records.h"

namespace kestrel {

// A page of the dialog: its name, the title of its tab and the icon beside the title.
struct WeatherTab {
    std::string_view name, title, icon;
    bool operator==(const WeatherTab&) const = default;
};

// A website button: its text and the address it opens.
struct WeatherSite {
    std::string_view text;
    std::string address;
    bool operator==(const WeatherSite&) const = default;
};

// What the alert box shows before an alert is chosen.
inline constexpr std::string_view kNoAlertText = "( No weather alert )";

class WeatherDialogEditor {
  public:
    // The forecast of the settings' place through the cache; nothing, and no request, when the
    // settings name no place (then the caller shows kNoPlaceWarning).
    static std::optional<WeatherDialogEditor> Open(weather::ForecastCache& cache,
                                                   const WeatherSettings& settings);

    const weather::Data& Forecast() const { return *forecast_; }
    const WeatherSettings& Settings() const { return settings_; }

    // Said when the dialog opens: the summary (WeatherCells.h) when the service sent no message
    // (blanks count as none); nothing otherwise.
    std::optional<std::string> Summary() const;
    // Shown as a note instead: the service's message as it came.
    std::optional<std::string> Note() const;
    // What the speaking task says after each announcement sound, in start order.
    std::vector<std::string> Announcements() const;

    // The eight pages in order; the alerts' icon is "alert" when there are alerts, else "ok".
    std::vector<WeatherTab> Tabs() const;
    // The eight websites in order; "Weather" opens the forecast of the settings' position.
    std::vector<WeatherSite> Sites() const;

    // The alert box: kNoAlertText until an alert row becomes current, then that alert's
    // description, shown in red. A row outside the list changes nothing and gives false.
    bool ChooseAlert(int row);
    const std::string& AlertText() const { return alertText_; }
    bool AlertChosen() const { return alertChosen_; }
    // The row made current once the alert table has started: the first, when there are alerts.
    std::optional<int> FirstAlert() const;

  private:
    WeatherDialogEditor(const weather::Data& forecast, WeatherSettings settings);

    const weather::Data* forecast_;
    WeatherSettings settings_;
    std::string alertText_{kNoAlertText};
    bool alertChosen_ = false;
};

}  // namespace kestrel
