#pragma once
// The recorded replies the tests and benchmarks read: a forecast of 61 minutes, 48 hours, 8 days
// and 3 alerts (out of start order), and a current-weather reply.

#include <string>

namespace weather {

std::string RecordedForecast();
std::string RecordedCurrent();
// The folder that holds them.
std::string TestDataFolder();

}  // namespace weather
