/*
 * Turns a question about the weather into one HTTP GET and fills the caller's record from the JSON
 * that comes back. The settings file is parsed into an address and a key, which the constructor
 * takes over. The public queries build their parameter string and go through Query, which has
 * Fetch make the exchange and then decodes the body. Fetch asks Configured first, so incomplete
 * settings stop a query before the transport is touched.
 */
#include "weather/Client.h"

#include <utility>

#include "data/FileSystem.h"
#include "data/Json.h"
#include "data/Path.h"
#include "weather/Decode.h"

namespace weather {

namespace {

constexpr std::uint64_t kMaxSettingsFile = 4096;

// Text made of blanks alone gives an empty view. The result points into the argument, so it must
// not outlive the text it was cut from.
std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
}

bool IsWebAddress(std::string_view address) {
    return address.starts_with("https://") || address.starts_with("http://");
}

// The two overloads let the Query template choose its decoder by the type of the record it was
// given.
data::Status Decode(std::string_view body, CurrentData& record) {
    return DecodeCurrent(body, record);
}
data::Status Decode(std::string_view body, Data& record) {
    return DecodeForecast(body, record);
}

}  // namespace

data::HTTPResult NetTransport::Get(std::string_view url) {
    return data::HTTP_get(url);
}

ServiceSettings ParseServiceSettings(std::string_view text) {
    ServiceSettings settings;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline: end is then npos, the line above took the whole rest,
        // and the empty view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = TrimBlanks(line.substr(0, equals));
        const std::string_view value = TrimBlanks(line.substr(equals + 1));
        if (name == "address") {
            settings.address = std::string(value);
            while (settings.address.ends_with('/'))
                settings.address.pop_back();
        } else if (name == "key") {
            settings.key = std::string(value);
        }
    }
    return settings;
}

ServiceSettings ReadServiceSettings(const std::string& folder) {
    const std::string file = data::JoinPath(folder, kServiceSettingsFile);
    auto text = data::ReadWholeFile(file, kMaxSettingsFile);
    ServiceSettings settings = text ? ParseServiceSettings(*text) : ServiceSettings{};
    // Set even when the read failed, so that Configured can name the file the user has to fill.
    settings.file = file;
    return settings;
}

bool IsServiceKey(std::string_view key) {
    if (key.size() != 32) return false;
    for (const char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

Client::Client(ServiceSettings settings, std::shared_ptr<Transport> transport)
    : settings_(std::move(settings)), transport_(std::move(transport)) {
    // Read from the member, because the parameter has already been moved from.
    options_.key = settings_.key;
}

data::Status Client::Configured() const {
    // The key is judged first, so with both settings bad the error names the key alone.
    const std::string_view missing = !IsServiceKey(settings_.key)       ? "key"
                                     : !IsWebAddress(settings_.address) ? "address"
                                                                        : "";
    if (missing.empty()) return {};
    const std::string file =
        settings_.file.empty() ? std::string(kServiceSettingsFile) : settings_.file;
    return data::Fail("weather service ", missing, " not configured (in \"", file, "\")");
}

data::Result<Client::Reply> Client::Fetch(std::string_view path, const std::string& query) const {
    if (data::Status configured = Configured(); !configured) return data::Fail(configured.error());
    std::string url = settings_.address;
    url += path;
    url += '?';
    url += query;
    data::HTTPResult result = transport_->Get(url);
    if (!result.Err) {
        // A refusal with an error status still carries the service's message as JSON; any
        // other failure (no answer, a cut-off body, an error page) leaves the record alone.
        if (result.StatusCode < 400 || !data::CheckJson(result.Body, true))
            return data::Fail(result.Err.error());
    }
    // For a 401 with a JSON body, Err travels on as the refusal beside the text still to be
    // decoded; after a success it holds no error.
    return Reply{std::move(result.Body), std::move(result.Err)};
}

// Decoding comes before the refusal is returned, so that the record receives the service's
// message. A decoding error takes precedence over the HTTP status error.
template <class Record>
data::Status Client::Query(std::string_view path, const std::string& query, Record& record) const {
    auto reply = Fetch(path, query);
    if (!reply) return data::Fail(reply.error());
    data::Status decoded = Decode(reply->body, record);
    if (!decoded) return decoded;
    return reply->refusal;
}

data::Status Client::ByName(std::string_view location, CurrentData& record) const {
    return Query(kCurrentPath, NameQuery(options_, location), record);
}

data::Status Client::ByCoordinates(const Coordinates& position, CurrentData& record) const {
    return Query(kCurrentPath, CoordinatesQuery(options_, position), record);
}

data::Status Client::ByID(std::int64_t cityID, CurrentData& record) const {
    return Query(kCurrentPath, IDQuery(options_, cityID), record);
}

data::Status Client::ByZipcode(std::string_view zipcode, std::string_view countryCode,
                               CurrentData& record) const {
    return Query(kCurrentPath, ZipcodeQuery(options_, zipcode, countryCode), record);
}

data::Status Client::ByCoordinates(const Coordinates& position, Data& record) const {
    return Query(kForecastPath, CoordinatesQuery(options_, position), record);
}

}  // namespace weather
