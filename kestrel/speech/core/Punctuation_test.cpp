/*
 * Pins the spoken word of each sign together with the context that selects it. Most comparisons go
 * through a helper that evens out the blanks, so the rows show only the order of words and text.
 * The exact blanks have a test of their own, which calls the conversion directly.
 */
#include "kestrel/speech/core/Punctuation.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

// The result with its runs of blanks made one and trimmed: the parts joined by single blanks.
std::string Parts(std::string_view sentence, bool pause = false) {
    // Drops blanks at the start and after another blank, then the last one, so "x  equals  y" is
    // compared as "x equals y".
    std::string spoken = PronounsePunctuation(sentence, pause), result;
    for (std::size_t i = 0; i < spoken.size(); ++i) {
        if (spoken[i] == ' ' && (result.empty() || result.back() == ' ')) continue;
        result += spoken[i];
    }
    if (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

TEST(Punctuation, MarksBecomeWordsByTheirContext) {
    struct Case {
        std::string sentence, parts;
    } cases[] = {
        {"x = y * 2", "x equals y multiply by 2"},
        {"5 * 3", "5 asterisk 3"},
        {"(5 * 3)", "open bracket 5 multiply by 3 close bracket"},
        {"a/b", "a slash b"},
        {"x = a/b", "x equals a divide by b"},
        {"a /= b", "a divide by equals b"},
        {"a != b", "a not equals b"},
        {"a == b", "a is equal b"},
        {"a <= b", "a less or equals b"},
        {"a >= b", "a more or equals b"},
        {"a << 2", "a shift left 2"},
        {"a >> 2", "a shift right 2"},
        {"a < b > c", "a less than b more than c"},
        {"a && b || c", "a and b or c"},
        {"a & b | c", "a ampersant b vertical bar c"},
        {"// note here", "comment note here"},
        {"a//b", "a slash slash b"},
        {"/// x y", "slash slash slash x y"},
        {"http://x", "http colon slash slash x"},
        {"/* c */", "open comment c close comment"},
        {"don't", "don't"},
        {"'9", "single quote 9"},
        {"it's'", "it's single quote"},
        {"say \"hi\" now", "say open quote hi close quote now"},
        {"12\" wide", "12 bracket wide"},
        {"3.5", "3 dot 5"},
        {"10 €", "10 euro"},
        {"100 %", "100 %"},
        {") 2 * 3", "close bracket 2 asterisk 3"},
        {") x = 2 * 3", "close bracket x equals 2 multiply by 3"},
        {"[a] {b}", "open square a close square open curly b close curly"},
        {"#1 $2 @me ^ ~ \\ ; : , + - ? !",
         "number 1 dollar 2 at me caret tilde backslash "
         "semicolon colon comma plus minus question exclamation"},
        {"£¥§©«®»“”‰",
         "pound yen paragraph copyright open guillemet trademark close guillemet "
         "open ditto close ditto per mille"},
        {"", ""},
    };
    // Several rows form pairs that differ only in context: "5 * 3" and "(5 * 3)" show the effect
    // of brackets, "a/b" and "x = a/b" that of an earlier equals sign. The two rows starting with
    // ")" show that a stray closing bracket does not turn on multiplication, while a later '='
    // still does.
    for (const auto& c : cases)
        EXPECT_EQ(Parts(c.sentence), c.parts) << c.sentence;
}

TEST(Punctuation, TheFinalFullStopIsSpokenOnlyWithoutThePause) {
    EXPECT_EQ(Parts("It works.", false), "It works period");
    EXPECT_EQ(Parts("It works.", true), "It works.");
    // The pause silences only a full stop at the very end; one inside the sentence is still
    // spoken.
    EXPECT_EQ(Parts("a.b", true), "a dot b");
}

TEST(Punctuation, TextPiecesKeepTheirBlanks) {
    // The pieces "x " and " y" keep their own blanks and the joining adds one more on each side of
    // the word, hence the doubles.
    EXPECT_EQ(PronounsePunctuation("x = y", false), "x  equals  y");
    EXPECT_EQ(PronounsePunctuation("a,", false), "a comma ");
    // The sign takes several bytes in UTF-8 but yields one word, and the empty rest after it adds
    // the final blank.
    EXPECT_EQ(PronounsePunctuation("10 €", false), "10  euro ");
}

}  // namespace
}  // namespace kestrel
