// The HTTP client over WinHTTP, in synchronous mode: one session per client, whose idle
// connections are shared by every exchange. Redirects are followed here rather than by WinHTTP,
// so that their number and their schemes are checked.

#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <string>

#include "data/HTTP.h"
#include "data/SystemError.h"
#include "data/Utf.h"

namespace data {
namespace winhttp {

// Owns one WinHTTP handle. Outside the anonymous namespace: the client's session holds one.
class InternetHandle {
  public:
    explicit InternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
    ~InternetHandle() {
        if (handle_) WinHttpCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    InternetHandle& operator=(InternetHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    HINTERNET Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

  private:
    HINTERNET handle_;
};

}  // namespace winhttp

namespace {

using Clock = std::chrono::steady_clock;
using winhttp::InternetHandle;

Error WinHttpError(std::string_view what, DWORD code = GetLastError()) {
    std::string text;
    switch (code) {
        case ERROR_WINHTTP_TIMEOUT:
        case WSAETIMEDOUT:
            text = "the operation timed out";
            break;
        case ERROR_WINHTTP_CANNOT_CONNECT:
            text = "connection refused or unreachable";
            break;
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            text = "the host name could not be resolved";
            break;
        case ERROR_WINHTTP_INVALID_URL:
            text = "the URL is invalid";
            break;
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
            text = "the URL's scheme is not http or https";
            break;
        case ERROR_WINHTTP_CONNECTION_ERROR:
            text = "the connection was reset";
            break;
        case ERROR_WINHTTP_SECURE_FAILURE:
            text = "the server's certificate was refused";
            break;
        default:
            text = "WinHTTP error " + std::to_string(code);
            break;
    }
    const long systemCode = static_cast<long>(code);
    return SystemError(SystemFailure{std::string(what), "", systemCode, std::move(text)},
                       SystemErrorKind(systemCode) == ErrorKind::Timeout ? ErrorKind::Timeout
                                                                         : ErrorKind::Failure);
}

int TimeoutMs(Duration d) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    return static_cast<int>(std::clamp<long long>(ms, 1, 0x7fffffff));
}

struct Target {
    bool secure = false;
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;  // path and query
};

Result<Target> CrackURL(std::string_view url) {
    const std::wstring wide = Wide(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength =
        parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) {
        return Fail(WinHttpError("parse " + MaskedURL(url)));
    }
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
        return Fail(WinHttpError("parse URL", ERROR_WINHTTP_UNRECOGNIZED_SCHEME));
    }
    if (parts.dwHostNameLength == 0)
        return Fail(WinHttpError("parse URL", ERROR_WINHTTP_INVALID_URL));
    Target target;
    target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    target.port = parts.nPort;
    target.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    // A fragment is never sent.
    if (const auto hash = target.path.find(L'#'); hash != std::wstring::npos)
        target.path.resize(hash);
    if (target.path.empty()) target.path = L"/";
    return target;
}

std::wstring HeaderText(HINTERNET request, DWORD which) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return {};
    }
    text.resize(size / sizeof(wchar_t));
    return text;
}

// Whether a Content-Length value announces more than `maxBody` bytes.
bool BodyTooLong(std::string_view length, std::size_t maxBody) {
    std::size_t value = 0;
    const auto [end, fault] = std::from_chars(length.data(), length.data() + length.size(), value);
    if (fault == std::errc::result_out_of_range) return true;
    return fault == std::errc() && end == length.data() + length.size() && value > maxBody;
}

Error TooLongError(std::size_t maxBody) {
    return Error("the answer is longer than " + std::to_string(maxBody) + " bytes");
}

// What the status callback of one request learns: whether the address its connection reached
// was refused.
struct ConnectionWatch {
    const std::function<bool(std::string_view)>* allowed = nullptr;
    std::string refused;  // the numeric address refused; empty while none was
};

