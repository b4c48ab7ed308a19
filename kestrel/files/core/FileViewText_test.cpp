/*
 * Checks both text functions against tables of inputs and expected texts, chosen around the points
 * where the result changes.
 */
#include "kestrel/files/core/FileViewText.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(FileViewText, PathWithTimeStamp) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // The rows that come back unchanged hold a letter among the digits, a stamp one character
    // short, slashes for dashes, or too few characters.
    const Case cases[] = {
        {"2024-01-31 12.30.00 Invoice", "2024-01-31 12:30:00 Invoice"},
        {"2024-01-31 12.30.00", "2024-01-31 12:30:00"},
        {"2024-01-31 12.3a.00 x", "2024-01-31 12.3a.00 x"},
        {"2024-01-31 12.30.0", "2024-01-31 12.30.0"},
        {"2024-03-01 09.15.00 scan", "2024-03-01 09:15:00 scan"},
        {"2024/01/31 12.30.00", "2024/01/31 12.30.00"},
        {"Invoice", "Invoice"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathWithTimeStamp(c.name), c.shown) << c.name;
}

TEST(FileViewText, FileSizeText) {
    struct Case {
        std::int64_t size, perKB;
        const char* text;
    };
    // Pairs one byte apart pin the changes of unit, such as 10239 and 10240. INT64_MAX shows that
    // the largest size does not overflow: 2^63 - 1 over 2^50 truncates to 8191.
    const Case cases[] = {
        {0, 1024, "0   "},
        {10239, 1024, "10239   "},
        {10240, 1024, "10 Kb"},
        {10485759, 1024, "10239 Kb"},
        {10485760, 1024, "10 Mb"},
        {9999, 1000, "9999   "},
        {10000, 1000, "10 Kb"},
        {10'000'000'000'000'000, 1000, "10 Pb"},
        {INT64_MAX, 1024, "8191 Pb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSizeText(c.size, c.perKB), c.text) << c.size;
}

}  // namespace
}  // namespace kestrel
