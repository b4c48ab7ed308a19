#pragma once
// The test HTTP server as the media tests reach it: its address, and how many requests it has
// seen for a path.

#include <cstdlib>
#include <string>
#include <string_view>

#include "data/HTTP.h"

namespace kestrel::media::server_test {

// The server's address; empty when the tests run without it or without an HTTP transport (the
// native build has none).
inline std::string TestServerBase() {
#ifdef _WIN32
    const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
    if (port && *port) return std::string("http://127.0.0.1:") + port;
#endif
    return {};
}

// How many requests the server has seen for a path; -1 when it could not say.
inline int ServerRequests(const std::string& base, std::string_view path) {
    const data::HTTPResult reply = data::HTTP_get(base + "/requests" + std::string(path));
    return reply.Err ? std::atoi(reply.Body.c_str()) : -1;
}

}  // namespace kestrel::media::server_test
