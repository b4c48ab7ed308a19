/*
 * Turns settings text into a sorted map of entries and back. ParseIni takes one line at a time,
 * splits it at the first '=', reads an optional date after '|' and stores the entry; an unusable
 * line leaves a message and the loop goes on. FormatIni walks the map in key order, leaves out
 * what IniEntryExpired reports and writes dates in the form ParseDate reads. It does not check
 * keys or values itself, so CheckIniKey and CheckIniValue have to run before an entry is stored.
 */
#include "data/IniFile.h"

#include <charconv>

namespace data {
namespace {

bool IsIniSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsIniSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsIniSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// from_chars alone would accept a minus sign and stop quietly at the first other character, so
// every character is tested first. What can still fail is a number too large for int.
bool ParseDigits(std::string_view s, int& out) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return std::from_chars(s.data(), s.data() + s.size(), out).ec == std::errc{};
}

// A date written as four-digit year, two-digit month and two-digit day, read as midnight UTC.
bool ParseDate(std::string_view s, Time& out) {
    // With the length fixed at 10, the substr positions below are in range.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    int year = 0, month = 0, day = 0;
    if (!ParseDigits(s.substr(0, 4), year) || !ParseDigits(s.substr(5, 2), month) ||
        !ParseDigits(s.substr(8, 2), day))
        return false;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    out = Time::Date(year, month, day, 0, 0, 0, 0, Time::Zone::UTC);
    return true;
}

// Pads on the left: 3 at width 2 becomes "03". A number longer than the width is kept whole.
void AppendIniPadded(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

IniParseResult ParseIni(std::string_view text, const Time& now) {
    IniParseResult result;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Skipped and blank lines count too, so the numbers in the messages match the text.
        ++lineNumber;
        std::size_t end = text.find('\n');
        bool hasEnd = end != std::string_view::npos;
        std::string_view line = text.substr(0, hasEnd ? end : text.size());
        std::size_t lengthWithEnd = hasEnd ? end + 1 : line.size();
        text.remove_prefix(lengthWithEnd);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        auto skip = [&](std::string_view why) {
            result.skipped.push_back("line " + std::to_string(lineNumber) + ": " +
                                     std::string(why));
        };
        // The text has already moved past this line, so skipping it simply continues with the next
        // one.
        if (hasEnd ? lengthWithEnd > kIniMaxLine : lengthWithEnd >= kIniMaxLine) {
            skip("line too long");
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            skip("bad line format: missing '='");
            continue;
        }
        std::string_view keyPart = Trim(line.substr(0, equals));
        std::string_view value = Trim(line.substr(equals + 1));
        IniEntry entry{std::string(value), Time()};
        std::string_view key = keyPart;
        if (std::size_t bar = keyPart.find('|'); bar != std::string_view::npos) {
            key = keyPart.substr(0, bar);
            std::string_view date = keyPart.substr(bar + 1);
            // Anything after a second '|' is dropped; without one, find returns npos and substr
            // keeps the whole rest.
            date = date.substr(0, date.find('|'));
            Time stamp;
            // A zero stamp would mean that the entry never expires, so a written 0001-01-01 must
            // not be stored as it stands.
            if (!ParseDate(date, stamp) || stamp.IsZero()) stamp = now;
            entry.timestamp = stamp;
        }
        result.entries.insert_or_assign(std::string(key), std::move(entry));
    }
    return result;
}

bool IniEntryExpired(const IniEntry& entry, const Time& now, Duration expireAfter) {
    return expireAfter > Duration::zero() && !entry.timestamp.IsZero() &&
           now.Sub(entry.timestamp) >= expireAfter;
}

std::string FormatIni(const IniEntries& entries, const Time& now, Duration expireAfter) {
    std::string out;
    for (const auto& [key, entry] : entries) {
        if (IniEntryExpired(entry, now, expireAfter)) continue;
        out += key;
        if (!entry.timestamp.IsZero()) {
            // Just the date is written, so a stamp loses its time of day when saved and read
            // again.
            CivilTime civil = entry.timestamp.Civil();
            out += '|';
            AppendIniPadded(out, civil.year, 4);
            out += '-';
            AppendIniPadded(out, civil.month, 2);
            out += '-';
            AppendIniPadded(out, civil.day, 2);
        }
        out += '=';
        out += entry.value;
        out += "\r\n";
    }
    return out;
}

Status CheckIniKey(std::string_view key) {
    if (key.empty()) return Fail("key must not be empty");
    if (key.find_first_of("|=\r\n") != std::string_view::npos)
        return Fail("key contains at least one of the invalid characters '|=\\r\\n'");
    return {};
}

Status CheckIniValue(std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos)
        return Fail("value contains at least one of the invalid characters '\\r\\n'");
    return {};
}

}  // namespace data
