/*
 * Checks public and non-public addresses, among them mapped, NAT64 and zoned forms and malformed
 * text, and then hosts by name.
 */
#include "data/NetAddress.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace data {
namespace {

TEST(NetAddress, OnlyPublicAddressesArePublic) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"8.8.8.8", true},
        {"172.32.0.1", true},
        {"2001:4860:4860::8888", true},
        {"::ffff:8.8.8.8", true},
        {"127.0.0.1", false},
        {"10.1.2.3", false},
        {"172.16.0.1", false},
        {"192.168.1.1", false},
        {"169.254.169.254", false},
        {"100.64.0.1", false},
        {"0.0.0.0", false},
        {"224.0.0.1", false},
        {"::1", false},
        {"::", false},
        {"fe80::1%eth0", false},
        {"fd00::1", false},
        {"::ffff:127.0.0.1", false},
        {"64:ff9b::10.0.0.1", false},
        {"1.2.3", false},
        {"1.2.3.256", false},
        {"localhost", false},
    };
    for (const auto& [address, public_] : cases)
        EXPECT_EQ(IsPublicAddress(address), public_) << address;
    // This name goes through the system's resolver; loopback addresses and no addresses at all
    // both give false.
    EXPECT_FALSE(IsPublicHost("localhost"));
    EXPECT_FALSE(IsPublicHost("127.0.0.1"));
    // The brackets keep this from parsing as an address, so it is looked up as a name.
    EXPECT_FALSE(IsPublicHost("[::1]"));
    EXPECT_FALSE(IsPublicHost(""));
}

}  // namespace
}  // namespace data
