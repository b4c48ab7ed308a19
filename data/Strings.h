#pragma once
// Small text operations out of which the program builds its messages, lists, identifiers and sort
// orders. Every text is UTF-8. Letters, digits and word characters are ASCII only (A-Z, a-z, 0-9
// and, for word characters, '_'); white space is Unicode white space. None of these operations
// reports an error.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Lists.h"

namespace data {

// ---- Splitting and joining ----

// Splits at every line feed; carriage returns at the start and end of each line go. The empty
// text gives one empty line, a text ending in a line feed a last empty line.
Strings SplitLines(std::string_view text);
// At most `max` lines: a longer text keeps its first lines, the last one kept replaced by
// `marker` (when the marker is not empty and max is above 1), joined with CR LF.
std::string MaxLines(std::string_view text, std::string_view marker, int max);
// The maximal runs of word characters, in order.
Strings SplitWords(std::string_view text);
// The words joined by single blanks, trimmed, and each pair of blanks made one, so that an empty
// word between two others leaves one blank.
std::string JoinWords(const std::vector<std::string>& words);
// Words as on a command line or inside a tag: separated by characters of code 32 or below, a word
// that begins with a double quote running to the next double quote.
Strings SplitAttributes(std::string_view text);
// Values separated by ',' with white space trimmed and one pair of enclosing double quotes
// removed. Commas inside quotes still split.
Strings SplitCSV(std::string_view text);
// An ID text "id#title": the trimmed text before the first '#' and the trimmed text after it.
std::pair<std::string, std::string> SplitID(std::string_view text);
// SplitID, then the words of the title.
std::pair<std::string, Strings> SplitWordsWithID(std::string_view text);
// Cuts the text before its first '#'.
void StringDropExtra(std::string& text);
// Drops one pair of enclosing quotes (double, single or angle brackets) and decodes a text made
// of mail-header encoded words (in the character sets of data::Charset). A text that does not
// decode stays as it is.
std::string Unquoted(std::string_view text);
// The texts joined with CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// ---- Tests and look-ups ----

// True for the empty text and for white space only.
bool StringIsEmpty(std::string_view text);
// The end (start) of the text equals `ending` (`beginning`) as PathEqualID compares names: letter
// case, and blanks, dots, colons and slashes at either end, do not count.
bool StringEndsWith(std::string_view text, std::string_view ending);
bool StringStartsWith(std::string_view text, std::string_view beginning);
// One run of at most 20 word characters.
bool StringIsValidID(std::string_view text);
// Index of the first item equal to the value (both normalised when a normaliser is given); -1
// when none.
int StringsIndexOf(const std::vector<std::string>& list, std::string_view value,
                   const StringAs& normaliser = {});
bool StringsContains(const std::vector<std::string>& list, std::string_view value);
// Keeps the texts that the filter returns (the filter returns nothing to drop a value); with
// `unique` a text already kept is not kept again.
using StringFilter = std::function<std::optional<std::string>(const std::string&)>;
Strings StringsFilter(const std::vector<std::string>& values, const StringFilter& filter,
                      bool unique);
// Every filter word, in order, begins some word at or after the word that the previous filter
// word began (letter case ignored).
bool PartialMatchWords(const std::vector<std::string>& filters,
                       const std::vector<std::string>& words);
// Matches a typed filter against an ID text "id#title": method 0 the whole item, its ID or its
// title; 1 the ID's words run together; 2 the filter's words as prefixes of the title's words; 3
// the same against the ID's words.
bool MatchStringID(std::string_view filter, std::string_view item, int method);
// Not empty and ASCII digits only.
bool StringIsNumeric(std::string_view text);
// A word character: ASCII letter, digit or '_'.
bool CharIsAlphaNumeric(char32_t ch);
// A byte of an ASCII word: a digit, a letter or '_' (identifiers, search words).
inline bool IsAsciiWordByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// ---- Identifiers ----

// An identifier from free text: ASCII letters and digits, gaps made one '_', never empty, never
// beginning with a digit, at most about 120 bytes.
std::string VarID(std::string_view text);
// An ID that is friendly as a file name and as a template field name; letters, digits, the blank
// and "._!@#$%+-=()[]{}" are kept, runs of other characters become one '_'.
std::string FileID(std::string_view text);
// A valid field name: FileID leaves it unchanged.
inline bool IsFileID(std::string_view text) {
    return FileID(text) == text;
}
// `length` characters drawn from `alphabet` (non-empty ASCII) with the program's pseudo-random
// generator. Not for secrets.
std::string UniqueString(int length, std::string_view alphabet);
// A 20-character identifier of ASCII letters and digits.
std::string UniqueID();

// ---- Order ----

// The program's natural order: runs of digits compare by their value (leading zeros do not count,
// runs of any length), other bytes by their code, ASCII letters folded with `ignoreCase`. Negative,
// zero or positive. It is a total preorder, so StringLT is a strict weak ordering for sorting.
int StringCompare(std::string_view s1, std::string_view s2, bool ignoreCase);
// The sort order of every table and list: StringCompare ignoring case, below zero.
inline bool StringLT(std::string_view s1, std::string_view s2) {
    return StringCompare(s1, s2, true) < 0;
}
// Equal in the natural order ignoring case: letter case and leading zeros of numbers do not count.
inline bool StringEQ(std::string_view s1, std::string_view s2) {
    return StringCompare(s1, s2, true) == 0;
}
inline bool StringNE(std::string_view s1, std::string_view s2) {
    return StringCompare(s1, s2, true) != 0;
}

// ---- Small helpers ----

inline std::string StringIf(bool flag, std::string_view text1, std::string_view text2) {
    return std::string(flag ? text1 : text2);
}
// The text before the first occurrence of the separator; the whole text when there is none.
std::string StringBefore(std::string_view text, std::string_view separator);
// The text after the first occurrence of the separator; empty when there is none.
std::string StringBehind(std::string_view text, std::string_view separator);
// The leading signed decimal number of a text: digits accumulate, a '-' while the number is
// still 0 makes it negative, characters of code 32 or below are skipped, anything else ends it
// ("12abc" 12, " 4 2" 42, "0-5" -5, "12-3" 12). A number beyond the 64-bit range saturates at
// the largest or smallest value.
std::int64_t StringAsInt(std::string_view text);
std::string IntAsString(std::int64_t value);
// The value in base 36 with the digits 0-9 and a-z, without leading zeros ("0" for 0).
std::string Base36(std::uint64_t value);
template <class T>
void IntLimit(T& value, T minimum, T maximum) {
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
}
// The text with ASCII letters in lower case.
std::string AsciiLower(std::string_view text);
// The text with ASCII letters in upper case: protocol words, whatever the locale.
std::string AsciiUpper(std::string_view text);
inline std::string yn(bool flag) {
    return flag ? "yes" : "no";
}

// ---- White space and replacing ----

// True for the characters that Unicode calls white space, at `pos`; `len` gets the byte length.
bool SpaceAt(std::string_view text, std::size_t pos, std::size_t& len);
// White space removed from both ends (Unicode white space, ASCII's included).
std::string_view TrimSpace(std::string_view text);
// Every occurrence of `from` replaced by `to`; an empty `from` leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace data
