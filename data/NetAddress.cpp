/*
 * Decides whether an address or a host belongs to the public internet by parsing numeric text into
 * bytes and testing those against the ranges that are not public. IsPublicAddress tries IPv4, then
 * IPv6, and text that is neither is not public. IsPublicHost judges a numeric host directly and
 * sends other names through HostAddresses, where one address that is not public is enough to
 * refuse the host.
 */
#include "data/NetAddress.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

namespace data {
namespace {

using Bytes4 = std::array<std::uint8_t, 4>;
using Bytes16 = std::array<std::uint8_t, 16>;

// Keeps empty parts, so "1..2" gives "1", "" and "2", and the number parser then rejects the empty
// one. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> SplitAddressAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The whole text must be digits of the base: "12a" fails in base 10 because from_chars stops
// before its end. The length limit is three digits for decimal and four for hex.
std::optional<unsigned> ParseAddressNumber(std::string_view text, int base, unsigned max) {
    unsigned value = 0;
    if (text.empty() || text.size() > (base == 10 ? 3u : 4u)) return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

std::optional<Bytes4> ParseIPv4(std::string_view text) {
    Bytes4 bytes{};
    const std::vector<std::string_view> parts = SplitAddressAt(text, '.');
    if (parts.size() != 4) return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto value = ParseAddressNumber(parts[i], 10, 255);
        if (!value) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(*value);
    }
    return bytes;
}

// The groups of one side of "::" into `out`; false when one is no hex group (a dotted IPv4 tail
// is two groups).
bool ParseGroups(std::string_view text, std::vector<std::uint16_t>& out, bool last) {
    // An empty side of "::" is valid and adds no groups, as on the left of "::1".
    if (text.empty()) return true;
    const std::vector<std::string_view> groups = SplitAddressAt(text, ':');
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (last && i + 1 == groups.size() && groups[i].find('.') != std::string::npos) {
            const auto v4 = ParseIPv4(groups[i]);
            if (!v4) return false;
            out.push_back(static_cast<std::uint16_t>((*v4)[0] << 8 | (*v4)[1]));
            out.push_back(static_cast<std::uint16_t>((*v4)[2] << 8 | (*v4)[3]));
            continue;
        }
        const auto value = ParseAddressNumber(groups[i], 16, 0xffff);
        if (!value) return false;
        out.push_back(static_cast<std::uint16_t>(*value));
    }
    return true;
}

std::optional<Bytes16> ParseIPv6(std::string_view text) {
    // A zone such as "%eth0" names a local interface and is no part of the address bytes.
    if (const std::size_t zone = text.find('%'); zone != std::string_view::npos)
        text = text.substr(0, zone);
    std::vector<std::uint16_t> head, tail;
    const std::size_t gap = text.find("::");
    if (gap == std::string_view::npos) {
        if (!ParseGroups(text, head, true) || head.size() != 8) return std::nullopt;
    } else {
        // Searching from gap + 1 also finds an overlapping second gap, so ":::" is rejected as
        // well.
        if (text.find("::", gap + 1) != std::string_view::npos) return std::nullopt;
        // At most seven groups may be written out, since "::" stands for at least one group of
        // zeroes.
        if (!ParseGroups(text.substr(0, gap), head, false) ||
            !ParseGroups(text.substr(gap + 2), tail, true) || head.size() + tail.size() > 7)
            return std::nullopt;
        head.resize(8 - tail.size(), 0);
        head.insert(head.end(), tail.begin(), tail.end());
    }
    Bytes16 bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(head[i] >> 8);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(head[i] & 0xff);
    }
    return bytes;
}

// The masks pick whole ranges of the second byte: 0xc0 with 64 covers 64 to 127, 0xf0 with 16
// covers 16 to 31, and 0xfe with 18 covers 18 and 19.
bool IsPublicIPv4(const Bytes4& a) {
    return !(a[0] == 0 || a[0] == 10 || a[0] == 127 || a[0] >= 224 ||  // this net, private,
                                                                       // loopback, multicast
             (a[0] == 100 && (a[1] & 0xc0) == 64) ||                   // shared (carrier NAT)
             (a[0] == 169 && a[1] == 254) ||                           // link-local
             (a[0] == 172 && (a[1] & 0xf0) == 16) ||                   // private
             (a[0] == 192 && a[1] == 168) ||                           // private
             (a[0] == 192 && a[1] == 0 && a[2] == 0) ||                // protocol assignments
             (a[0] == 198 && (a[1] & 0xfe) == 18));                    // benchmarking
}

bool IsPublicIPv6(const Bytes16& a) {
    const auto zeroes = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (a[i] != 0) return false;
        }
        return true;
    };
    const Bytes4 tail{a[12], a[13], a[14], a[15]};
    if (zeroes(0, 10) && a[10] == 0xff && a[11] == 0xff) return IsPublicIPv4(tail);  // mapped
    if (zeroes(0, 12)) return false;  // unspecified, loopback, the old compatible form
    if (a[0] == 0x00 && a[1] == 0x64 && a[2] == 0xff && a[3] == 0x9b && zeroes(4, 12))
        return IsPublicIPv4(tail);                       // NAT64
    // The masks again cover ranges: fc and fd for the first test, fe80 to febf for the second,
    // fec0 to feff for the third.
    return !((a[0] & 0xfe) == 0xfc ||                    // unique local
             (a[0] == 0xfe && (a[1] & 0xc0) == 0x80) ||  // link-local
             (a[0] == 0xfe && (a[1] & 0xc0) == 0xc0) ||  // site-local (old)
             a[0] == 0xff);                              // multicast
}

}  // namespace

bool IsPublicAddress(std::string_view numeric) {
    if (const auto v4 = ParseIPv4(numeric)) return IsPublicIPv4(*v4);
    if (const auto v6 = ParseIPv6(numeric)) return IsPublicIPv6(*v6);
    return false;
}

bool IsPublicHost(std::string_view host) {
    if (host.empty()) return false;
    if (ParseIPv4(host) || ParseIPv6(host)) return IsPublicAddress(host);
    const std::vector<std::string> addresses = HostAddresses(host);
    // Without this test a name with no addresses would pass the loop below untested and count as
    // public.
    if (addresses.empty()) return false;
    for (const std::string& address : addresses) {
        if (!IsPublicAddress(address)) return false;
    }
    return true;
}

}  // namespace data
