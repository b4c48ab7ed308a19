#include "data/HTTP.h"

#include <mutex>

#include "data/Log.h"

namespace data {
namespace {

std::mutex netMutex;  // guards the shared client and the user agent

std::shared_ptr<const HTTPClient>& SharedClient() {
    static std::shared_ptr<const HTTPClient> client;
    return client;
}

std::string& UserAgent() {
    static std::string agent;
    return agent;
}

// The length of the scheme and its ':' when the text begins with one ("https:"), else 0.
std::size_t SchemeLength(std::string_view url) {
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == ':') return i > 0 ? i + 1 : 0;
        if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) {
            return 0;
        }
    }
    return 0;
}

long HttpMilliseconds(Duration d) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

std::string ErrorText(const HTTPResult& result) {
    return result.Err ? "<nil>" : result.Err.error().Text();
}

}  // namespace

std::shared_ptr<const HTTPClient> NetClient() {
    std::lock_guard lock(netMutex);
    auto& client = SharedClient();
    if (!client) client = std::make_shared<const HTTPClient>();
    return client;
}

void SetNetClient(std::shared_ptr<const HTTPClient> client) {
    std::lock_guard lock(netMutex);
    SharedClient() = std::move(client);
}

void SetNetUserAgent(std::string userAgent) {
    std::lock_guard lock(netMutex);
    UserAgent() = std::move(userAgent);
}

std::string NetUserAgent() {
    std::lock_guard lock(netMutex);
    return UserAgent();
}

std::string ProgramUserAgent() {
    return std::string("QVN-Kestrel/") + KESTREL_VERSION;
}

HTTPResult HTTP_get(std::string_view url, const HTTPLimits& limits) {
    const Time start = Now();
    const auto client = NetClient();
    HTTPResult result = client->Exchange("GET", url, "", "", limits);
    if (result.StatusCode != 0) {
        Logf("GET %s (bytes recv = %zu, %ldmsec) %s", MaskedURL(url).c_str(), result.Body.size(),
             HttpMilliseconds(Now().Sub(start)), ErrorText(result).c_str());
    }
    return result;
}

HTTPResult HTTP_post(std::string_view url, std::string_view contentType,
                     std::string_view requestData) {
    const Time start = Now();
    const auto client = NetClient();
    HTTPResult result = client->Exchange("POST", url, contentType, requestData);
    if (result.StatusCode != 0) {
        Logf("POST %s (bytes send/recv = %zu/%zu, %ldmsec) %s", MaskedURL(url).c_str(),
             requestData.size(), result.Body.size(), HttpMilliseconds(Now().Sub(start)),
             ErrorText(result).c_str());
    }
    return result;
}

std::string MaskedURL(std::string_view url) {
    std::string out;
    // The user part: "user:password@" keeps the user.
    const std::size_t scheme = SchemeLength(url);
    std::size_t at = 0;
    if (scheme > 0 && url.substr(scheme).starts_with("//")) {
        const std::size_t authority = scheme + 2;
        const std::size_t end = url.find_first_of("/?#", authority);
        const std::string_view host = url.substr(authority, end - authority);
        const std::size_t userEnd = host.rfind('@');
        out.append(url.substr(0, authority));
        if (userEnd != std::string_view::npos) {
            const std::string_view user = host.substr(0, userEnd);
            const std::size_t colon = user.find(':');
            out.append(user.substr(0, colon));
            if (colon != std::string_view::npos) out.append(":***");
            out.append(host.substr(userEnd));
        } else {
            out.append(host);
        }
        at = end == std::string_view::npos ? url.size() : end;
    }
    const std::size_t query = url.find('?', at);
    const std::size_t fragment = url.find('#', at);
    if (query == std::string_view::npos ||
        (fragment != std::string_view::npos && fragment < query)) {
        out.append(url.substr(at));
        return out;
    }
    out.append(url.substr(at, query + 1 - at));
    const std::size_t queryEnd = fragment == std::string_view::npos ? url.size() : fragment;
    bool inValue = false, masked = false;
    for (const char c : url.substr(query + 1, queryEnd - query - 1)) {
        if (c == '&' || c == ';') {
            inValue = false;
            out += c;
        } else if (inValue) {
            if (!masked) out += "***";
            masked = true;
        } else {
            out += c;
            if (c == '=') inValue = true, masked = false;
        }
    }
    out.append(url.substr(queryEnd));
    return out;
}

std::string ResolveURL(std::string_view base, std::string_view location) {
    if (SchemeLength(location) > 0) return std::string(location);
    const std::size_t scheme = SchemeLength(base);
    if (location.starts_with("//"))
        return std::string(base.substr(0, scheme)) + std::string(location);
    const std::size_t authority = scheme + 2;
    std::size_t pathStart = base.find_first_of("/?#", authority);
    if (pathStart == std::string_view::npos) pathStart = base.size();
    const std::string_view origin = base.substr(0, pathStart);
    if (location.starts_with("/")) return std::string(origin) + std::string(location);
    std::size_t pathEnd = base.find_first_of("?#", pathStart);
    if (pathEnd == std::string_view::npos) pathEnd = base.size();
    const std::string_view path = base.substr(pathStart, pathEnd - pathStart);
    if (location.empty()) return std::string(base.substr(0, pathEnd));
    if (location.starts_with("?"))
        return std::string(base.substr(0, pathEnd)) + std::string(location);
    const std::size_t slash = path.rfind('/');
    const std::string_view directory =
        slash == std::string_view::npos ? std::string_view("/") : path.substr(0, slash + 1);
    return std::string(origin) + std::string(directory) + std::string(location);
}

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

}  // namespace data
