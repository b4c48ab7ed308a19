/*
 * Looks up character sets by name, converts sample bytes and compares the result with the expected
 * UTF-8 bytes. The lookup is checked before the conversion, so an unknown name and a wrong
 * character fail at different places.
 */
#include "data/Charsets.h"

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(Charsets, ReadsTheSetsOfWindowsAndIsoByTheirNames) {
    struct Case {
        std::string name, bytes, utf8;
    };
    // A hex escape swallows every hex digit that follows, so the windows-1250 texts are split
    // before their "d". The same byte depends on the set: 0x80 is the euro sign in windows-1252
    // but the control character U+0080 in ISO-8859-1.
    const Case cases[] = {
        {"windows-1252", "Price: \x80 12 \x96 \x93ok\x94",
         "Price: \xE2\x82\xAC 12 \xE2\x80\x93 \xE2\x80\x9Cok\xE2\x80\x9D"},
        {"CP1252", "caf\xE9", "caf\xC3\xA9"},
        {"x-cp1252", "\x9C", "\xC5\x93"},
        {"Windows-1250",
         "\xB3\xF3"
         "d\xBE",
         "\xC5\x82\xC3\xB3"
         "d\xC4\xBE"},
        {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"windows-1253", "\xE1", "\xCE\xB1"},
        {"windows-1257", "\xE0", "\xC4\x85"},
        {"ISO-8859-1", "\x80\xE9", "\xC2\x80\xC3\xA9"},
        {"latin1", "\xFF", "\xC3\xBF"},
        {"ISO-8859-15", "\xA4 \xBD", "\xE2\x82\xAC \xC5\x93"},
        {"iso_8859-15", "\xA4", "\xE2\x82\xAC"},
        {"latin9", "\xA4", "\xE2\x82\xAC"},
        {"ISO-8859-2", "\xB1\xE6", "\xC4\x85\xC4\x87"},
        {"iso8859-2", "\xA3", "\xC5\x81"},
        {"ISO-8859-5", "\xB0", "\xD0\x90"},
        {"ISO-8859-7:1987", "\xE1", "\xCE\xB1"},
        {"ISO-8859-9", "\xFD", "\xC4\xB1"},
        {"iso-8859-16", "\xA4", "\xE2\x82\xAC"},
        {"us-ascii", "plain", "plain"},
        {"UTF-8", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"utf-8*en", "ok", "ok"},
        // Bytes a set leaves undefined, invalid UTF-8, 8-bit bytes in US-ASCII: replaced.
        {"windows-1252", "a\x81z", "a\xEF\xBF\xBDz"},
        {"ISO-8859-8", "\xBF", "\xEF\xBF\xBD"},
        {"utf-8", "\xFF", "\xEF\xBF\xBD"},
        {"ascii", "bad\xE9", "bad\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        const auto charset = Charset::Find(c.name);
        // Stops the test here, because the next line dereferences the optional.
        ASSERT_TRUE(charset) << c.name;
        EXPECT_EQ(charset->ToUtf8(c.bytes), c.utf8) << c.name;
    }
}

TEST(Charsets, KnowsWhichSetsAreOneByteACharacter) {
    EXPECT_TRUE(Charset::Find("windows-1252")->IsSingleByte());
    EXPECT_TRUE(Charset::Find("ISO-8859-1")->IsSingleByte());
    EXPECT_FALSE(Charset::Find("utf-8")->IsSingleByte());
    EXPECT_TRUE(Charset::Find("utf8")->IsUtf8());
    EXPECT_TRUE(Charset::Find("US-ASCII")->IsAscii());
}

TEST(Charsets, UnknownSetsAreNone) {
    // Several are near misses: 12 is a gap within the ISO-8859 numbers, 17 lies past their end,
    // and "cp12520" shows that a known name with an extra digit is not accepted.
    for (const char* name : {"", "koi8-r", "big5", "utf-16", "iso-8859-12", "iso-8859-17",
                             "windows-1249", "windows-874", "cp12520", "latin", "iso-8859-"}) {
        EXPECT_FALSE(Charset::Find(name)) << name;
    }
}

}  // namespace
}  // namespace data
