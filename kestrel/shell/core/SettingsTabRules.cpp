/*
 * Normalises typed period names and decides how a weather place is looked up, using nothing but
 * the arguments. The trimming helper returns a view into its argument, so the public functions
 * copy the result into a string of their own.
 */
#include "kestrel/shell/core/SettingsTabRules.h"

#include "data/Strings.h"

namespace kestrel {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::string> CheckWords(std::string_view typed) {
    std::string capitalised(Trimmed(typed));
    bool wordStart = true;
    for (char& c : capitalised) {
        if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // Bytes beyond ASCII belong to the word they stand in.
        wordStart =
            IsSpace(c) || (static_cast<unsigned char>(c) < 0x80 && !data::IsAsciiWordByte(c));
    }
    std::string joined = data::JoinWords(data::SplitWords(capitalised));
    // Compared with the capitalised copy, not with the typed text: "jan feb" gives "Jan Feb" on
    // both sides and returns nothing, while "jan,feb" gives "Jan,Feb" against "Jan Feb" and
    // returns the latter.
    if (joined == capitalised) return std::nullopt;
    return joined;
}

std::string CountryCode(std::string_view country) {
    return std::string(Trimmed(country.substr(0, country.find(':'))));
}

WeatherLookup WeatherLookupFor(std::string_view country, std::string_view location) {
    // Judged on the untrimmed location, so one blank rules out a postal code; an empty location
    // starts as false and goes by name.
    bool wordBytesOnly = !location.empty();
    bool digit = false;
    for (char c : location) {
        wordBytesOnly = wordBytesOnly && data::IsAsciiWordByte(c);
        digit = digit || (c >= '0' && c <= '9');
    }
    const std::string code = CountryCode(country);
    const std::string place(Trimmed(location));
    if (wordBytesOnly && digit) return WeatherLookup{true, place, code};
    return WeatherLookup{false, place + "," + code, code};
}

}  // namespace kestrel
