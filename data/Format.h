#pragma once
// Number texts: the user's decimal and thousands separators, floating-point numbers with a fixed
// number of decimals (grouped or not) as table cells and number edits show them, the calculator's
// number text, integers with group separators, memory sizes and percentages.

#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// The user's decimal and thousands separators: the first character of each, as text and as its
// UTF-16 unit (which the number edit compares typed characters with).
struct NumberSeparators {
    std::string decimal = ".";
    std::string group = ",";
    char16_t decimalUnit = u'.';
    char16_t groupUnit = u',';
};

// The toolkit sets the separators once at start-up from the user's regional settings; until then
// they are "." and ",".
void SetNumberSeparators(char16_t decimal, char16_t group);
NumberSeparators GetNumberSeparators();

// The number in fixed-point notation with `prec` decimals (correctly rounded), the point replaced
// by the decimal separator. "NaN", "+Inf" and "-Inf" come back as they are. A negative `prec`
// gives the shortest text that reads back as the same number.
std::string FormatFloat(double f, int prec);
std::string FormatFloat(double f, int prec, const NumberSeparators& separators);
// The same with the digits in front of the separator grouped in threes by the thousands separator.
std::string FormatFloatGrouped(double f, int prec);
std::string FormatFloatGrouped(double f, int prec, const NumberSeparators& separators);
// The common step behind both: `s` is a number already written with a "." and its decimals.
std::string formatFloatString(std::string_view s, bool grouped, const NumberSeparators& separators);

// Fixed notation with '.' and no grouping, as the calculator shows its numbers. With `decimals`
// -1: six decimals for magnitudes below 1e-8 or above 1e8 (zero included), else the shortest text
// that reads back as the same value. Any other `decimals`: that many decimals. Infinities read
// "+Inf" and "-Inf", not-a-number "NaN".
std::string FloatAsString(double value, int decimals);

// The shortest fixed-notation text that reads back as the same value ("NaN", "+Inf", "-Inf").
std::string ShortestFloatText(double value);

// The decimal text of `value`; a `separator` other than 0 goes between groups of three digits
// counted from the right, after the sign: 1234567 with '.' gives 1.234.567.
std::string Int64AsString(std::int64_t value, char separator);

// The number of bytes in a kilobyte for size texts: 1024 (the default) or 1000.
std::int64_t BytesPerKB();
void SetBytesPerKB(std::int64_t bytes);

// A byte count with two decimals in Kb, Mb, Gb, Tb or Pb (there is no bytes form).
std::string MemSizeString(std::int64_t size);
// value * 100 / total with two decimals and "%"; "0.00%" for a total of 0.
std::string ProcentString(std::int64_t value, std::int64_t total);

// A font as the declarative window descriptions write it.
struct FontDescription {
    std::string Family;
    int PointSize = 0;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};
// "#12 Arial, Bold, 50%": the point size and family, the flags that are set (Bold, Italic,
// Underline, StrikeOut) and a transparency above 0, as the table of note styles shows fonts.
std::string FontFormat(const FontDescription& font, int transparency);

// Whole-number texts for memory reports: bytes ("%d b" .. "%d Pb"), counts ("%d" .. "%dP") and
// nanosecond durations ("%d nsec" .. "%d hour").
std::string BytesText(std::uint64_t bytes);
std::string CountText(std::uint64_t count);
std::string NanosecondsText(std::uint64_t nanoseconds);

}  // namespace data
