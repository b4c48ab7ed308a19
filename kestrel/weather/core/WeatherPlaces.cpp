/*
 * Turns a typed place into a position by asking the weather client and then judging the record it
 * filled, not the status alone. Both lookups hand the client a fresh record and pass it on with
 * the status to one shared helper. The remaining functions put together the client and the font
 * path from the program's own folders.
 */
#include "kestrel/weather/core/WeatherPlaces.h"

#include <utility>

#include "data/Fonts.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/weather/core/ChartFont.h"

namespace kestrel {

namespace {

// A position found counts even beside an error; without one, the error (or "not found") does.
data::Result<PlacePosition> Found(const data::Status& status, const weather::CurrentData& place) {
    // Both coordinates at zero count as no position. One that differs is enough, so a place on the
    // equator or the prime meridian is still found.
    if (place.GeoPos.Longitude != 0 || place.GeoPos.Latitude != 0)
        return PlacePosition{place.GeoPos.Longitude, place.GeoPos.Latitude};
    if (!status) return data::Fail(status.error());
    return data::Fail(data::Error("place not found", data::ErrorKind::NotFound));
}

}  // namespace

WeatherPlaces::WeatherPlaces(std::shared_ptr<const weather::Client> client)
    : client_(std::move(client)) {}

data::Status WeatherPlaces::Ready() const {
    return client_->Configured();
}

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

std::shared_ptr<weather::Client> InstalledWeatherClient() {
    return std::make_shared<weather::Client>(weather::ReadServiceSettings(ProgramDir()),
                                             std::make_shared<weather::NetTransport>());
}

std::string InstalledChartFontPath() {
    return ChartFontPath(data::FontsFolder(), ResourceFile(""));
}

}  // namespace kestrel
