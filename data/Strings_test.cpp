/*
 * Checks the text helpers of data/Strings.h by example: splitting and joining, quotes and encoded
 * words, ID and title pairs, filters, name building, ordering and number reading. Larger groups
 * keep their examples in a local table of cases and run them in one loop that prints the input
 * with a failure. The ordering of StringCompare is tested in three steps: fixed pairs, a sorted
 * list of names, and random texts checked for the laws that std::sort relies on. The tests share
 * no state, so they can run in any order.
 */
#include "data/Strings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>

namespace data {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(Strings, SplitLines) {
    EXPECT_THAT(SplitLines(""), ElementsAre(""));
    // CR LF counts as one break, and a break at the very end leaves an empty last line.
    EXPECT_THAT(SplitLines("a\r\nb\r\n"), ElementsAre("a", "b", ""));
    // Only the LF breaks here. Both CRs before it vanish, which leaves an empty first line, and
    // the rest, CR x CR, comes out as "x".
    EXPECT_THAT(SplitLines("\r\r\n\rx\r"), ElementsAre("", "x"));
    EXPECT_THAT(SplitLines("one"), ElementsAre("one"));
}

TEST(Strings, MaxLines) {
    std::string fifty;
    for (int i = 1; i <= 50; ++i)
        fifty += "line" + std::to_string(i) + "\n";
    // Without the final LF the text has exactly 50 lines; with it SplitLines would add an empty
    // 51st.
    fifty.pop_back();

    // The marker counts towards the limit: 39 lines of text plus "..." make 40.
    const Strings marked = SplitLines(MaxLines(fifty, "...", 40));
    ASSERT_EQ(marked.size(), 40u);
    EXPECT_EQ(marked[38], "line39");
    EXPECT_EQ(marked[39], "...");
    // The input had bare LFs, so a shortened text is joined anew with CR LF, while a text that
    // fits keeps its own breaks.
    EXPECT_NE(MaxLines(fifty, "...", 40).find("line39\r\n...", 0), std::string::npos);

    // An empty marker takes up no line, so the 40th place goes to line40.
    const Strings plain = SplitLines(MaxLines(fifty, "", 40));
    ASSERT_EQ(plain.size(), 40u);
    EXPECT_EQ(plain.back(), "line40");

    EXPECT_EQ(MaxLines("a\nb", "...", 2), "a\nb");  // short enough: unchanged line ends
    EXPECT_EQ(MaxLines("a\nb\nc", "...", 1), "a");  // max 1 never shows the marker
    EXPECT_EQ(MaxLines("a\nb", "...", 0), "");
}

TEST(Strings, SplitWordsIsAsciiOnly) {
    // Both bytes of the leading UTF-8 letter act as separators, as does '-', while '_' belongs to
    // a word.
    EXPECT_THAT(SplitWords("\xC3\x84rger_1-2"), ElementsAre("rger_1", "2"));
    EXPECT_THAT(SplitWords("  Total (net) 2024 "), ElementsAre("Total", "net", "2024"));
    EXPECT_TRUE(SplitWords("-- !").empty());
}

TEST(Strings, JoinWords) {
    EXPECT_EQ(JoinWords({"a", "", "b"}), "a b");
    // One empty word between two others leaves no trace, but two in a row leave one extra blank.
    // At the ends empty words add nothing.
    EXPECT_EQ(JoinWords({"a", "", "", "b"}), "a  b");
    EXPECT_EQ(JoinWords({"", "Saved", "", ""}), "Saved");
    EXPECT_EQ(JoinWords({}), "");
}

TEST(Strings, SplitAttributes) {
    EXPECT_THAT(SplitAttributes("say \"hello world\" x"), ElementsAre("say", "hello world", "x"));
    // A quoted empty text is an attribute of its own, unlike a text of mere white space, which
    // gives none.
    EXPECT_THAT(SplitAttributes("\"\""), ElementsAre(""));
    // A quote groups words only where an attribute begins. Behind the 'a' it is an ordinary
    // character, so the blank still splits.
    EXPECT_THAT(SplitAttributes("a\"b c\""), ElementsAre("a\"b", "c\""));
    // The closing quote ends an attribute even with no blank behind it, and an unclosed quote runs
    // to the end of the text.
    EXPECT_THAT(SplitAttributes("\"ab\"cd \t\"open"), ElementsAre("ab", "cd", "open"));
    EXPECT_TRUE(SplitAttributes(" \t\r\n").empty());
}

TEST(Strings, SplitCSV) {
    EXPECT_THAT(SplitCSV("\"\""), ElementsAre(""));
    EXPECT_THAT(SplitCSV(" \"x\" , y "), ElementsAre("x", "y"));
    // The comma splits even between quotes. Each half then has a quote at one end only, and since
    // quotes go only as a pair, both stay.
    EXPECT_THAT(SplitCSV("\"a,b\""), ElementsAre("\"a", "b\""));
    EXPECT_THAT(SplitCSV(""), ElementsAre(""));
    EXPECT_THAT(SplitCSV("\""), ElementsAre("\""));
}

TEST(Strings, SplitIDAndDropExtra) {
    struct Case {
        std::string text, id, title;
    };
    // The first '#' divides, so "A#B#C" keeps "B#C" as its title. Both halves are trimmed, and a
    // text without '#' is all ID.
    const Case cases[] = {
        {"#Title", "", "Title"}, {"ID#", "ID", ""},           {"A#B#C", "A", "B#C"},
        {" x ", "x", ""},        {" K1 # Kas ", "K1", "Kas"},
    };
    for (const auto& c : cases) {
        const auto [id, title] = SplitID(c.text);
        EXPECT_EQ(id, c.id) << c.text;
        EXPECT_EQ(title, c.title) << c.text;
    }
    const auto [id, words] = SplitWordsWithID("K1#Petty cash, Brussels");
    EXPECT_EQ(id, "K1");
    EXPECT_THAT(words, ElementsAre("Petty", "cash", "Brussels"));

    std::string text = "ID#title#more";
    // The text is cut in place from the first '#' onwards; without one it stays as it is.
    StringDropExtra(text);
    EXPECT_EQ(text, "ID");
    text = "plain";
    StringDropExtra(text);
    EXPECT_EQ(text, "plain");
}

TEST(Strings, Unquoted) {
    struct Case {
        std::string text, expected;
    };
    // One matching pair of quotes or angle brackets goes first, then an encoded word is decoded to
    // UTF-8: the single Latin-1 byte E9 becomes C3 A9. The literal cut in two spells its text
    // without the sequence that older C++ reads as a trigraph.
    const Case cases[] = {
        {"<john@example.com>", "john@example.com"},
        {"\"John Smith\"", "John Smith"},
        {"'single'", "single"},
        {"\"\"", ""},
        {"\"", "\""},
        {"\"mismatch'", "\"mismatch'"},
        {"\"\"x\"\"", "\"x\""},  // one pair only
        {"\"=?UTF-8?B?SGVsbG8gd8O2cmxk?=\"", "Hello w\xC3\xB6rld"},
        {"=?iso-8859-1?Q?caf=E9?=", "caf\xC3\xA9"},
        {"=?koi8-r?B?5MHS?=", "=?koi8-r?B?5MHS?="},  // unknown character set
        {"=?utf-8?Q?"
         "?=",
         "=?utf-8?Q?"
         "?="},              // decodes to nothing: kept
        {"=?x?=", "=?x?="},  // too short to be a word
    };
    for (const auto& c : cases)
        EXPECT_EQ(Unquoted(c.text), c.expected) << c.text;
}

TEST(Strings, BlankAndNumericTests) {
    EXPECT_TRUE(StringIsEmpty(""));
    EXPECT_TRUE(StringIsEmpty(" \t\r\n\xC2\xA0\xE3\x80\x80"));  // no-break and ideographic space
    EXPECT_FALSE(StringIsEmpty(" x "));
    EXPECT_FALSE(StringIsEmpty("\xC3"));  // an invalid byte is not white space

    // Digits alone pass: a sign, a blank or an empty text makes the answer false.
    EXPECT_TRUE(StringIsNumeric("0123"));
    EXPECT_FALSE(StringIsNumeric(""));
    EXPECT_FALSE(StringIsNumeric("-1"));
    EXPECT_FALSE(StringIsNumeric("1 "));

    EXPECT_TRUE(CharIsAlphaNumeric('_'));
    EXPECT_TRUE(CharIsAlphaNumeric('Z'));
    // U+00E9 is a letter, but the test covers ASCII letters and digits plus '_'.
    EXPECT_FALSE(CharIsAlphaNumeric(U'\u00E9'));
    EXPECT_FALSE(CharIsAlphaNumeric('-'));
}

TEST(Strings, StartsAndEndsLikeNames) {
    // Case and the blank after the name are ignored when the ending is compared.
    EXPECT_TRUE(StringEndsWith("notes.TXT ", ".txt"));
    EXPECT_TRUE(StringEndsWith("notes.txt", "txt"));
    EXPECT_FALSE(StringEndsWith("txt", ".txt"));  // shorter than the ending
    EXPECT_FALSE(StringEndsWith("notes.doc", ".txt"));
    EXPECT_TRUE(StringStartsWith("Invoice 12", "INVOICE"));
    EXPECT_FALSE(StringStartsWith("In", "Invoice"));
}

TEST(Strings, StringIsValidID) {
    EXPECT_TRUE(StringIsValidID("My_ID1"));
    EXPECT_TRUE(StringIsValidID("1abc"));
    EXPECT_FALSE(StringIsValidID("My-ID"));
    EXPECT_FALSE(StringIsValidID(""));
    // 20 characters is the longest valid ID; the 21st makes it invalid.
    EXPECT_TRUE(StringIsValidID(std::string(20, 'a')));
    EXPECT_FALSE(StringIsValidID(std::string(21, 'a')));
}

TEST(Strings, IndexOfFilterAndContains) {
    const std::vector<std::string> list = {"a", "B", "a"};
    EXPECT_EQ(StringsIndexOf(list, "a"), 0);
    // Without a folding function the comparison is exact, so "b" does not find "B", and -1 reports
    // no match.
    EXPECT_EQ(StringsIndexOf(list, "b"), -1);
    const StringAs lower = [](std::string_view s) {
        std::string out(s);
        // The cast to unsigned char matters because std::tolower is undefined for negative values,
        // which bytes above 127 give where char is signed.
        for (char& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    EXPECT_EQ(StringsIndexOf(list, "b", lower), 1);
    EXPECT_TRUE(StringsContains(list, "B"));
    EXPECT_FALSE(StringsContains(list, "c"));

    // The callback both changes and drops items: nullopt removes the empty text. The final true
    // also removes repeated results, so the second "x!" goes and the first keeps its place.
    const Strings kept = StringsFilter(
        {"x", "", "y", "x"},
        [](const std::string& s) -> std::optional<std::string> {
            if (s.empty()) return std::nullopt;
            return s + "!";
        },
        true);
    EXPECT_THAT(kept, ElementsAre("x!", "y!"));
    const Strings all = StringsFilter(
        {"x", "x"}, [](const std::string& s) { return std::optional<std::string>(s); }, false);
    EXPECT_THAT(all, ElementsAre("x", "x"));
}

TEST(Strings, PartialMatchWords) {
    struct Case {
        std::vector<std::string> filters, words;
        bool expected;
    };
    // Filter words are compared as beginnings of words, ignoring case, and no filter at all
    // matches. In the reversed pair "ca" is met at "cash", behind which no word begins with "pe".
    const Case cases[] = {
        {{}, {"a"}, true},
        {{"pe", "ca"}, {"Petty", "cash"}, true},
        {{"ca", "pe"}, {"Petty", "cash"}, false},        // order counts
        {{"p", "pe"}, {"Petty", "cash"}, true},          // one word serves several filters
        {{"cash"}, {"Petty", "cas"}, false},             // a longer filter word never matches
        {{"bru"}, {"Petty", "cash", "Brussels"}, true},  // the first one matches anywhere
        {{"x"}, {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PartialMatchWords(c.filters, c.words), c.expected)
            << ::testing::PrintToString(c.filters);
}

TEST(Strings, MatchStringID) {
    struct Case {
        std::string filter, item;
        int method;
        bool expected;
    };
    // Method 0 compares the trimmed filter with the ID, the title or the whole item, ignoring
    // case. Method 1 wants the complete ID with its punctuation and blanks left out, so "K-1 2"
    // answers to "k12" but not to "k1". Methods 2 and 3 match beginnings of words, 2 in the title
    // and 3 in the ID. An unknown method such as 4 matches nothing.
    const Case cases[] = {
        {"ab?", "AB#Something", 0, true},
        {" something ", "AB#Something", 0, true},
        {"AB#Something", "ab#something", 0, true},
        {"abc", "AB#Something", 0, false},
        {"k12", "K-1 2#Kas", 1, true},
        {"k1", "K-1 2#Kas", 1, false},
        {"pet ca", "K1#Petty cash", 2, true},
        {"k1", "K1#Petty cash", 2, false},
        {"k", "K1 x#Petty cash", 3, true},
        {"--", "K1#Petty cash", 2, true},  // no word characters: every item
        {"ab", "AB#x", 4, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchStringID(c.filter, c.item, c.method), c.expected)
            << c.filter << " / " << c.item << " / " << c.method;
}

TEST(Strings, VarID) {
    struct Case {
        std::string text, expected;
    };
    // A run of other characters becomes one '_', which is dropped at the end, and a leading digit
    // gets a '_' in front. The last three cases fix the length: a long word stops at 121 bytes,
    // and 99 + 1 + 21 is 121 as well, but once 101 bytes are in place a further word is no longer
    // begun.
    const Case cases[] = {
        {"", "_"},
        {"!!!", "_"},
        {"-x", "_x"},
        {"Total (net)", "Total_net"},
        {"2024 report", "_2024_report"},
        {"rate__2", "rate_2"},
        {"  trim me\t", "trim_me"},
        {"caf\xC3\xA9 bar", "caf_bar"},
        {std::string(150, 'a'), std::string(121, 'a')},
        {std::string(99, 'a') + " " + std::string(60, 'b'),
         std::string(99, 'a') + "_" + std::string(21, 'b')},
        {std::string(101, 'a') + " " + std::string(10, 'b'), std::string(101, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarID(c.text), c.expected) << c.text;
}

TEST(Strings, FileID) {
    struct Case {
        std::string text, expected;
    };
    // Unlike VarID this keeps blanks and much punctuation. A run of unfit bytes gives one '_', so
    // the two bytes of the accented letter leave a single one.
    const Case cases[] = {
        {"Hello, World!", "Hello_ World!"},
        {"123", "_123"},
        {"", "_"},
        {"a/b\\c", "a_b_c"},
        {"Caf\xC3\xA9 (1)", "Caf_ (1)"},
        {"x._!@#$%+-=()[]{}", "x._!@#$%+-=()[]{}"},
    };
    // Feeding the result back in shows that a second pass changes nothing, so IDs that are already
    // stored can go through FileID again.
    for (const auto& c : cases) {
        EXPECT_EQ(FileID(c.text), c.expected) << c.text;
        EXPECT_EQ(FileID(c.expected), c.expected) << "a valid ID comes back unchanged";
        EXPECT_TRUE(IsFileID(c.expected));
    }
    EXPECT_FALSE(IsFileID("a,b"));
    EXPECT_FALSE(IsFileID("1a"));
    EXPECT_FALSE(IsFileID(""));
}

// Reduces a comparison result to -1, 0 or 1, since only its sign is compared here and its size may
// vary.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(Strings, StringCompareNaturalOrder) {
    struct Case {
        std::string a, b;
        bool ignoreCase;
        int sign;
    };
    // Digit runs compare by value: leading zeros are skipped, then the longer run is greater, then
    // the first differing digit decides. So "file2" precedes "file10", and "a7" equals "a007". In
    // "a 1" against "a01" the blank meets a digit, and the byte order decides.
    const Case cases[] = {
        {"", "", true, 0},
        {"", "a", true, -1},
        {"a", "", true, 1},
        {"file2", "file10", true, -1},
        {"a9", "a10", false, -1},
        {"File10", "file10", true, 0},
        {"a7", "a007", true, 0},
        {"a1", "a1b", true, -1},
        {"Z", "a", true, 1},
        {"Z", "a", false, -1},
        {"x10", "x9", true, 1},
        {"_", "a", true, -1},        // '_' sorts before letters once they are folded
        {"\xC3\xA9", "z", true, 1},  // bytes above 127 after all ASCII
        {"a 1", "a01", true, -1},
        {"img12b", "img12a", true, 1},
        {"v1.10", "v1.9", true, 1},
        // Digit runs of any length: no 64-bit accumulation, so no overflow.
        {std::string(40, '9'), std::string(39, '9'), true, 1},
        {"x" + std::string(40, '9') + "1", "x" + std::string(40, '9') + "2", true, -1},
        {"n" + std::string(25, '0') + "5", "n5", true, 0},
        {"99999999999999999999", "18446744073709551615", true, 1},  // 2^64 - 1 < 10^20 - 1
        {"9223372036854775808", "9223372036854775807", true, 1},    // just above 2^63 - 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(StringCompare(c.a, c.b, c.ignoreCase)), c.sign)
            << c.a << " vs " << c.b << " ignoreCase " << c.ignoreCase;
        // The swapped call must give the opposite sign, so each row tests both directions.
        EXPECT_EQ(Sign(StringCompare(c.b, c.a, c.ignoreCase)), -c.sign)
            << c.b << " vs " << c.a << " ignoreCase " << c.ignoreCase;
    }
    EXPECT_TRUE(StringLT("a9", "a10"));
    EXPECT_TRUE(StringEQ("A07", "a7"));
    EXPECT_TRUE(StringNE("a7", "a8"));
}

TEST(Strings, NaturalSortOrder) {
    std::vector<std::string> names = {"a10", "A9", "a1b", "a1", "b", "a010x", "a10", "_z", "a9"};
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return StringLT(a, b); });
    // "A9" and "a9" are equivalent, so their order comes from the input and needs the stable sort.
    // "a010x" follows "a10" because both numbers are 10 and the shorter text then comes first.
    EXPECT_THAT(names,
                ElementsAreArray({"_z", "a1", "a1b", "A9", "a9", "a10", "a10", "a010x", "b"}));
}

// A random text from a small alphabet that provokes every rule: digits and zeros in runs, letters
// in both cases, '_' (between the cases), bytes around the digits and above 127.
std::string RandomText(std::mt19937& random) {
    // The zero appears four times among the 27 characters, which makes leading zeros and runs of
    // zeros common.
    static const std::string alphabet = std::string("0000123456789aAbBzZ_/:. ") + "\xC3\xA9\x7F";
    std::uniform_int_distribution<int> length(0, 8);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> longRun(0, 15);
    std::string text;
    for (int n = length(random); n > 0; --n) {
        // About one step in 16 adds a run of 18 to 42 nines, lengths on both sides of the 19 and
        // 20 digits where signed and unsigned 64-bit numbers end.
        if (longRun(random) == 0) {
            text += std::string(static_cast<std::size_t>(18 + length(random) * 3), '9');
        } else {
            text += alphabet[pick(random)];
        }
    }
    return text;
}

// Every comparator is a strict weak ordering: irreflexive, asymmetric, transitive, and with
// transitive equivalence, so a sort never sees "less" both ways.
TEST(Strings, StringCompareIsAStrictWeakOrdering) {
    // The fixed seed lets a failure be repeated with the same standard library.
    std::mt19937 random(20241231);
    // The fixed texts include equivalent pairs such as "0" and "00", so that ties are tested
    // whatever the random part yields. With the 300 random ones there are 312.
    std::vector<std::string> texts = {"",
                                      "0",
                                      "00",
                                      "a",
                                      "A",
                                      "_",
                                      "9",
                                      "a0",
                                      "a00",
                                      "a1",
                                      std::string(40, '9'),
                                      std::string(20, '0') + "1"};
    for (int i = 0; i < 300; ++i)
        texts.push_back(RandomText(random));

    // Both modes are needed, because folding changes which texts are equivalent and where '_'
    // sorts.
    for (const bool ignoreCase : {true, false}) {
        const auto less = [ignoreCase](const std::string& a, const std::string& b) {
            return StringCompare(a, b, ignoreCase) < 0;
        };
        // Equivalence is derived from less alone, which is how std::sort sees it.
        const auto equivalent = [&](const std::string& a, const std::string& b) {
            return !less(a, b) && !less(b, a);
        };
        for (const auto& a : texts) {
            ASSERT_FALSE(less(a, a)) << a;
            for (const auto& b : texts) {
                // Comparing signs covers ties too: a zero one way must be a zero the other way.
                ASSERT_EQ(Sign(StringCompare(a, b, ignoreCase)),
                          -Sign(StringCompare(b, a, ignoreCase)))
                    << a << " / " << b;
            }
        }
        std::uniform_int_distribution<std::size_t> pick(0, texts.size() - 1);
        // All triples of 312 texts would be some 30 million, so transitivity is sampled, while the
        // pairs above are tested in full.
        for (int n = 0; n < 200000; ++n) {
            const auto& a = texts[pick(random)];
            const auto& b = texts[pick(random)];
            const auto& c = texts[pick(random)];
            if (less(a, b) && less(b, c)) {
                ASSERT_TRUE(less(a, c)) << a << " < " << b << " < " << c;
            }
            if (equivalent(a, b) && equivalent(b, c)) {
                ASSERT_TRUE(equivalent(a, c)) << a << " ~ " << b << " ~ " << c;
            }
        }
        // A sort with these comparisons leaves every neighbour in order.
        std::vector<std::string> sorted = texts;
        // The order matters: std::sort has undefined behaviour with an inconsistent comparison,
        // and a failed ASSERT above leaves the test before this point.
        std::sort(sorted.begin(), sorted.end(), less);
        for (std::size_t i = 1; i < sorted.size(); ++i)
            ASSERT_FALSE(less(sorted[i], sorted[i - 1])) << sorted[i - 1] << " / " << sorted[i];
    }
}

TEST(Strings, StringAsIntSaturates) {
    struct Case {
        std::string text;
        std::int64_t expected;
    };
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    // Blanks are skipped and reading stops at the first other character. A minus still counts
    // while the value is zero, so "0-5" gives -5, but "12-3" ends at 12. Values beyond the range
    // stop at its limits: one above kMax gives kMax, and 40 nines behind a minus give kMin.
    const Case cases[] = {
        {"12abc", 12},
        {"-7", -7},
        {" 4 2", 42},
        {"x1", 0},
        {"0-5", -5},
        {"12-3", 12},
        {"", 0},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {std::string(40, '9'), kMax},
        {"-9223372036854775808", kMin},
        {"-" + std::string(40, '9'), kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringAsInt(c.text), c.expected) << c.text;
}

TEST(Strings, SmallHelpers) {
    EXPECT_EQ(JoinLines({"a", "b"}), "a\r\nb");
    EXPECT_EQ(StringIf(true, "x", "y"), "x");
    EXPECT_EQ(StringIf(false, "x", "y"), "y");
    // Both functions divide at the first separator. Without one, StringBefore returns the whole
    // text and StringBehind an empty one.
    EXPECT_EQ(StringBefore("key=value=x", "="), "key");
    EXPECT_EQ(StringBefore("plain", "="), "plain");
    EXPECT_EQ(StringBehind("key=value=x", "="), "value=x");
    EXPECT_EQ(StringBehind("plain", "="), "");
    EXPECT_EQ(IntAsString(-42), "-42");
    int value = 15;
    // The variable itself is changed: 15 is pulled down to 10, and -3 below is raised to 0.
    IntLimit(value, 0, 10);
    EXPECT_EQ(value, 10);
    value = -3;
    IntLimit(value, 0, 10);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(yn(true), "yes");
    EXPECT_EQ(yn(false), "no");
}

}  // namespace
}  // namespace data
