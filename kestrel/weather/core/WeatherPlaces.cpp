#include "kestrel/weather/core/WeatherPlaces.h"

#include <utility>

namespace kestrel {

namespace {

// A position found counts even beside an error; without one, the error (or "not found") does.
data::Result<PlacePosition> Found(const data::Status& status, const weather::CurrentData& place) {
    if (place.GeoPos.Longitude != 0 || place.GeoPos.Latitude != 0)
        return PlacePosition{place.GeoPos.Longitude, place.GeoPos.Latitude};
    if (!status) return data::Fail(status.error());
    return data::Fail(data::Error("place not found", data::ErrorKind::NotFound));
}

}  // namespace

WeatherPlaces::WeatherPlaces(std::shared_ptr<const weather::Client> client)
    : client_(std::move(client)) {}

data::Result<PlacePosition> WeatherPlaces::ByName(std::string_view placeAndCountry) {
    weather::CurrentData place;
    const data::Status status = client_->ByName(placeAndCountry, place);
    return Found(status, place);
}

data::Result<PlacePosition> WeatherPlaces::ByZipcode(std::string_view zipcode,
                                                     std::string_view countryCode) {
    weather::CurrentData place;
    const data::Status status = client_->ByZipcode(zipcode, countryCode, place);
    return Found(status, place);
}

}  // namespace kestrel
