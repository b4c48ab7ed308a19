#pragma once
// The program's weather as the other areas reach it: the dialog of About ▸ "Weather", the place
// lookup of the Settings tab and the reset of the forecast when the place changes. The weather
// area implements it over its service client and its one cached forecast; tests record the calls.

#include <memory>

#include "kestrel/shell/core/WeatherPlaceCheck.h"

namespace kestrel {

class WeatherService {
  public:
    virtual ~WeatherService() = default;
    // Shows the forecast of the settings' place (About ▸ "Weather"). GUI thread.
    virtual void RunDialog() = 0;
    // The service's lookups of a place; the result may be used on any task.
    virtual std::shared_ptr<PlaceLookup> Places() const = 0;
    // A new place: the next dialog fetches its forecast. GUI thread.
    virtual void Forget() = 0;
};

}  // namespace kestrel
