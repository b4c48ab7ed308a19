/*
 * Tests the font name reader mostly on fonts built in memory, so that it needs no installed font.
 * MakeFont writes the smallest layout the parser accepts, and the tests then wrap it in a
 * collection, cut it short, damage it or write it to a folder. Two further tests use the fonts of
 * the machine, where it has them.
 */
#include "data/Fonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace data {
namespace {

// The text is in UTF-16 units, so a character beyond the BMP takes two of them.
struct NameRecord {
    std::uint16_t platform, encoding, language, nameID;
    std::u16string text;
};

// The high byte goes first, as the parser expects on every machine.
void PutBigEndian16(std::string& out, unsigned v) {
    out += char(v >> 8);
    out += char(v & 0xFF);
}
void PutBigEndian32(std::string& out, std::uint32_t v) {
    PutBigEndian16(out, v >> 16);
    PutBigEndian16(out, v & 0xFFFF);
}

// A minimal font file: the offset table and one 'name' table.
std::string MakeFont(const std::vector<NameRecord>& records, std::uint32_t version = 0x00010000) {
    std::string strings, table;
    PutBigEndian16(table, 0);
    PutBigEndian16(table, unsigned(records.size()));
    // Where the texts begin, counted from the table's start: 18 for one record.
    PutBigEndian16(table, unsigned(6 + 12 * records.size()));
    for (const auto& r : records) {
        PutBigEndian16(table, r.platform);
        PutBigEndian16(table, r.encoding);
        PutBigEndian16(table, r.language);
        PutBigEndian16(table, r.nameID);
        // The length is in bytes, twice the number of units.
        PutBigEndian16(table, unsigned(r.text.size() * 2));
        // The text's offset within the text area, so it must be taken before the text is appended.
        PutBigEndian16(table, unsigned(strings.size()));
        for (char16_t c : r.text)
            PutBigEndian16(strings, c);
    }
    table += strings;
    std::string font;
    PutBigEndian32(font, version);
    PutBigEndian16(font, 1);  // one table
    // This and the next two numbers fill up the 12-byte header; the parser does not read them.
    PutBigEndian16(font, 16);
    PutBigEndian16(font, 0);
    PutBigEndian16(font, 0);
    font += "name";
    PutBigEndian32(font, 0);
    // The table follows the header and its single 16-byte entry, so it starts at 28.
    PutBigEndian32(font, 12 + 16);
    PutBigEndian32(font, std::uint32_t(table.size()));
    return font + table;
}

TEST(Fonts, FamilyNameFromTheNameTable) {
    const std::string font = MakeFont({
        {1, 0, 0, 1, u"Mac Name"},     // Macintosh platform: not used
        {3, 1, 0x409, 2, u"Regular"},  // a subfamily name
        {3, 1, 0x409, 1, u"Caf\u00e9 Sans \U0001F600"},
    });
    auto name = TrueTypeFamilyName(font);
    ASSERT_TRUE(name.has_value()) << name.error().Text();
    EXPECT_EQ(*name, "Caf? Sans ?");  // one '?' for each character outside printable ASCII

    EXPECT_EQ(*TrueTypeFamilyName(MakeFont({{0, 3, 0, 1, u"Uni"}})), "Uni");
    // The version number here is the value of Tag("OTTO"), which the parser accepts beside
    // 0x00010000.
    EXPECT_EQ(*TrueTypeFamilyName(MakeFont({{3, 1, 0, 1, u"Otto"}}, 0x4F54544F)), "Otto");
    EXPECT_EQ(*TrueTypeFamilyName(MakeFont({{1, 0, 0, 1, u"Mac"}})), "");  // no readable name
}

TEST(Fonts, Collections) {
    const std::string inner = MakeFont({{3, 1, 0x409, 1, u"Inner"}});
    std::string ttc = "ttcf";
    PutBigEndian32(ttc, 0x00010000);
    PutBigEndian32(ttc, 1);
    // The font follows the collection header of four 4-byte fields, so it starts at 16.
    PutBigEndian32(ttc, 16);
    // The inner font's table offsets count from the start of the file.
    std::string shifted = inner;
    const std::uint32_t tableOffset = 28 + 16;
    // The only directory entry starts at byte 12 of the font and its offset field 8 bytes later.
    // All four bytes are rewritten, from 28 to 44.
    shifted[12 + 8] = char(tableOffset >> 24);
    shifted[12 + 9] = char(tableOffset >> 16);
    shifted[12 + 10] = char(tableOffset >> 8);
    shifted[12 + 11] = char(tableOffset);
    auto name = TrueTypeFamilyName(ttc + shifted);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, "Inner");
}

