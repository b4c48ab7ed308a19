#include "kestrel/weather/ProgramWeather.h"

#include <windows.h>

#include <knownfolders.h>

#include <utility>

#include "data/Time.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/weather/core/WeatherPlaces.h"

namespace kestrel {

ProgramWeather::ProgramWeather(std::function<void(std::function<void()>)> spawn)
    : client_(InstalledWeatherClient()), cache_(client_, [] { return data::Now(); }) {
    const std::string downloads = SystemFolder(FOLDERID_Downloads);
    services_ = {.cache = &cache_,
                 .spawn = std::move(spawn),
                 .openWebsite = [](std::string_view address) { (void)OpenWebsite(address); },
                 .chartFolder = WeatherChartFolder(downloads),
                 .chartFont = InstalledChartFontPath()};
    if (data::Status configured = client_->Configured(); !configured)
        services_.unavailable = configured.error().Text();
}

std::shared_ptr<PlaceLookup> ProgramWeather::Places() const {
    return std::make_shared<WeatherPlaces>(client_);
}

void ProgramWeather::RunDialog() {
    // A failure has been logged; the menu has nothing to add.
    (void)RunWeatherDialog(services_);
}

}  // namespace kestrel
