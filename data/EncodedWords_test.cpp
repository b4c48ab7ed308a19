#include "data/EncodedWords.h"

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(EncodedWords, DecodesCharsetsAndEncodings) {
    struct Case {
        std::string header, expected;
    };
    const Case cases[] = {
        {"=?UTF-8?B?SGVsbG8gd8O2cmxk?=", "Hello w\xC3\xB6rld"},
        {"=?utf-8?q?Gr=C3=BC=C3=9Fe_aus_Br=C3=BCssel?=",
         "Gr\xC3\xBC\xC3\x9F"
         "e aus Br\xC3\xBCssel"},
        {"=?ISO-8859-1?Q?Andr=E9?=", "Andr\xC3\xA9"},
        {"=?latin1?B?qQ==?=", "\xC2\xA9"},
        {"=?US-ASCII?Q?plain_text?=", "plain text"},
        {"=?us-ascii?Q?bad=E9?=", "bad\xEF\xBF\xBD"},
        {"=?windows-1252?Q?=80_5?=", "\xE2\x82\xAC 5"},
        // Every set of the character-set reader, as the bodies of mails.
        {"=?ISO-8859-2?Q?Gda=F1sk?=", "Gda\xC5\x84sk"},
        {"=?iso-8859-15?Q?=A4?=", "\xE2\x82\xAC"},
        {"=?windows-1251?Q?=CF=F0=E8=E2=E5=F2?=",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"=?UTF-8*en?Q?lang?=", "lang"},
        // White space between two encoded words disappears, other text stays.
        {"=?UTF-8?Q?a?= \r\n =?UTF-8?Q?b?=", "ab"},
        {"=?UTF-8?Q?a?= and =?UTF-8?Q?b?=", "a and b"},
        {"Re: =?UTF-8?Q?caf=C3=A9?= ok", "Re: caf\xC3\xA9 ok"},
        // Malformed words stay as written.
        {"=?UTF-8?X?abc?=", "=?UTF-8?X?abc?="},
        {"=?UTF-8?B?!!!?=", "=?UTF-8?B?!!!?="},
        {"=?UTF-8?Q?=ZZ?=", "=?UTF-8?Q?=ZZ?="},
        {"=?UTF-8?Q?bad=?= =?UTF-8?Q?ok?=", "=?UTF-8?Q?bad=?= ok"},
        {"=?UTF-8?Q?unterminated", "=?UTF-8?Q?unterminated"},
        // Invalid UTF-8 in a UTF-8 word becomes the replacement character.
        {"=?UTF-8?Q?=FF?=", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        const auto decoded = DecodeEncodedWords(c.header);
        ASSERT_TRUE(decoded) << c.header;
        EXPECT_EQ(*decoded, c.expected) << c.header;
    }
}

TEST(EncodedWords, UnknownCharsetFails) {
    EXPECT_FALSE(DecodeEncodedWords("=?koi8-r?B?5MHS?="));
    EXPECT_FALSE(DecodeEncodedWords("ok =?UTF-8?Q?a?= =?big5?Q?b?="));
}

}  // namespace
}  // namespace data