TEST(Fonts, DamagedDataFailsCleanly) {
    EXPECT_FALSE(TrueTypeFamilyName("").has_value());
    EXPECT_FALSE(TrueTypeFamilyName("not a font at all").has_value());
    const std::string font = MakeFont({{3, 1, 0x409, 1, u"Cut"}});
    for (std::size_t n = 0; n < font.size(); ++n) {
        auto name = TrueTypeFamilyName(font.substr(0, n));  // never reads past the end
        // From 28 bytes on the directory is whole, but the table runs past the end, so the result
        // is an empty name instead of an error. Both are accepted, but never the full name.
        if (name) {
            EXPECT_NE(*name, "Cut") << n;
        }
    }
    // Damaged bytes anywhere (the sanitizers watch the reads).
    std::minstd_rand random(7);
    // The fixed seed repeats the same damage in each run. The result is not checked, since a
    // changed font may still have a readable name.
    for (int i = 0; i < 5000; ++i) {
        std::string damaged = font;
        for (int k = 0; k < 3; ++k)
            damaged[random() % damaged.size()] = char(random());
        (void)TrueTypeFamilyName(damaged);
    }
    std::string bad = font;
    // Byte 5 is the low half of the table count, so the directory would need 200 * 16 = 3200
    // bytes.
    bad[5] = char(200);  // far more tables than the file holds
    EXPECT_FALSE(TrueTypeFamilyName(bad).has_value());
}

TEST(Fonts, NamesOfAFolder) {
    const auto folder = std::filesystem::temp_directory_path() / "kestrel_fonts_test";
    // Clears what a broken-off earlier run may have left, which would add names to the result.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const std::string& data) {
        std::ofstream(folder / name, std::ios::binary) << data;
    };
    write("a.ttf", MakeFont({{3, 1, 0x409, 1, u"Alpha"}}));
    write("b.TTF", MakeFont({{3, 1, 0x409, 1, u"Beta"}}));
    write("c.ttf", MakeFont({{3, 1, 0x409, 1, u"Alpha"}}));  // the same family again
    write("d.ttf", "garbage");
    write("e.ttf", MakeFont({{1, 0, 0, 1, u"Mac"}}));  // no readable name
    write("f.ttf", MakeFont({}));
    write("g.otf", MakeFont({{3, 1, 0x409, 1, u"Other"}}));
    // A folder with a font's extension must be passed over as no regular file.
    std::filesystem::create_directories(folder / "h.ttf");
    // The list follows the file names: c.ttf repeats Alpha, d.ttf is no font, e.ttf and f.ttf
    // share the one empty name, and g.otf has the wrong extension.
    EXPECT_EQ(TrueTypeFontNamesIn(folder.string()),
              (std::vector<std::string>{"Alpha", "Beta", ""}));
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(TrueTypeFontNamesIn(folder.string()).empty());
}

TEST(Fonts, InstalledFont) {
#ifdef _WIN32
    // Under Wine, drive Z: usually shows the root of the host's file system.
    const std::string root = "Z:/usr/share/fonts/truetype/";
#else
    const std::string root = "/usr/share/fonts/truetype/";
#endif
    const std::string folder = root + "liberation";
    if (!std::filesystem::exists(folder + "/LiberationSans-Regular.ttf")) {
        GTEST_SKIP() << "no Liberation fonts installed";
    }
    const auto names = TrueTypeFontNamesIn(folder);
    EXPECT_NE(std::find(names.begin(), names.end(), "Liberation Sans"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Liberation Mono"), names.end());
}

TEST(Fonts, NamesKeepingAddsTheKeptFamiliesTheyLack) {
    // Verdana is already there, the empty name is dropped, and the second Comic Sans MS finds the
    // first one added.
    EXPECT_EQ(
        FontNamesKeeping({"Arial", "Verdana"}, {"Verdana", "Comic Sans MS", "", "Comic Sans MS"}),
        (std::vector<std::string>{"Arial", "Verdana", "Comic Sans MS"}));
    EXPECT_EQ(FontNamesKeeping({}, {"Segoe UI"}), std::vector<std::string>{"Segoe UI"});
}

#ifdef _WIN32
TEST(Fonts, SystemFontsFolder) {
    const std::string folder = FontsFolder();
    ASSERT_FALSE(folder.empty());
    // The text compared has six characters.
    EXPECT_EQ(folder.substr(folder.size() - 6), "\\Fonts");
    LoadFontNames();  // may be empty under a bare Wine prefix
    // Compares the kept list with a fresh scan of the folder, which also holds when both are
    // empty.
    EXPECT_EQ(FontNames(), TrueTypeFontNames());
}
#endif

}  // namespace
}  // namespace data
