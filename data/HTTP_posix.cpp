// Builds without the Windows HTTP stack have no transport: every exchange fails at once.

#include "data/HTTP.h"

namespace data {

struct HTTPClient::Session {};

HTTPClient::HTTPClient(Duration timeout) : timeout_(timeout) {}
HTTPClient::~HTTPClient() = default;

HTTPResult HTTPClient::Exchange(std::string_view, std::string_view, std::string_view,
                                std::string_view, const HTTPLimits&) const {
    return {0, {}, Fail("HTTP is not available in this build")};
}

}  // namespace data
