/*
 * Orders version texts in three steps: whole texts, then lists of words, then the first pair of
 * words that differ. A step passes on just what it could not settle itself, so the word comparison
 * never has to report a tie.
 */
#include "data/Version.h"

#include <cstdint>

#include "data/Strings.h"

namespace data {

int CompareVersion(std::string_view first, std::string_view second) {
    if (first == second) return 0;
    // Both texts being empty was settled above, so here the other one has content.
    if (first.empty()) return 1;
    if (second.empty()) return -1;
    return CompareVersionWords(SplitWords(first), SplitWords(second));
}

int CompareVersionWords(const std::vector<std::string>& first,
                        const std::vector<std::string>& second) {
    const std::size_t common = std::min(first.size(), second.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (first[i] != second[i]) return CompareVersionWord(first[i], second[i]);
    }
    // All common words are equal, so the longer list is newer: "1.2" comes before "1.2.0".
    if (first.size() == second.size()) return 0;
    return first.size() < second.size() ? -1 : 1;
}

// Requires words that differ. Equal lengths compare byte by byte, which suits digits:
// "20240301120000" is above "20240101120000". For "10" and "9" the folded numbers are 17 * 32 + 16
// = 560 and 25, so "10" is newer.
int CompareVersionWord(std::string_view first, std::string_view second) {
    if (first.size() == second.size()) return first > second ? 1 : -1;
    // Digits fold to 16..25 and letters without case, so a longer run of digits is larger.
    const auto fold = [](std::string_view word) {
        std::uint64_t number = 0;
        for (const char c : word)
            number = (number << 5) | (static_cast<unsigned char>(c) & 31u);
        return number;
    };
    return fold(first) >= fold(second) ? 1 : -1;
}

}  // namespace data
