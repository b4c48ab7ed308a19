#pragma once
// The program's one cached forecast, for the place of the settings. It is fetched again when it
// is older than 30 minutes; a failed fetch (no answer, an error page, a refusal) is logged as
// "GetWeather <error>", leaves the time of validity as it was, so the next call tries again, and
// leaves the record as the failure left it (a refusal keeps the service's message for the
// dialog).
//
// The cache belongs to the GUI thread and takes no lock: the dialog reads it there, and the
// settings screen forgets it there when the place changes.

#include <chrono>
#include <functional>
#include <memory>

#include "data/Time.h"
#include "weather/Client.h"
#include "weather/Records.h"

namespace weather {

class ForecastCache {
  public:
    static constexpr std::chrono::minutes kValidity{30};

    // The clock gives the current time (data::Now in the program, a fake in tests).
    ForecastCache(std::shared_ptr<const Client> client, std::function<data::Time()> clock);

    // The cached forecast of the position, fetched first when it is no longer fresh; always the
    // record, whatever the fetch gave.
    const Data& Get(const Coordinates& place);
    // Empties the record; the next Get fetches.
    void Forget();

    const Data& Record() const { return record_; }
    data::Time ValidUntil() const { return validUntil_; }

  private:
    std::shared_ptr<const Client> client_;
    std::function<data::Time()> clock_;
    Data record_;
    data::Time validUntil_;  // the zero time: never fresh
};

}  // namespace weather
