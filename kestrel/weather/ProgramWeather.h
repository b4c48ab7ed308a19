#pragma once
// The program's weather: the installation's service client, the one cached forecast, the place
// lookup the Settings tab uses and the dialog of About ▸ "Weather". The program makes it once on
// the GUI thread, which the forecast belongs to; only the lookups run on the Settings tab's tasks.

#include <functional>
#include <memory>

#include "kestrel/shell/core/WeatherService.h"
#include "kestrel/weather/WeatherDialog.h"
#include "weather/Client.h"
#include "weather/ForecastCache.h"

namespace kestrel {

class ProgramWeather final : public WeatherService {
  public:
    // The context's tasks run the alerts' speech and open the websites.
    explicit ProgramWeather(const AreaContext& context);
    ProgramWeather(const ProgramWeather&) = delete;
    ProgramWeather& operator=(const ProgramWeather&) = delete;

    void RunDialog() override;
    std::shared_ptr<PlaceLookup> Places() const override;
    void Forget() override { cache_.Forget(); }

  private:
    const AreaContext& context_;
    std::shared_ptr<weather::Client> client_;
    weather::ForecastCache cache_;
    WeatherDialogServices services_;
};

}  // namespace kestrel
