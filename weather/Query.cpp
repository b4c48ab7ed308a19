#include "weather/Query.h"

#include "data/Format.h"

namespace weather {

namespace {

std::string Query(const QueryOptions& options, std::string_view place) {
    std::string query = "appid=" + QueryEscape(options.key);
    query += '&';
    query += place;
    query += "&units=" + QueryEscape(options.unit);
    query += "&lang=" + QueryEscape(options.lang);
    return query;
}

}  // namespace

std::string QueryEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string SixDecimals(double value) {
    return data::FloatAsString(value, 6);
}

std::string NameQuery(const QueryOptions& options, std::string_view location) {
    return Query(options, "q=" + QueryEscape(location));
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
    return Query(options, "zip=" + QueryEscape(zipcode) + "," + QueryEscape(countryCode));
}

}  // namespace weather
