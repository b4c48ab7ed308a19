/*
 * Keeps one forecast record and refills it in place through the client once the clock has passed
 * its time of validity.
 */
#include "weather/ForecastCache.h"

#include <utility>

#include "data/Log.h"

namespace weather {

ForecastCache::ForecastCache(std::shared_ptr<const Client> client,
                             std::function<data::Time()> clock)
    : client_(std::move(client)), clock_(std::move(clock)) {}

const Data& ForecastCache::Get(const Coordinates& place) {
    const data::Time now = clock_();
    // A call at exactly the stored time still gets the cached record, whatever place it names.
    if (!(validUntil_ < now)) return record_;
    if (data::Status fetched = client_->ByCoordinates(place, record_); !fetched) {
        data::Log("GetWeather", fetched.error());
        return record_;
    }
    // Counted from the moment before the fetch, so a slow answer uses up part of the validity.
    validUntil_ = now.Add(kValidity);
    return record_;
}

void ForecastCache::Forget() {
    record_ = Data();
    validUntil_ = data::Time();
}

}  // namespace weather
