#pragma once
// The program's HTTP client. Every outgoing web request goes through HTTP_get or HTTP_post, which
// use the shared client (NetClient) and write one log line per exchange, with the values of the
// URL's query masked. The whole body comes back whatever the status; a 4xx or 5xx status is
// reported as an error beside it.
//
// The client connects within 5 seconds, ends a whole exchange (request to last byte) after its
// time-out (35 seconds unless made otherwise), uses no proxy, verifies server certificates against
// the system's roots, and follows at most 10 redirects in a row, never from https to http.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "data/Time.h"

namespace data {

struct [[nodiscard]] HTTPResult {
    int StatusCode = 0;  // 0 when no answer arrived
    std::string Body;    // the bytes received, also with an error status or a read error
    // Fails when no answer arrived, the body couldn't be read in full (ErrorKind::Timeout when the
    // time ran out), or the status is 400 or more (the error's Code() is the status).
    Status Err;
};

// The head of the final answer (after redirects), before its body is read.
struct HTTPAnswerHead {
    int statusCode = 0;
    std::string contentType;                     // as sent; empty when none
    std::optional<std::uint64_t> contentLength;  // none when not announced
};

// What an exchange with a peer named by outside input may do.
struct HTTPLimits {
    static constexpr std::size_t kNoBodyLimit = std::numeric_limits<std::size_t>::max();
    // An answer whose body would pass this many bytes is an error with at most that many kept,
    // so a peer cannot make the program hold more.
    std::size_t maxBody = kNoBodyLimit;
    // When set, the host of the URL and of every redirect, and the numeric address each
    // connection reached, must pass it; a refused one ends the exchange with an error, and no
    // answer from a refused address is read.
    std::function<bool(std::string_view host)> hostAllowed;
    // When set, the body goes to the sink chunk by chunk as it arrives and HTTPResult::Body stays
    // empty, so a large answer is never held whole; a failing sink ends the exchange with its
    // error.
    std::function<Status(std::string_view chunk)> bodySink;
    // When set, the final answer's head is shown to it before the body is read; a failing check
    // ends the exchange with its error and no body is read.
    std::function<Status(const HTTPAnswerHead& head)> headCheck;
    // When set, the time the whole exchange may take instead of the client's.
    std::optional<Duration> timeout;
};

class HTTPClient {
  public:
    static constexpr Duration kDefaultTimeout = std::chrono::seconds(35);
    static constexpr Duration kConnectTimeout = std::chrono::seconds(5);
    static constexpr int kMaxRedirects = 10;

    explicit HTTPClient(Duration timeout = kDefaultTimeout);
    ~HTTPClient();
    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    Duration Timeout() const { return timeout_; }
    // One exchange, redirects included, within the limits; nothing is logged. An empty
    // `contentType` and `body` with method "GET" makes a plain GET.
    HTTPResult Exchange(std::string_view method, std::string_view url, std::string_view contentType,
                        std::string_view body, const HTTPLimits& limits = {}) const;

  private:
    struct Session;
    Duration timeout_;
    std::unique_ptr<Session> session_;
};

// The shared client: read at the start of each exchange, replaced as a whole; an exchange keeps
// the client it started with.
std::shared_ptr<const HTTPClient> NetClient();
void SetNetClient(std::shared_ptr<const HTTPClient> client);

// The "User-Agent" header of every request; empty (no header of the program's own) until the
// program sets it at start-up, normally to ProgramUserAgent().
void SetNetUserAgent(std::string userAgent);
std::string NetUserAgent();
// "QVN-Kestrel/" and the program's version.
std::string ProgramUserAgent();

// GET within the limits: logs "GET <url> (bytes recv = n, ms msec) <error or <nil>>" once an
// answer arrived.
HTTPResult HTTP_get(std::string_view url, const HTTPLimits& limits = {});
// POST with the body and its "Content-Type": logs "POST <url> (bytes send/recv = n/m, ms msec)
// ...".
HTTPResult HTTP_post(std::string_view url, std::string_view contentType,
                     std::string_view requestData);

// The URL as logged: the password of its user part and the value of every query parameter
// replaced by "***", so keys and passwords never reach the log.
std::string MaskedURL(std::string_view url);
// A text as one URL query component: letters, digits and "-_.~" as they are, a blank as "+",
// every other byte as "%XX" (upper-case hex), so outside text can never add a key of its own.
std::string QueryEscape(std::string_view text);
// The target of a redirect: `location` read relative to `base`.
std::string ResolveURL(std::string_view base, std::string_view location);

}  // namespace data
