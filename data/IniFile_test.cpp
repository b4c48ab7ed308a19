/*
 * Checks the settings text in both directions: FormatIni's order, dates and expiry, ParseIni's
 * handling of keys, dates, bad lines and the length limit, and the key and value checks. The
 * current time is passed in as an argument, so no test depends on the real clock.
 */
#include "data/IniFile.h"

#include <gtest/gtest.h>

namespace data {
namespace {

const Duration k400Days = std::chrono::hours(24 * 400);

// Midday local time has the same date in UTC wherever the zone is less than twelve hours off, so
// the expected dates hold there.
Time Noon(int year, int month, int day) {
    return Time::Date(year, month, day, 12, 0, 0, 0, Time::Zone::Local);
}

TEST(IniFile, FormatsSortedLinesWithDatesOnlyForExpiringEntries) {
    IniEntries entries;
    entries["Main/Split"] = {"120 300", Time::Date(2024, 3, 5, 0, 0, 0, 0, Time::Zone::UTC)};
    entries["DataDir"] = {"D:\\Books", Time()};
    entries["a"] = {"small", Time()};
    // Byte order puts capitals before small letters, so "Z" comes out ahead of "a".
    entries["Z"] = {"capital", Time()};
    EXPECT_EQ(FormatIni(entries, Noon(2024, 3, 6), k400Days),
              "DataDir=D:\\Books\r\nMain/Split|2024-03-05=120 300\r\nZ=capital\r\na=small\r\n");
    EXPECT_EQ(FormatIni({}, Noon(2024, 3, 6), k400Days), "");
}

TEST(IniFile, DropsEntriesUnusedForTheExpiryDuration) {
    Time now = Time::Date(2025, 6, 1, 0, 0, 0, 0, Time::Zone::UTC);
    IniEntries entries;
    // Exactly 400 days old already counts as expired, since the age is compared with "at least";
    // 399 days is the oldest whole-day age that stays.
    entries["Old"] = {"1", now.AddDate(0, 0, -400)};
    entries["Older"] = {"2", now.AddDate(0, 0, -401)};
    entries["Recent"] = {"3", now.AddDate(0, 0, -399)};
    entries["Forever"] = {"4", Time()};
    EXPECT_EQ(FormatIni(entries, now, k400Days), "Forever=4\r\nRecent|2024-04-28=3\r\n");
    // Without an expiry nothing is dropped.
    EXPECT_EQ(FormatIni(entries, now, Duration::zero()).size(),
              std::string("Forever=4\r\nOld|2024-04-27=1\r\nOlder|2024-04-26=2\r\n"
                          "Recent|2024-04-28=3\r\n")
                  .size());
}

TEST(IniFile, ParsesKeysDatesAndValues) {
    Time now = Noon(2024, 7, 1);
    // Each line covers one rule: trimming, a second '=', an unreadable date, the zero date, a
    // second '|', a repeated key and a missing line end.
    auto parsed = ParseIni(
        " Key |2023-01-02 = value \r\n"
        "Plain=a=b\r\n"
        "Bad|bad=1\r\n"
        "Zero|0001-01-01=z\r\n"
        "Extra|2023-05-06|ignored=x\n"
        "Twice=first\r\n"
        "Twice=second\r\n"
        "Last=no line end",
        now);
    EXPECT_TRUE(parsed.skipped.empty());
    const auto& e = parsed.entries;
    // Eight lines give seven entries because "Twice" is stored once.
    ASSERT_EQ(e.size(), 7u);
    // Only the whole key part is trimmed, so the blank before "|" stays.
    ASSERT_TRUE(e.contains("Key "));
    EXPECT_EQ(e.at("Key ").value, "value");
    EXPECT_EQ(e.at("Key ").timestamp, Time::Date(2023, 1, 2, 0, 0, 0, 0, Time::Zone::UTC));
    // The line is split at its first '=', so later ones belong to the value.
    EXPECT_EQ(e.at("Plain").value, "a=b");
    EXPECT_TRUE(e.at("Plain").timestamp.IsZero());
    EXPECT_EQ(e.at("Bad").timestamp, now);
    EXPECT_EQ(e.at("Zero").timestamp, now);
    EXPECT_EQ(e.at("Extra").timestamp, Time::Date(2023, 5, 6, 0, 0, 0, 0, Time::Zone::UTC));
    EXPECT_EQ(e.at("Twice").value, "second");
    EXPECT_EQ(e.at("Last").value, "no line end");
    // A stamp made from an unreadable date is written back with today's date.
    EXPECT_EQ(FormatIni({{"Key", e.at("Bad")}}, now, k400Days), "Key|2024-07-01=1\r\n");
}

// A bad line used to end the load, so the next save dropped every entry below it.
TEST(IniFile, SkipsBadLinesAndKeepsReadingTheRest) {
    // With "Long=" and CR LF this line is 65543 bytes, 7 over the limit.
    std::string tooLong(kIniMaxLine, 'x');
    std::string text = "A=1\r\n\r\nno equals sign\r\nB=2\r\nLong=" + tooLong + "\r\nC=3\r\n";
    auto parsed = ParseIni(text, Noon(2024, 1, 1));
    ASSERT_EQ(parsed.entries.size(), 3u);
    EXPECT_EQ(parsed.entries.at("C").value, "3");
    // The empty second line is reported as well, because it has no '='; "B" and "C" are still read
    // after the lines that fail.
    ASSERT_EQ(parsed.skipped.size(), 3u);
    EXPECT_EQ(parsed.skipped[0], "line 2: bad line format: missing '='");
    EXPECT_EQ(parsed.skipped[1], "line 3: bad line format: missing '='");
    EXPECT_EQ(parsed.skipped[2], "line 5: line too long");
}

TEST(IniFile, LineLengthLimit) {
    // A line with its CR LF must fit in 65536 bytes; a last line without one must be shorter.
    std::string fits = "K=" + std::string(kIniMaxLine - 4, 'v') + "\r\n";
    // 2 bytes of "K=", 65532 of value and 2 of line end make exactly 65536, the longest line
    // accepted.
    EXPECT_EQ(ParseIni(fits, Noon(2024, 1, 1)).entries.size(), 1u);
    std::string last = "K=" + std::string(kIniMaxLine - 2, 'v');
    // 65536 bytes without a line end are one too many; the 65535 of the next check pass.
    EXPECT_EQ(ParseIni(last, Noon(2024, 1, 1)).entries.size(), 0u);
    EXPECT_EQ(ParseIni("K=" + std::string(kIniMaxLine - 3, 'v'), Noon(2024, 1, 1)).entries.size(),
              1u);
}

TEST(IniFile, ChecksKeysAndValues) {
    struct Case {
        const char* key;
        const char* value;
        const char* error;
    };
    // A null error marks a pair that must be accepted; its value holds '=', which is forbidden in
    // keys but not in values.
    const Case cases[] = {
        {"ok", "fine = too", nullptr},
        {"", "v", "key must not be empty"},
        {"a|b", "v", "key contains at least one of the invalid characters '|=\\r\\n'"},
        {"a=b", "v", "key contains at least one of the invalid characters '|=\\r\\n'"},
        {"a\nb", "v", "key contains at least one of the invalid characters '|=\\r\\n'"},
        {"k", "line\nfeed", "value contains at least one of the invalid characters '\\r\\n'"},
        {"k", "cr\r", "value contains at least one of the invalid characters '\\r\\n'"},
    };
    for (const auto& c : cases) {
        Status status = CheckIniKey(c.key);
        // The value is checked after the key has passed, so the message compared below comes from
        // the first check that failed.
        if (status) status = CheckIniValue(c.value);
        if (c.error) {
            ASSERT_FALSE(status) << c.key;
            EXPECT_EQ(status.error().Message(), c.error);
        } else {
            EXPECT_TRUE(status) << c.key;
        }
    }
}

}  // namespace
}  // namespace data
