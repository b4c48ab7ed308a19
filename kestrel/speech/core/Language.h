#pragma once
// The languages the program knows, each with its most frequent words, and what speech makes of a
// text before reading it: how much it looks like a language, whether a line is plain prose, and
// its sentences. Pure functions, callable from any thread.

#include <string>
#include <string_view>
#include <vector>

#include "data/Lists.h"

namespace kestrel {

struct LanguageInfo {
    std::string ID;     // two-letter code
    std::string Title;  // English name
    // Lower-case frequent words, cut by the SplitWords rule; empty for languages without a list.
    data::Strings mostOccurringWords;

    // How much the text looks like this language, from 0 to 1: four times the share of frequent
    // words among the words of its first 1000 bytes, plus 0.3 for fewer than 10 words, at most 1.
    // A text without words scores 0.
    double TextLike(std::string_view text) const;
};

// The nine known languages, English first.
const std::vector<LanguageInfo>& LanguageInfos();
const LanguageInfo& EnglishLanguage();

// The choices of a subtitle language: "# (None)", then each known language in list order as its
// ID, "# " and its title ("en# English").
std::vector<std::string> SubtitleLanguageList();

// The share of frequent words from which the clipboard reader speaks a long text.
inline constexpr double kEnglishEnough = 0.3;

// True when every character is a control character or blank, an ASCII letter or digit, or one of
// _ . ? ! " ' , - ( ). Any other character, non-ASCII included, makes it false.
bool IsStoryText(std::string_view line);

// The sentences of a text, in order: a sentence ends at '.', '!' or '?' after a word of two or
// more letters when a blank, a closing quote or a closing bracket follows. A sentence whose lines
// are not all prose is read line by line, empty lines included; prose lines are joined by blanks.
data::Strings SplitSentences(std::string_view text);

}  // namespace kestrel