// WinHTTP tells the address a request's new connection reached before the request goes out.
void CALLBACK WatchConnection(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
    if (status != WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER || !context || !info) return;
    auto* watch = reinterpret_cast<ConnectionWatch*>(context);
    try {
        std::string address = Utf8(static_cast<const wchar_t*>(info));
        if (address.size() > 2 && address.front() == '[' && address.back() == ']')
            address = address.substr(1, address.size() - 2);
        if (!(*watch->allowed)(address)) watch->refused = address.empty() ? "?" : address;
    } catch (...) {
        watch->refused = "?";
    }
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

struct HTTPClient::Session {
    winhttp::InternetHandle handle;
};

HTTPClient::HTTPClient(Duration timeout)
    : timeout_(timeout), session_(std::make_unique<Session>()) {
    // No agent at the session: the program's "User-Agent" header goes with each request.
    session_->handle = InternetHandle(WinHttpOpen(
        L"", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
}

HTTPClient::~HTTPClient() = default;

HTTPResult HTTPClient::Exchange(std::string_view method, std::string_view url,
                                std::string_view contentType, std::string_view body,
                                const HTTPLimits& limits) const {
    const std::size_t maxBody = limits.maxBody;
    HTTPResult result;
    if (!session_->handle) {
        result.Err = Fail(WinHttpError("open HTTP session"));
        return result;
    }
    const auto deadline = Clock::now() + limits.timeout.value_or(timeout_);
    const auto remaining = [&] { return TimeoutMs(deadline - Clock::now()); };
    std::string currentURL(url);
    std::string currentMethod(method);
    std::string_view currentBody = body;
    std::string_view currentType = contentType;
    const std::string agent = NetUserAgent();

    for (int redirects = 0;; ++redirects) {
        auto target = CrackURL(currentURL);
        if (!target) {
            result.Err = Fail(target.error());
            return result;
        }
        if (limits.hostAllowed && !limits.hostAllowed(Utf8(target->host))) {
            result.Err = Fail("refused host ", Utf8(target->host));
            return result;
        }
        // Outlives the request, whose callback writes it.
        ConnectionWatch watch{.allowed = &limits.hostAllowed};
        const InternetHandle connection(
            WinHttpConnect(session_->handle.Get(), target->host.c_str(), target->port, 0));
        if (!connection) {
            result.Err = Fail(WinHttpError("connect"));
            return result;
        }
        const std::wstring verb = Wide(currentMethod);
        const InternetHandle request(WinHttpOpenRequest(
            connection.Get(), verb.c_str(), target->path.c_str(), nullptr, WINHTTP_NO_REFERER,
            WINHTTP_DEFAULT_ACCEPT_TYPES, target->secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request) {
            result.Err = Fail(WinHttpError("open request"));
            return result;
        }
        if (limits.hostAllowed) {
            auto context = reinterpret_cast<DWORD_PTR>(&watch);
            WinHttpSetOption(request.Get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
            if (WinHttpSetStatusCallback(request.Get(), WatchConnection,
                                         WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER,
                                         0) == WINHTTP_INVALID_STATUS_CALLBACK) {
                result.Err = Fail(WinHttpError("watch connection"));
                return result;
            }
        }
        DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
        WinHttpSetOption(request.Get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects,
                         sizeof noRedirects);
        const int connectMs = std::min(TimeoutMs(kConnectTimeout), remaining());
        WinHttpSetTimeouts(request.Get(), connectMs, connectMs, remaining(), remaining());
        // The wait for the answer's headers has a time-out of its own.
        DWORD responseMs = static_cast<DWORD>(remaining());
        WinHttpSetOption(request.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseMs,
                         sizeof responseMs);

        std::wstring headers;
        if (!agent.empty()) headers += L"User-Agent: " + Wide(agent) + L"\r\n";
        if (!currentType.empty()) headers += L"Content-Type: " + Wide(currentType) + L"\r\n";
        if (!headers.empty()) {
            WinHttpAddRequestHeaders(request.Get(), headers.c_str(),
                                     static_cast<DWORD>(headers.size()),
                                     WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
        }
        const DWORD size = static_cast<DWORD>(currentBody.size());
        void* data = size ? const_cast<char*>(currentBody.data()) : WINHTTP_NO_REQUEST_DATA;
        const bool answered = WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                                 data, size, size, 0) &&
                              WinHttpReceiveResponse(request.Get(), nullptr);
        if (!watch.refused.empty()) {
            result.Err = Fail("refused address ", watch.refused);
            return result;
        }
        if (!answered) {
            result.Err = Fail(WinHttpError(currentMethod + " " + MaskedURL(currentURL)));
            return result;
        }
        DWORD status = 0;
        DWORD statusSize = sizeof status;
        WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize,
                            WINHTTP_NO_HEADER_INDEX);
        result.StatusCode = static_cast<int>(status);

        const std::wstring location = HeaderText(request.Get(), WINHTTP_QUERY_LOCATION);
        if (IsRedirect(result.StatusCode) && !location.empty()) {
            if (redirects == kMaxRedirects) {
                result.Err = Fail("stopped after 10 redirects");
                return result;
            }
            const std::string next = ResolveURL(currentURL, Utf8(location));
            if (target->secure && !next.starts_with("https:") && !next.starts_with("HTTPS:")) {
                result.Err = Fail("refused redirect from https to ", MaskedURL(next));
                return result;
            }
            // As browsers do: 303, and 301 or 302 after a POST, fetch the target with GET.
            if (result.StatusCode == 303 ||
                (currentMethod == "POST" &&
                 (result.StatusCode == 301 || result.StatusCode == 302))) {
                currentMethod = "GET";
                currentBody = {};
                currentType = {};
            }
            currentURL = next;
            continue;
        }

        // A body announced too long is not read at all.
        const std::wstring length = HeaderText(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH);
        if (!length.empty() && BodyTooLong(Utf8(length), maxBody)) {
            result.Err = Fail(TooLongError(maxBody));
            return result;
        }
        if (limits.headCheck) {
            HTTPAnswerHead head;
            head.statusCode = result.StatusCode;
            head.contentType = Utf8(HeaderText(request.Get(), WINHTTP_QUERY_CONTENT_TYPE));
            std::uint64_t announced = 0;
            const std::string lengthText = Utf8(length);
            const auto [end, fault] = std::from_chars(
                lengthText.data(), lengthText.data() + lengthText.size(), announced);
            if (!lengthText.empty() && fault == std::errc() &&
                end == lengthText.data() + lengthText.size()) {
                head.contentLength = announced;
            }
            if (Status checked = limits.headCheck(head); !checked) {
                result.Err = Fail(checked.error());
                return result;
            }
        }
        // Only what has arrived is read each time, so a stall keeps the bytes before it. With a
        // sink each read goes to it from a buffer of its own.
        std::string chunk;
        std::string& into = limits.bodySink ? chunk : result.Body;
        std::size_t received = 0;
        for (;;) {
            if (Clock::now() >= deadline) {
                result.Err = Fail(WinHttpError("read body", ERROR_WINHTTP_TIMEOUT));
                return result;
            }
            DWORD receiveMs = static_cast<DWORD>(remaining());
            WinHttpSetOption(request.Get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, &receiveMs,
                             sizeof receiveMs);
            DWORD available = 0;
            if (!WinHttpQueryDataAvailable(request.Get(), &available)) {
                result.Err = Fail(WinHttpError("read body"));
                return result;
            }
            if (available == 0) break;
            if (limits.bodySink) chunk.clear();
            const std::size_t at = into.size();
            // One byte past the limit tells that the body is too long.
            if (maxBody - received < available)
                available = static_cast<DWORD>(maxBody - received + 1);
            into.resize(at + available);
            DWORD read = 0;
            if (!WinHttpReadData(request.Get(), into.data() + at, available, &read)) {
                into.resize(at);
                result.Err = Fail(WinHttpError("read body"));
                return result;
            }
            into.resize(at + read);
            received += read;
            const bool tooLong = received > maxBody;
            if (tooLong) into.resize(into.size() - (received - maxBody));
            if (limits.bodySink && !chunk.empty()) {
                if (Status taken = limits.bodySink(chunk); !taken) {
                    result.Err = Fail(Error("keep body", taken.error()));
                    return result;
                }
            }
            if (tooLong) {
                result.Err = Fail(TooLongError(maxBody));
                return result;
            }
            if (read == 0) break;
        }
        if (result.StatusCode >= 400) {
            const std::wstring reason = HeaderText(request.Get(), WINHTTP_QUERY_STATUS_TEXT);
            std::string text = "HTTP status " + std::to_string(result.StatusCode);
            if (!reason.empty()) text += " " + Utf8(reason);
            result.Err = Fail(Error(text, ErrorKind::Failure, result.StatusCode));
        }
        return result;
    }
}

}  // namespace data
