#include "data/Base64.h"

#include <gtest/gtest.h>

#include "data/Log.h"

namespace data {
namespace {

TEST(Base64, EncodesAndDecodesTheRfcVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64(plain), encoded);
        EXPECT_EQ(Unbase64(encoded), plain);
    }
    EXPECT_EQ(Unbase64("Zm9v\r\nYmFy\n"), "foobar");  // line breaks are skipped
}

TEST(Base64, MalformedInputGivesTheBytesBeforeTheFaultAndALogLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v*mFy", "foo"},  // a character outside the alphabet
        {"Zm9vYmF", "foo"},   // a group cut short
        {"Zm9vY===", "foo"},  // padding in the second place
        {"Zg==Zm9v", "f"},    // data after the padding
        {"Zh==", ""},         // bits left over in the padded group
        {"not base64!", ""},
    };
    for (const auto& [input, decoded] : cases) {
        LogCapture log;
        EXPECT_EQ(Unbase64(input), decoded) << input;
        EXPECT_TRUE(log.Contains("Base64 decode ERROR = illegal base64 data at input byte"))
            << input;
    }
}

}  // namespace
}  // namespace data
