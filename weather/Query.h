#pragma once
// The query texts of the weather service's requests. Numbers are written the same way whatever
// the locale ("%f" style: six decimals and a point), and every text a user typed is query-escaped,
// so a place can never add a query key of its own.

#include <cstdint>
#include <string>
#include <string_view>

#include "weather/Records.h"

namespace weather {

// What every request sends besides the place: the service key, the unit system and the language
// of the condition texts.
struct QueryOptions {
    std::string key;
    std::string unit = "metric";
    std::string lang = "EN";
};

// The number with exactly six decimals and a point: 50.85 gives "50.850000".
std::string SixDecimals(double value);

// "appid=..&q=<place>&units=..&lang=..": a place as "<name>,<country code>".
std::string NameQuery(const QueryOptions& options, std::string_view location);
// "appid=..&lat=..&lon=..&units=..&lang=..", latitude first.
std::string CoordinatesQuery(const QueryOptions& options, const Coordinates& position);
// "appid=..&id=<city number>&units=..&lang=..".
std::string IDQuery(const QueryOptions& options, std::int64_t cityID);
// "appid=..&zip=<postal code>,<country code>&units=..&lang=..".
std::string ZipcodeQuery(const QueryOptions& options, std::string_view zipcode,
                         std::string_view countryCode);

}  // namespace weather
