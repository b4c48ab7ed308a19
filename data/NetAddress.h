#pragma once
// Which network addresses the program may ask on behalf of outside input (a mail's links): only
// those of the public internet. Loopback, private, link-local, shared, multicast, unspecified and
// reserved addresses are not public, nor are their IPv4-mapped and NAT64 forms.

#include <string>
#include <string_view>
#include <vector>

namespace data {

// Whether a numeric IPv4 or IPv6 address is one of the public internet.
bool IsPublicAddress(std::string_view numeric);
// Whether every address the host name resolves to is public (false when it resolves to none).
bool IsPublicHost(std::string_view host);
// The addresses of a host name, as numeric texts (empty when it cannot be resolved).
std::vector<std::string> HostAddresses(std::string_view host);

}  // namespace data
