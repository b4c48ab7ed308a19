/*
 * Checks the language table, the subtitle choices and the three text functions against literal
 * expectations. The table tests come first and pin the order and sizes of the lists, since the
 * later scores depend on which words count as frequent. The scoring, prose and sentence tests then
 * run small tables of inputs through one function each, so a new edge case is usually one more
 * row.
 */
#include "kestrel/speech/core/Language.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(Language, TheTableHoldsNineLanguagesWithTheEnglishListInFull) {
    const auto& infos = LanguageInfos();
    std::vector<std::string> ids;
    for (const auto& info : infos)
        ids.push_back(info.ID);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"en", "fr", "es", "de", "nl", "hi", "zh", "ar", "ru"}));
    // Compares addresses, not contents: the English entry must be the first element of the table
    // itself and not a copy of it.
    EXPECT_EQ(&EnglishLanguage(), &infos.front());
    EXPECT_EQ(EnglishLanguage().Title, "English");
    ASSERT_EQ(EnglishLanguage().mostOccurringWords.size(), 279u);
    EXPECT_EQ(EnglishLanguage().mostOccurringWords.front(), "a");
    EXPECT_EQ(EnglishLanguage().mostOccurringWords.back(), "yourselves");
    // The other lists, cut by the same rule.
    std::vector<std::size_t> sizes;
    for (const auto& info : infos)
        sizes.push_back(info.mostOccurringWords.size());
    // The sizes follow the order of the IDs above, so the four zeros are hi, zh, ar and ru, which
    // have no word list.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{279, 195, 107, 167, 502, 0, 0, 0, 0}));
    EXPECT_TRUE(infos[2].mostOccurringWords.Contains("Dios"));
    // Accented words fall apart into their ASCII pieces.
    EXPECT_TRUE(infos[1].mostOccurringWords.Contains("ann"));
}

TEST(Language, SubtitleLanguagesStartWithNoneThenEachLanguageByIDAndTitle) {
    const std::vector<std::string> list = SubtitleLanguageList();
    ASSERT_EQ(list.size(), LanguageInfos().size() + 1);
    EXPECT_EQ(list[0], "# (None)");
    EXPECT_EQ(list[1], "en# English");
    EXPECT_EQ(list[2], "fr# French");
    EXPECT_EQ(list.back(), "ru# Russian");
}

TEST(Language, TextLikeScoresTheShareOfFrequentWords) {
    struct Case {
        std::string text;
        double score;
    } cases[] = {
        {"the cat is on the mat", 1.0},  // 4 of 6, plus 0.3 for a short text
        {"", 0.0},
        {"ÄÖÜ €€ --- ...", 0.0},
        {"xylophone", 0.3},
        {"The CAT", 0.3 + 4.0 / 2},
        // 50 Dutch words, "in" and "is" among them.
        {"de kat zit op de mat en de hond ligt in de mand naast het vuur terwijl de regen tegen "
         "het raam tikt maar het is koud buiten en niemand wil nu naar buiten gaan omdat de wind "
         "zo hard waait dat zelfs de bomen buigen onder zijn kracht vandaag",
         0.16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The rows may hold the uncapped sum, and the minimum applies the cap: "The CAT" has one
        // frequent word of two, so 4 * 1/2 + 0.3 = 2.3 is expected as 1. The Dutch row has 50
        // words and gets no bonus for short texts: 4 * 2/50 = 0.16.
        EXPECT_NEAR(EnglishLanguage().TextLike(c.text), std::min(c.score, 1.0), 1e-9);
    }
}

TEST(Language, TextLikeReadsOnlyTheFirst1000Bytes) {
    std::string text(1000, ' ');
    for (int i = 0; i < 100; ++i)
        text += " the";
    // The 1000 blanks fill the whole range that is read, so the hundred frequent words behind them
    // don't count and the text has no words.
    EXPECT_EQ(EnglishLanguage().TextLike(text), 0.0);
    std::string english;
    while (english.size() < 1000)
        english += "the xylophone ";
    // Every second word is frequent, so four times the share is about 2 and is capped at exactly
    // 1, which allows an exact comparison.
    EXPECT_EQ(EnglishLanguage().TextLike(english + std::string(5000, 'q')), 1.0);
}

TEST(Language, StoryTextIsProseCharactersOnly) {
    struct Case {
        std::string line;
        bool story;
    } cases[] = {
        {"Hello, world!", true}, {"", true},       {"\t\"Don't (go) - now?\"", true},
        {"a: b", false},         {"naïve", false}, {"x = 1;", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsStoryText(c.line), c.story) << c.line;
}

TEST(Language, SplitSentences) {
    struct Case {
        std::string text;
        std::vector<std::string> sentences;
    } cases[] = {
        {"Hello world. How are you? Fine", {"Hello world.", "How are you?", "Fine"}},
        {"He said \"Stop.\" Then left.", {"He said \"Stop.\"", "Then left."}},
        {"(See this.) Then", {"(See this.)", "Then"}},
        {"Version 3.5 is out.", {"Version 3.5 is out."}},
        {"e.g. this", {"e.g. this"}},
        {"It is a. B", {"It is a. B"}},
        {"Done.Next", {"Done.Next"}},
        {"  \r\n  ", {}},
        {"", {}},
        {"Two lines\r\nof prose", {"Two lines of prose"}},
        {"Set it:\nx = 1;\n\nthen go", {"Set it:", "x = 1;", "", "then go"}},
        {"Wow!! Really", {"Wow!! Really"}},
        {"Stop! Go", {"Stop!", "Go"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The rows that must not split each break one condition: "3.5" and "e.g." lack a word of
        // two letters before the mark, "Done.Next" lacks the blank after it, and in "Wow!!" the
        // first mark is followed by a mark and the second has no word before it.
        EXPECT_EQ(SplitSentences(c.text), data::Strings(c.sentences));
    }
}

}  // namespace
}  // namespace kestrel
