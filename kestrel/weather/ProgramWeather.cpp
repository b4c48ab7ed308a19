/*
 * Builds the client, the cache over it and the dialog's services once, then shares them out: the
 * dialog reads the cache, while place lookups go to the client directly.
 */
#include "kestrel/weather/ProgramWeather.h"

#include <windows.h>

#include <knownfolders.h>

#include <utility>

#include "data/Time.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/weather/core/WeatherPlaces.h"

namespace kestrel {

// The cache takes client_, so client_ must stay declared before it. services_ points into this
// object, and context_ is a reference that must outlive it.
ProgramWeather::ProgramWeather(const AreaContext& context)
    : context_(context),
      client_(InstalledWeatherClient()),
      cache_(client_, [clock = context.clock] { return clock(); }) {
    const std::string downloads = SystemFolder(FOLDERID_Downloads);
    services_ = {.cache = &cache_,
                 .spawn = context.tasks,
                 .openWebsite = [](std::string_view address) { (void)OpenWebsite(address); },
                 .chartFolder = WeatherChartFolder(downloads),
                 .chartFont = InstalledChartFontPath()};
    // Construction goes on without a configured client; the dialog adds this text to its note when
    // no place is set.
    if (data::Status configured = client_->Configured(); !configured)
        services_.unavailable = configured.error().Text();
}

std::shared_ptr<PlaceLookup> ProgramWeather::Places() const {
    return std::make_shared<WeatherPlaces>(client_);
}

void ProgramWeather::RunDialog() {
    // A failure has been logged; the menu has nothing to add.
    (void)RunWeatherDialog(context_, services_);
}

}  // namespace kestrel
