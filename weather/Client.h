#pragma once
// The weather service client: the current weather of a place (by name, position, city number or
// postal code) and the forecast at a position. Every query returns an error value; the record it
// fills holds what the reply gave.
//
// The service's address and key are settings of the installation, read from a small file beside
// the executable; nothing is compiled in. A key that is not 32 lower-case hexadecimal digits sends
// nothing. The key travels only in the request's query, whose values the HTTP log masks, and no
// error text of the client holds it.
//
// The client holds no changing state: its queries may run on any thread at once.

#include <memory>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "data/HTTP.h"
#include "weather/Query.h"
#include "weather/Records.h"

namespace weather {

// How a request reaches the service: the program's HTTP client, or a stand-in in tests.
class Transport {
  public:
    virtual ~Transport() = default;
    // A GET whose body comes back whatever the status (see data::HTTPResult).
    virtual data::HTTPResult Get(std::string_view url) = 0;
};

// The program's HTTP client (data::HTTP_get), which logs each exchange with its query masked.
class NetTransport : public Transport {
  public:
    data::HTTPResult Get(std::string_view url) override;
};

// The installation's settings of the service.
struct ServiceSettings {
    std::string address;  // scheme and host: "https://weather.example"
    std::string key;      // 32 lower-case hexadecimal digits
    std::string file;     // where they were read from, named when they are missing
};

// The file beside the executable that holds them, lines "address=..." and "key=...".
inline constexpr std::string_view kServiceSettingsFile = "WeatherService.ini";
// Reads the settings file of a folder; a missing or unreadable file gives empty settings, which
// then refuse every request.
ServiceSettings ReadServiceSettings(const std::string& folder);
ServiceSettings ParseServiceSettings(std::string_view text);
bool IsServiceKey(std::string_view key);

class Client {
  public:
    static constexpr std::string_view kCurrentPath = "/data/2.5/weather";
    static constexpr std::string_view kForecastPath = "/data/2.5/onecall";

    Client(ServiceSettings settings, std::shared_ptr<Transport> transport);

    // Whether requests can be made: a well-formed key and a web address, else what is missing and
    // in which file it belongs.
    data::Status Configured() const;

    data::Status ByName(std::string_view location, CurrentData& record) const;
    data::Status ByCoordinates(const Coordinates& position, CurrentData& record) const;
    data::Status ByID(std::int64_t cityID, CurrentData& record) const;
    data::Status ByZipcode(std::string_view zipcode, std::string_view countryCode,
                           CurrentData& record) const;
    // The forecast: also computes the sun and moon tops and sorts the alerts (Decode.h).
    data::Status ByCoordinates(const Coordinates& position, Data& record) const;

  private:
    // The reply's body, or the error that leaves the record untouched; an error status beside a
    // JSON body comes back as `refusal`, to be returned once the body has been read.
    struct Reply {
        std::string body;
        data::Status refusal;
    };
    data::Result<Reply> Fetch(std::string_view path, const std::string& query) const;
    template <class Record>
    data::Status Query(std::string_view path, const std::string& query, Record& record) const;

    ServiceSettings settings_;
    QueryOptions options_;
    std::shared_ptr<Transport> transport_;
};

}  // namespace weather
