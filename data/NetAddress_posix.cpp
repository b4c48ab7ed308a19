/*
 * Resolves a host name with getaddrinfo and gives each IPv4 or IPv6 result as numeric text; a
 * failed lookup gives an empty list.
 */
#include "data/NetAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include "data/ScopeExit.h"

namespace data {

std::vector<std::string> HostAddresses(std::string_view host) {
    std::vector<std::string> found;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type avoids getting the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (getaddrinfo(std::string(host).c_str(), nullptr, &hints, &addresses) != 0) return found;
    // Set up only after a successful lookup, when there is a list to free.
    const ScopeExit freeAddresses([&] { freeaddrinfo(addresses); });
    for (const addrinfo* address = addresses; address; address = address->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = nullptr;
        if (address->ai_family == AF_INET) {
            raw = &reinterpret_cast<const sockaddr_in*>(address->ai_addr)->sin_addr;
        } else if (address->ai_family == AF_INET6) {
            raw = &reinterpret_cast<const sockaddr_in6*>(address->ai_addr)->sin6_addr;
        }
        // An address of another family leaves `raw` null and is skipped.
        if (raw && inet_ntop(address->ai_family, raw, text, sizeof text)) found.emplace_back(text);
    }
    return found;
}

}  // namespace data
