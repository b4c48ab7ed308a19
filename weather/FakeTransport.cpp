/*
 * Stands in for the network in tests: prepared replies are kept by path, and Get notes each
 * address before it looks up the answer. One lock guards the replies and the requests, so queries
 * may come from several threads.
 */
#include "weather/FakeTransport.h"

#include <utility>

namespace weather {

void FakeTransport::Answer(std::string path, int status, std::string body) {
    // From status 400 on, the reply has an error as well as its body, the combination in which the
    // client looks for a refusal.
    data::HTTPResult reply{status, std::move(body), {}};
    if (status >= 400)
        reply.Err = data::Fail(
            data::Error("HTTP status " + std::to_string(status), data::ErrorKind::Failure, status));
    std::lock_guard hold(lock_);
    replies_.insert_or_assign(std::move(path), std::move(reply));
}

void FakeTransport::Unreachable(std::string path) {
    std::lock_guard hold(lock_);
    // Status 0 and an empty body, for an exchange that got no answer at all.
    replies_.insert_or_assign(std::move(path),
                              data::HTTPResult{0, {}, data::Fail("connect: host unreachable")});
}

data::HTTPResult FakeTransport::Get(std::string_view url) {
    std::string_view path = url.substr(0, url.find('?'));
    if (const std::size_t scheme = path.find("://"); scheme != std::string_view::npos) {
        path.remove_prefix(scheme + 3);
        path.remove_prefix(std::min(path.size(), path.find('/')));
    }
    std::lock_guard hold(lock_);
    requests_.emplace_back(url);
    const auto reply = replies_.find(path);
    // A path without a prepared answer gets a 404 whose body is not JSON, so the client leaves its
    // record alone.
    if (reply == replies_.end()) return {404, "Not found", data::Fail("HTTP status 404")};
    return reply->second;
}

std::vector<std::string> FakeTransport::Requests() const {
    std::lock_guard hold(lock_);
    return requests_;
}

ServiceSettings TestServiceSettings() {
    return {"https://weather.test", "0123456789abcdef0123456789abcdef"};
}

}  // namespace weather
