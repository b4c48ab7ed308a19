#pragma once
// Rules of the Settings tab that need no window: the period level names as typed, and how the
// weather place of the settings is looked up.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The text a period level names edit should show instead of `typed` (words capitalised, split at
// every character that is no ASCII letter, digit or "_", joined by single blanks), or nothing
// when the typed text already has that form apart from letter case, so it stays as typed.
std::optional<std::string> CheckWords(std::string_view typed);

// The code of a country entry: the text before its first ":", trimmed ("BE: Belgium" gives "BE").
std::string CountryCode(std::string_view country);

// How a weather place is looked up: a postal code (a location of ASCII letters, digits and "_"
// with at least one digit, as stored) by code and country, anything else by name as
// "<trimmed location>,<country code>".
struct WeatherLookup {
    bool byZipcode = false;
    std::string query;    // the trimmed location, with ",<country code>" when looked up by name
    std::string country;  // the country code
    bool operator==(const WeatherLookup&) const = default;
};
WeatherLookup WeatherLookupFor(std::string_view country, std::string_view location);

}  // namespace kestrel
