// The date forms of mail headers and the fixed table of zone names.

#include <array>
#include <cctype>

#include "kestrel/mail/core/Mime.h"

namespace kestrel::mail {
namespace {

// Offsets are whole hours; ZoneOffset multiplies them by 3600 before comparing.
struct ZoneName {
    std::string_view name;
    int hours;
};
// Zone names the local zone may use, with their offsets east of UTC.
constexpr std::array kZoneNames{
    ZoneName{"EST", -5}, ZoneName{"EDT", -4}, ZoneName{"CST", -6}, ZoneName{"CDT", -5},
    ZoneName{"MST", -7}, ZoneName{"MDT", -6}, ZoneName{"PST", -8}, ZoneName{"PDT", -7},
    ZoneName{"WET", 0},  ZoneName{"WEST", 1}, ZoneName{"BST", 1},  ZoneName{"CET", 1},
    ZoneName{"CEST", 2}, ZoneName{"MET", 1},  ZoneName{"MEST", 2}, ZoneName{"EET", 2},
    ZoneName{"EEST", 3}, ZoneName{"IST", 1},  ZoneName{"GMT", 0},
};

// Entries must stay lower case, since Scanner::Word lowers the input before it compares. The index
// found is zero-based, so Parse adds 1 for the calendar functions.
constexpr std::array<std::string_view, 12> kMonths{"jan", "feb", "mar", "apr", "may", "jun",
                                                   "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<std::string_view, 7> kWeekdays{"mon", "tue", "wed", "thu",
                                                    "fri", "sat", "sun"};

// A cursor over a text that must outlive it. A failed Blanks, Number or Char gives no way back to
// an earlier position, which is enough because Parse gives up at its first failure.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    // The end reads as a zero character, so callers can test the next character without checking
    // the length first.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    bool Blanks() {
        const std::size_t start = pos_;
        while (!AtEnd() && text_[pos_] == ' ')
            ++pos_;
        return pos_ > start;
    }
    bool Char(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    // Up to max digits, at least min; their count in *count.
    bool Number(int min, int max, int& value, int* count = nullptr) {
        int n = 0;
        value = 0;
        // The digit limit (at most 4 here) keeps the value far from overflow. A surplus digit
        // stays unread: for "123 Mar" with max 2 the value is 12, and the Blanks that follows
        // fails on the "3".
        while (n < max && std::isdigit(static_cast<unsigned char>(Peek()))) {
            value = value * 10 + (text_[pos_++] - '0');
            ++n;
        }
        if (count) *count = n;
        return n >= min;
    }
    // Three letters out of a list, ignoring case; the index.
    int Word(const auto& words) {
        if (pos_ + 3 > text_.size()) return -1;
        std::string word;
        for (int i = 0; i < 3; ++i)
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_ + i])));
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i] == word) {
                // The position moves on a match alone. What follows the three letters is left to
                // the caller, so "March" matches "mar" and is then refused for want of a blank.
                pos_ += 3;
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::string_view Rest() const { return AtEnd() ? std::string_view() : text_.substr(pos_); }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// True for an empty text as well; ZoneOffset therefore tests the length too.
bool AllUpper(std::string_view text) {
    for (char c : text) {
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

// Offset east of UTC in seconds of a zone text; nothing when it is no zone.
std::optional<int> ZoneOffset(std::string_view zone, std::int64_t utcSeconds) {
    // A sign with one or two digits of whole hours: "-5" gives -18000.
    const auto signedHours = [](std::string_view text) -> std::optional<int> {
        if (text.size() < 2 || text.size() > 3 || (text[0] != '+' && text[0] != '-'))
            return std::nullopt;
        int hours = 0;
        for (char c : text.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            hours = hours * 10 + (c - '0');
        }
        if (hours > 23) return std::nullopt;
        return (text[0] == '-' ? -hours : hours) * 3600;
    };
    // Sign and four digits as hhmm: "-0130" gives value 130, split into 1 hour and 30 minutes, so
    // 5400 seconds, and the sign is applied last.
    if (zone.size() == 5 && (zone[0] == '+' || zone[0] == '-')) {
        int value = 0;
        for (char c : zone.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            value = value * 10 + (c - '0');
        }
        const int seconds = (value / 100) * 3600 + (value % 100) * 60;
        return zone[0] == '-' ? -seconds : seconds;
    }
    // "GMT+2" gives 7200. A bare "GMT" goes on to the name rules below.
    if (zone.starts_with("GMT") && zone.size() > 3) return signedHours(zone.substr(3));
    if (auto hours = signedHours(zone)) return hours;
    const bool named =
        (zone.size() == 3 && AllUpper(zone)) ||
        ((zone.size() == 4 || zone.size() == 5) && AllUpper(zone) && zone.back() == 'T');
    if (!named) return std::nullopt;
    if (zone == "UTC") return 0;
    // A name the local zone uses at that date takes the local offset; any other counts as UTC.
    const int local = data::LocalOffsetAt(utcSeconds);
    // Both name and offset must agree, because a zone name alone is ambiguous. With a local offset
    // of one hour "CET" gives 3600, while "EST" gives 0.
    for (const ZoneName& known : kZoneNames) {
        if (known.name == zone && known.hours * 3600 == local) return local;
    }
    return 0;
}

// Reads the fields strictly from left to right. The weekday is optional and is not compared with
// the date.
std::optional<data::Time> Parse(std::string_view text) {
    Scanner in(text);
    if (std::isalpha(static_cast<unsigned char>(in.Peek()))) {
        if (in.Word(kWeekdays) < 0 || !in.Char(',') || !in.Blanks()) return std::nullopt;
    }
    int day = 0, year = 0, yearDigits = 0, hour = 0, minute = 0, second = 0;
    if (!in.Number(1, 2, day) || !in.Blanks()) return std::nullopt;
    const int month = in.Word(kMonths);
    if (month < 0 || !in.Blanks()) return std::nullopt;
    if (!in.Number(2, 4, year, &yearDigits) || (yearDigits != 2 && yearDigits != 4) || !in.Blanks())
        return std::nullopt;
    // 69 becomes 1969 and 68 becomes 2068.
    if (yearDigits == 2) year += year >= 69 ? 1900 : 2000;
    int digits = 0;
    if (!in.Number(1, 2, hour) || !in.Char(':') || !in.Number(2, 2, minute, &digits))
        return std::nullopt;
    int nanos = 0;
    if (in.Char(':')) {
        if (!in.Number(2, 2, second)) return std::nullopt;
        if (in.Peek() == '.' || in.Peek() == ',') {
            (void)in.Char(in.Peek());
            // Each digit adds its share of a second: ".25" gives 200000000 + 50000000 nanoseconds.
            // After nine digits the scale has fallen to 0, so further digits are consumed without
            // effect.
            int scale = 100000000, digit = 0, count = 0;
            while (in.Number(1, 1, digit)) {
                nanos += digit * scale;
                scale /= 10;
                ++count;
            }
            if (count == 0) return std::nullopt;
        }
    }
    if (!in.Blanks()) return std::nullopt;
    // Number checks digit counts, not ranges, so "0" or "31 Feb" is caught here, before the day
    // count is computed. A leap second written as 60 is refused.
    if (hour > 23 || minute > 59 || second > 59 || day < 1 ||
        day > data::DaysInMonth(year, month + 1))
        return std::nullopt;
    // The wall-clock reading counted as if it were UTC; taking the offset off below gives the true
    // instant, so 14:07:09 +0100 becomes 13:07:09 UTC.
    const std::int64_t civil =
        (data::DaysFromCivil(year, month + 1, day) * 24 + hour) * 3600 + minute * 60 + second;
    // All that is left must be the zone: a missing zone or text after it makes the whole date
    // fail.
    const auto offset = ZoneOffset(in.Rest(), civil);
    if (!offset) return std::nullopt;
    return data::Time::UnixFixed(civil - *offset, nanos, *offset);
}

}  // namespace

data::Result<data::Time> MimeParseDateTime(std::string_view text) {
    std::string_view plain = text;
    // A trailing comment: from the first run of blanks or tabs directly before "(" to the end.
    if (plain.ends_with(')')) {
        // "+0100 (CET)" is cut to "+0100" with no blank left behind, which matters because
        // ZoneOffset goes by exact length.
        for (std::size_t i = 0; i < plain.size(); ++i) {
            if (plain[i] != ' ' && plain[i] != '\t') continue;
            std::size_t j = i;
            while (j < plain.size() && (plain[j] == ' ' || plain[j] == '\t'))
                ++j;
            if (j < plain.size() && plain[j] == '(') {
                plain = plain.substr(0, i);
                break;
            }
            // Continues behind the run of blanks just examined; the loop's own step supplies the
            // missing 1.
            i = j - 1;
        }
    }
    if (auto time = Parse(plain)) return *time;
    return data::Fail("no date ", text);
}

}  // namespace kestrel::mail
