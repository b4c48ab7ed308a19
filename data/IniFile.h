#pragma once
// The text form of the GUI settings file: one line per entry, the key, then for entries that expire
// "|" and the date of their last use (year-month-day), then "=", the value and CR LF; keys in byte
// order. Parsing and formatting only; the file itself is read and written by the GUI toolkit.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/Time.h"

namespace data {

struct IniEntry {
    std::string value;
    Time timestamp;  // the zero time: the entry never expires
};

// Sorted by key in ascending byte order.
using IniEntries = std::map<std::string, IniEntry>;

// The longest line (with its line end) that a file may hold.
inline constexpr std::size_t kIniMaxLine = 65536;

struct IniParseResult {
    IniEntries entries;
    // One message per line that was skipped ("line 3: bad line format: missing '='"), so a caller
    // can log it; the lines after a bad one are still read.
    std::vector<std::string> skipped;
};

// Reads the file's text. A later line replaces an earlier one of the same key. A date that cannot
// be read (or 0001-01-01) stamps the entry with `now`; dates read are midnight UTC.
IniParseResult ParseIni(std::string_view text, const Time& now);

// The file's text: entries in key order, those whose stamp is at least `expireAfter` older than
// `now` left out (when expireAfter is above zero).
std::string FormatIni(const IniEntries& entries, const Time& now, Duration expireAfter);

// Whether an entry has expired at `now`.
bool IniEntryExpired(const IniEntry& entry, const Time& now, Duration expireAfter);

// The checks that storing an entry makes.
Status CheckIniKey(std::string_view key);
Status CheckIniValue(std::string_view value);

}  // namespace data
