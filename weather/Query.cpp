/*
 * Builds the query part of a request: each place form writes its own key and value, and Query sets
 * them between the service key and the unit and language.
 */
#include "weather/Query.h"

#include "data/Format.h"
#include "data/HTTP.h"

namespace weather {

namespace {

// `place` goes in as it stands, so the caller must escape the texts in it first; escaping it here
// would also turn its own '=' and '&' into text.
std::string Query(const QueryOptions& options, std::string_view place) {
    std::string query = "appid=" + data::QueryEscape(options.key);
    query += '&';
    query += place;
    query += "&units=" + data::QueryEscape(options.unit);
    query += "&lang=" + data::QueryEscape(options.lang);
    return query;
}

}  // namespace

std::string SixDecimals(double value) {
    return data::FloatAsString(value, 6);
}

std::string NameQuery(const QueryOptions& options, std::string_view location) {
    return Query(options, "q=" + data::QueryEscape(location));
}

std::string CoordinatesQuery(const QueryOptions& options, const Coordinates& position) {
    return Query(options, "lat=" + SixDecimals(position.Latitude) +
                              "&lon=" + SixDecimals(position.Longitude));
}

std::string IDQuery(const QueryOptions& options, std::int64_t cityID) {
    return Query(options, "id=" + std::to_string(cityID));
}

std::string ZipcodeQuery(const QueryOptions& options, std::string_view zipcode,
                         std::string_view countryCode) {
    // The comma between the two parts is written bare, while one typed inside either part is
    // escaped.
    return Query(options,
                 "zip=" + data::QueryEscape(zipcode) + "," + data::QueryEscape(countryCode));
}

}  // namespace weather
