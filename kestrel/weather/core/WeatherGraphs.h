#pragma once
// The weather dialog's nine charts of the cached forecast: precipitation, temperature, wind and
// sky per day and per hour, and precipitation per minute, each an 800 by 300 PNG file written into
// the folder "Kestrel" of the user's Downloads folder. The charts of one period are written one
// after the other; the first that fails is logged with its path and ends that period, whose page
// then stays empty.

#include <string>
#include <string_view>
#include <vector>

#include "kestrel/weather/core/ChartFont.h"
#include "kestrel/weather/core/ChartRequest.h"
#include "weather/Records.h"

namespace kestrel {

inline constexpr int kWeatherGraphWidth = 800;
inline constexpr int kWeatherGraphHeight = 300;

struct WeatherChart {
    std::string fileName;  // "PrecipitationPerDayGraph.png"
    ChartRequest request;
};

// The charts of a period in the order precipitation, temperature, wind, sky. `temperatureUnit`
// names the temperature axis and begins the temperature series' names.
std::vector<WeatherChart> PerDayCharts(const weather::Data& forecast,
                                       std::string_view temperatureUnit);
std::vector<WeatherChart> PerHourCharts(const weather::Data& forecast,
                                        std::string_view temperatureUnit);
std::vector<WeatherChart> PerMinuteCharts(const weather::Data& forecast);

// The folder of the charts: "Kestrel" in the Downloads folder, or "Kestrel" relative to the
// current folder when the Downloads folder is unknown (empty).
std::string WeatherChartFolder(const std::string& downloads);
// The path of a chart's file in that folder.
std::string WeatherChartPath(const std::string& folder, std::string_view fileName);

// Renders and writes the charts in order and gives the paths written; after a failure, which is
// logged as the path and the error's text, the rest are not made and the result is empty (the
// files written before stay). The folder is not made here.
std::vector<std::string> WriteWeatherCharts(const std::vector<WeatherChart>& charts,
                                            const std::string& folder, const ChartFont& font);

}  // namespace kestrel
