/*
 * Ties an About menu entry to the weather service's dialog.
 */
#include "kestrel/weather/WeatherMenu.h"

#include "kestrel/common/DialogKit.h"
#include "kestrel/shell/core/WeatherService.h"

namespace kestrel {

void AddWeatherEntry(gui::Menu& about, WeatherService& weather) {
    // The handler holds `weather` by reference, never a copy.
    AddMenuItem(
        about, "Weather", [&weather] { weather.RunDialog(); }, "weather");
}

}  // namespace kestrel
