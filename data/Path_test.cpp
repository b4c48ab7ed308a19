/*
 * Runs the path functions over tables of inputs and expected results, with the input printed
 * beside a mismatch. The checks are EXPECT macros, so one bad row doesn't hide the rows after it.
 * The cases are plain text except in the test of PathExists, which takes its root from
 * BuildSourceFolder and so needs the source tree on disk. Characters beyond ASCII are written as
 * escapes, so the results don't depend on the encoding of the source.
 */
#include "data/Path.h"

#include <gtest/gtest.h>

#include "data/SourceFolder.h"
#include "data/Strings.h"

namespace data {
namespace {

TEST(Path, SplitPath) {
    struct Case {
        std::string path;
        PathParts expected;
    };
    // A row fails on any of the four fields, the separator included: "/x.kst" has an empty folder
    // but the separator "/", which tells it from a bare "x.kst". One trailing dot belongs to
    // neither name nor extension ("a.b." gives "a" and "b"), while the first dot of "a..b" stays
    // in the name.
    const Case cases[] = {
        {R"(C:\Data\Photo.JPG)", {R"(C:\Data)", "Photo", "jpg", "\\"}},
        {R"(C:\Data\clip.jpg.kst)", {R"(C:\Data)", "clip", "jpg.kst", "\\"}},
        {"Accounting.Bookings.kst", {"", "Accounting", "bookings.kst", ""}},
        {"Notes.kst", {"", "Notes.kst", "", ""}},
        {"Notes.KST", {"", "Notes", "kst", ""}},
        {R"(C:\my.folder\README)", {R"(C:\my.folder)", "README", "", "\\"}},
        {"docs/a..b", {"docs", "a.", "b", "/"}},
        {"file.", {"", "file", "", ""}},
        {"a.b.", {"", "a", "b", ""}},
        {"", {"", "", "", ""}},
        {R"(C:\Data\.kst)", {R"(C:\Data)", ".kst", "", "\\"}},
        {"x.Kst", {"", "x", "kst", ""}},
        {"Kestrel_Settings.zip", {"", "Kestrel_Settings", "zip", ""}},
        {"/x.kst", {"", "x.kst", "", "/"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitPath(c.path), c.expected) << c.path;
}

TEST(Path, JoinPath) {
    EXPECT_EQ(JoinPath(R"(C:\Data)", "x.txt"), R"(C:\Data\x.txt)");
    EXPECT_EQ(JoinPath(R"(C:\Data\)", "x.txt"), R"(C:\Data\x.txt)");
    // Blank parts add no separator of their own, so two of them in a row leave a single "/".
    EXPECT_EQ(JoinPath("a", "", "   ", "b"), "a/b");
    // Only the separators put between parts follow the first part; the "/" inside the second one
    // stays.
    EXPECT_EQ(JoinPath(R"(C:\a)", "b/c"), R"(C:\a\b/c)");
    EXPECT_EQ(JoinPath(R"(C:\\a)"), R"(C:\a)");
    EXPECT_EQ(JoinPath("", "a", "b"), "a/b");
    // The doubled separator at the very start is collapsed like one in the middle.
    EXPECT_EQ(JoinPath(R"(\\server\share)", "x"), R"(\server\share\x)");
    // Pairs are replaced once from left to right without looking at the result again: the first
    // two become one and the third stays.
    EXPECT_EQ(JoinPath("a///b"), "a//b");      // three become two
    EXPECT_EQ(JoinPath("a////b"), "a//b");     // four become two
    EXPECT_EQ(JoinPath(" a ", "b"), " a /b");  // parts are not trimmed
}

TEST(Path, PathSeparatorAndLevels) {
    EXPECT_EQ(PathSeparator(R"(C:\a/b\c)"), "\\");
    EXPECT_EQ(PathSeparator("a/b"), "/");
    EXPECT_EQ(PathSeparator("abc"), "/");
    using Levels = std::vector<std::string>;
    EXPECT_EQ(PathLevels(R"(C:\a\b)"), (Levels{"C:", "a", "b"}));
    // Separators at the ends yield empty levels, unlike a blank path, which yields no level at
    // all.
    EXPECT_EQ(PathLevels(R"(\a\)"), (Levels{"", "a", ""}));
    EXPECT_EQ(PathLevels("abc"), (Levels{"abc"}));
    EXPECT_EQ(PathLevels("   "), Levels{});
    EXPECT_EQ(PathLevels(""), Levels{});
    // The last separator decides where to split, so the "/" is ordinary text here.
    EXPECT_EQ(PathLevels(R"(a/b\c)"), (Levels{"a/b", "c"}));
}

TEST(Path, IsExternalURL) {
    struct Case {
        std::string text;
        bool expected;
    };
    const Case cases[] = {
        {"https://example.org", true}, {"HTTP://x", true}, {"Https://a", true},
        {"https://", false},           {"http://", false}, {"ftp://host/file", false},
        {"C:\\https://x", false},      {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsExternalURL(c.text), c.expected) << c.text;
}

TEST(Path, PathExists) {
    EXPECT_TRUE(PathExists(std::string(BuildSourceFolder())));
    EXPECT_TRUE(PathExists(JoinPath(BuildSourceFolder(), "data", "Path.h")));
    EXPECT_FALSE(PathExists(JoinPath(BuildSourceFolder(), "no such file.txt")));
    // A missing folder on the way counts as "does not exist" too, not only a missing last level.
    EXPECT_FALSE(PathExists(JoinPath(BuildSourceFolder(), "no such folder", "x.txt")));
    EXPECT_FALSE(PathExists("https://localhost/"));
}

// Names from outside text never name a Windows device, whatever their case and extension.
TEST(Path, DeviceNamesBecomeSafe) {
    struct Case {
        std::string text, path, file;
    };
    // PathID and FileID get the same text but clean it differently. PathID keeps the superscript
    // one, and Windows takes COM with that digit for a device, hence the "_"; FileID drops it. In
    // "aux .doc" the blank before the dot doesn't hide the device, and the "_" goes straight after
    // the letters.
    const Case cases[] = {
        {"CON", "CON_", "CON_"},
        {"nul.txt", "nul_.txt", "nul_.txt"},
        {"Com1", "Com1_", "Com1_"},
        {"lpt9.tar.gz", "lpt9_.tar.gz", "lpt9_.tar.gz"},
        {"aux .doc", "aux_ .doc", "aux_ .doc"},
        {"CONOUT$", "CONOUT$_", "CONOUT$_"},
        {"COM\xC2\xB9", "COM\xC2\xB9_", "COM"},
        {"COM0", "COM0", "COM0"},
        {"CONSOLE", "CONSOLE", "CONSOLE"},
        {"Re: nul", "Re nul", "Re_ nul"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathID(c.text), c.path) << c.text;
        EXPECT_EQ(FileID(c.text), c.file) << c.text;
    }
}

TEST(Path, PathID) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"Invoice: 2024/03 <final>", "Invoice 2024 03 final"},
        {"...Re: hello?", "Re hello"},
        {"????", ""},
        {"  -_a b_-. ", "a b"},
        {"tab\there", "tab here"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"bad\xFFutf", "bad\xEF\xBF\xBDutf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathID(c.text), c.expected) << c.text;

    // A long sentence is cut at the first gap after the hundredth character.
    std::string sentence;
    while (sentence.size() < 300)
        sentence += "word ";
    const std::string id = PathID(sentence);
    EXPECT_LE(id.size(), 122u);
    // Twenty words with their blanks fill exactly 100 characters, so the blank at the hundredth is
    // too early to cut at; the next word still fits in, and the cut falls after 104.
    EXPECT_EQ(id.size(), 104u);  // 21 words of four letters and the blanks between them
    EXPECT_EQ(id.substr(id.size() - 4), "word");

    // Without a gap the text is cut hard once 121 characters are collected.
    EXPECT_EQ(PathID(std::string(300, 'x')), std::string(121, 'x'));
}

TEST(Path, PathEqualID) {
    struct Case {
        std::string a, b;
        bool expected;
    };
    // The Polish word is split into several literals because a hex escape swallows every hex digit
    // after it, and the "d" would become part of the byte before.
    const Case cases[] = {
        {R"(C:\Data\)", R"(c:\data)", true},
        {".TXT", "txt", true},
        {"a b", "ab", false},
        {"", "...", true},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", true},                // Été
        {"\xCE\xA3\xCE\xBF\xCF\x86", "\xCF\x83\xCE\xBF\xCF\x86", true},  // Greek sigma
        {"\xD0\x96\xD0\x81", "\xD0\xB6\xD1\x91", true},                  // Cyrillic Zhe, Yo
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "\xC5\x82\xC3\x93"
         "D\xC5\xB9",
         true},  // Łódź
        {"abc", "abd", false},
        {"K", "\xE2\x84\xAA", false},  // Kelvin sign: same letter, different byte length
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathEqualID(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(Path, PathIsParent) {
    struct Case {
        std::string parent, child;
        bool expected;
    };
    // The child must go on with a separator right after the parent's text. That rules out "C:\ab"
    // below "C:\a", a path below itself, and a parent that already ends in a separator.
    const Case cases[] = {
        {R"(C:\a)", R"(C:\ab)", false},  {R"(C:\a)", R"(C:\a\b)", true},
        {R"(C:\A)", R"(C:\a\b)", false}, {R"(C:\a\)", R"(C:\a\b)", false},
        {"", R"(C:\a)", false},          {R"(C:\a)", R"(C:\a)", false},
        {"/home", "/home/x", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathIsParent(c.parent, c.child), c.expected) << c.parent << " " << c.child;
    }
}

TEST(Path, SimpleFold) {
    EXPECT_EQ(SimpleFold(U'A'), U'a');
    EXPECT_EQ(SimpleFold(U'\u00C0'), U'\u00E0');
    // It lies among the accented capitals, where adding 32 gives the small letter; here that would
    // wrongly give the division sign U+00F7.
    EXPECT_EQ(SimpleFold(U'\u00D7'), U'\u00D7');  // multiplication sign
    EXPECT_EQ(SimpleFold(U'\u0178'), U'\u00FF');
    EXPECT_EQ(SimpleFold(U'\u0130'), U'\u0130');  // dotted capital I has no simple folding
    EXPECT_EQ(SimpleFold(U'\u0391'), U'\u03B1');
    EXPECT_EQ(SimpleFold(U'\u0401'), U'\u0451');
    EXPECT_EQ(SimpleFold(U'\u0462'), U'\u0463');
    EXPECT_EQ(SimpleFold(U'\u0531'), U'\u0561');
    // The fold itself joins the Kelvin sign and "k", although PathEqualID tells them apart.
    EXPECT_EQ(SimpleFold(U'\u212A'), U'k');
}

}  // namespace
}  // namespace data
