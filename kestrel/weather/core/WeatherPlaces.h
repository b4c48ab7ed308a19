#pragma once
// The Settings tab's place lookup over the weather client: a typed place becomes the position of
// the place the service matched. The service sends its result code as a number, which the client
// reports as a reading error; the position read beside it still counts.

#include <memory>
#include <string>
#include <string_view>

#include "kestrel/shell/core/WeatherPlaceCheck.h"
#include "weather/Client.h"

namespace kestrel {

class WeatherPlaces : public PlaceLookup {
  public:
    explicit WeatherPlaces(std::shared_ptr<const weather::Client> client);

    data::Result<PlacePosition> ByName(std::string_view placeAndCountry) override;
    data::Result<PlacePosition> ByZipcode(std::string_view zipcode,
                                          std::string_view countryCode) override;
    data::Status Ready() const override;

  private:
    std::shared_ptr<const weather::Client> client_;
};

// The client of this installation: the service's address and key from the settings file beside
// the executable, requests through the program's HTTP client.
std::shared_ptr<weather::Client> InstalledWeatherClient();

// The charts' font of this installation (ChartFontPath over the system's fonts folder and the
// resource folder).
std::string InstalledChartFontPath();

}  // namespace kestrel
