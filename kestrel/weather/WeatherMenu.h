#pragma once
// The weather's entry of the main window's About menu. GUI thread.

#include "gui/core/menu.h"

namespace kestrel {

class WeatherService;

// Appends "Weather", which shows the forecast of the settings' place; the weather outlives the
// menu.
void AddWeatherEntry(gui::Menu& about, WeatherService& weather);

}  // namespace kestrel
