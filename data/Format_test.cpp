#include "data/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace data {
namespace {

const NumberSeparators kBelgian{",", ".", u',', u'.'};

TEST(Format, FloatWithUserSeparators) {
    struct Case {
        double f;
        int prec;
        bool grouped;
        const char* want;
    } cases[] = {
        {-1234567.891, 2, true, "-1.234.567,89"},
        {999.5, 2, true, "999,50"},
        {1234.5, 1, false, "1234,5"},
        {0.125, 2, false, "0,12"},  // the binary value is exactly 0.125: ties to even
        {0.135, 2, false, "0,14"},  // the binary value lies above 0.135
        {1000, 2, true, "1.000,00"},
        {100, 2, true, "100,00"},
        {-100, 2, true, "-100,00"},
        {123456, 3, true, "123.456,000"},
        {0.5, 0, false, "0"},
        {1234567, 0, true, "1.234.567"},
        {std::nan(""), 2, true, "NaN"},
        {std::numeric_limits<double>::infinity(), 2, true, "+Inf"},
        {-std::numeric_limits<double>::infinity(), 2, false, "-Inf"},
    };
    for (const auto& c : cases) {
        const auto got = c.grouped ? FormatFloatGrouped(c.f, c.prec, kBelgian)
                                   : FormatFloat(c.f, c.prec, kBelgian);
        EXPECT_EQ(got, c.want) << c.f << " prec " << c.prec;
    }
}

TEST(Format, ProcessSeparators) {
    EXPECT_EQ(FormatFloatGrouped(1234.5, 2), "1,234.50");  // before the toolkit sets them
    SetNumberSeparators(u',', u'\u00a0');
    EXPECT_EQ(FormatFloatGrouped(1234.5, 2), "1\u00a0234,50");
    EXPECT_EQ(GetNumberSeparators().groupUnit, u'\u00a0');
    EXPECT_EQ(GetNumberSeparators().decimal, ",");
    SetNumberSeparators(u'.', u',');
}

TEST(Format, FloatAsString) {
    struct Case {
        double value;
        int decimals;
        const char* want;
    } cases[] = {
        {0, -1, "0.000000"},
        {123456789, -1, "123456789.000000"},
        {0.1 + 0.2, -1, "0.30000000000000004"},
        {1e7, -1, "10000000"},
        {1.0 / 3, -1, "0.3333333333333333"},
        {-15, -1, "-15"},
        {1e-9, -1, "0.000000"},
        {std::numeric_limits<double>::infinity(), -1, "+Inf"},
        {-std::numeric_limits<double>::infinity(), -1, "-Inf"},
        {std::nan(""), -1, "NaN"},
        {2.5, 3, "2.500"},
        {2.5, 0, "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatAsString(c.value, c.decimals), c.want) << c.value;
    EXPECT_EQ(ShortestFloatText(1e21), "1000000000000000000000");
}

TEST(Format, Int64AsString) {
    struct Case {
        std::int64_t value;
        char sep;
        const char* want;
    } cases[] = {
        {1234567, '.', "1.234.567"},
        {-1234567, '.', "-1.234.567"},
        {999, '.', "999"},
        {-999, '.', "-999"},
        {1000, ' ', "1 000"},
        {1000, 0, "1000"},
        {-100000, ',', "-100,000"},
        {std::numeric_limits<std::int64_t>::min(), '.', "-9.223.372.036.854.775.808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Int64AsString(c.value, c.sep), c.want);
}

TEST(Format, MemSizeAndPercent) {
    EXPECT_EQ(MemSizeString(0), "0.00 Kb");
    EXPECT_EQ(MemSizeString(500), "0.49 Kb");
    EXPECT_EQ(MemSizeString(1048575), "1024.00 Kb");
    EXPECT_EQ(MemSizeString(1073741824), "1.00 Gb");
    EXPECT_EQ(MemSizeString(std::int64_t{1} << 50), "1.00 Pb");
    SetBytesPerKB(1000);
    EXPECT_EQ(MemSizeString(500), "0.50 Kb");
    EXPECT_EQ(MemSizeString(2500000), "2.50 Mb");
    SetBytesPerKB(1024);
    EXPECT_EQ(ProcentString(5, 0), "0.00%");
    EXPECT_EQ(ProcentString(2, 3), "66.67%");
    EXPECT_EQ(ProcentString(1, 3), "33.33%");
}

TEST(Format, FontFormat) {
    EXPECT_EQ(FontFormat({"Arial", 12, true}, 50), "#12 Arial, Bold, 50%");
    EXPECT_EQ(FontFormat({"Segoe UI", 10}, 0), "#10 Segoe UI");
    EXPECT_EQ(FontFormat({"X", 8, true, true, true, true}, -1),
              "#8 X, Bold, Italic, Underline, StrikeOut");
}

TEST(Format, ReportTexts) {
    EXPECT_EQ(BytesText(10239), "10239 b");
    EXPECT_EQ(BytesText(10240), "10 Kb");
    EXPECT_EQ(BytesText(std::uint64_t{50} << 20), "50 Mb");
    EXPECT_EQ(CountText(9999), "9999");
    EXPECT_EQ(CountText(12345), "12K");
    EXPECT_EQ(CountText(12345678), "12M");
    EXPECT_EQ(NanosecondsText(9999), "9999 nsec");
    EXPECT_EQ(NanosecondsText(250'000'000), "250 msec");
    EXPECT_EQ(NanosecondsText(90'000'000'000), "90 sec");
    EXPECT_EQ(NanosecondsText(4'000'000'000'000), "66 min");
    EXPECT_EQ(NanosecondsText(40'000'000'000'000), "11 hour");
}

}  // namespace
}  // namespace data
