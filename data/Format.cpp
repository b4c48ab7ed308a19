/*
 * Turns numbers, sizes, counts, durations and font descriptions into display text. Floating-point
 * values are first written with a plain '.', either with fixed decimals or in the shortest form,
 * and formatFloatString then puts in the separators. The separators and the number of bytes in a
 * kilobyte are program-wide atomic settings; overloads without a separators argument take the
 * current ones at the time of the call. FloatAsString and the size texts bypass the separators and
 * keep the '.'.
 */
#include "data/Format.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "data/Utf.h"

namespace data {

namespace {

std::atomic<char16_t> decimalUnit{u'.'};
std::atomic<char16_t> groupUnit{u','};
std::atomic<std::int64_t> bytesPerKB{1024};

std::string UnitText(char16_t unit) {
    std::string text;
    // A lone surrogate cannot stand for a character of its own.
    AppendUtf8(text, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacementChar : char32_t(unit));
    return text;
}

// formatFloatString recognises exactly these three spellings, so the two must change together.
std::string SpecialText(double f) {
    if (std::isnan(f)) return "NaN";
    return f > 0 ? "+Inf" : "-Inf";
}

// Fixed notation with `prec` decimals, correctly rounded from the binary value.
std::string Fixed(double f, int prec) {
    if (!std::isfinite(f)) return SpecialText(f);
    prec = std::clamp(prec, 0, 400);
    // The largest double has 309 digits before the point; 330 leaves room for them, the sign and
    // the point beside the decimals.
    std::string buf(size_t(prec) + 330, '\0');
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), f, std::chars_format::fixed, prec);
    buf.resize(ec == std::errc() ? size_t(end - buf.data()) : 0);
    return buf;
}

}  // namespace

void SetNumberSeparators(char16_t decimal, char16_t group) {
    decimalUnit.store(decimal);
    groupUnit.store(group);
}

NumberSeparators GetNumberSeparators() {
    NumberSeparators s;
    s.decimalUnit = decimalUnit.load();
    s.groupUnit = groupUnit.load();
    s.decimal = UnitText(s.decimalUnit);
    s.group = UnitText(s.groupUnit);
    return s;
}

std::string ShortestFloatText(double value) {
    if (!std::isfinite(value)) return SpecialText(value);
    char buf[400];
    // Without a precision, to_chars writes the fewest digits that read back as the same value, so
    // 0.1 stays "0.1"; the fixed format keeps out exponents.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return {};
    return std::string(buf, end);
}

std::string formatFloatString(std::string_view s, bool grouped,
                              const NumberSeparators& separators) {
    // These are no digits to group: "+Inf" would otherwise become "+,Inf".
    if (s == "NaN" || s == "+Inf" || s == "-Inf") return std::string(s);
    const size_t point = s.find('.');
    if (!grouped) {
        std::string out(s);
        if (point != std::string_view::npos) out.replace(point, 1, separators.decimal);
        return out;
    }
    std::string out;
    std::string_view digits = s.substr(0, point);
    if (!digits.empty() && digits.front() == '-') {
        out += '-';
        digits.remove_prefix(1);
    }
    const size_t n = digits.size();
    // The first group takes the digits left over from threes: 1234567 has 7 % 3 = 1, giving "1",
    // "234" and "567".
    size_t i = n % 3;
    out.append(digits.substr(0, i));
    for (; i < n; i += 3) {
        // With a digit count divisible by three the first group is empty, so -123456 needs this
        // test to avoid a separator right after the sign.
        if (!out.empty() && out != "-") out += separators.group;
        out.append(digits.substr(i, 3));
    }
    if (point != std::string_view::npos) {
        out += separators.decimal;
        out.append(s.substr(point + 1));
    }
    return out;
}

std::string FormatFloat(double f, int prec, const NumberSeparators& separators) {
    return formatFloatString(prec < 0 ? ShortestFloatText(f) : Fixed(f, prec), false, separators);
}

std::string FormatFloat(double f, int prec) {
    return FormatFloat(f, prec, GetNumberSeparators());
}

std::string FormatFloatGrouped(double f, int prec, const NumberSeparators& separators) {
    return formatFloatString(prec < 0 ? ShortestFloatText(f) : Fixed(f, prec), true, separators);
}

std::string FormatFloatGrouped(double f, int prec) {
    return FormatFloatGrouped(f, prec, GetNumberSeparators());
}

std::string FloatAsString(double value, int decimals) {
    if (decimals >= 0) return Fixed(value, decimals);
    // Only -1 has this range check; other negative values go straight to the shortest form. Zero
    // lies below 1e-8 and becomes "0.000000", while NaN fails both comparisons and falls through.
    if (decimals == -1) {
        const double m = std::fabs(value);
        if (m < 1e-8 || m > 1e8) return Fixed(value, 6);
    }
    return ShortestFloatText(value);
}

std::string Int64AsString(std::int64_t value, char separator) {
    const bool negative = value < 0;
    // Negating as unsigned also works for the lowest value, whose magnitude does not fit in an
    // int64.
    std::uint64_t magnitude = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
    std::string digits = std::to_string(magnitude);
    std::string out = negative ? "-" : "";
    if (separator == 0 || digits.size() <= 3) return out + digits;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A separator goes in where the digits left are a multiple of three: in 12345 that is at
        // index 2, giving "12,345" for a comma.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

std::int64_t BytesPerKB() {
    return bytesPerKB.load();
}

void SetBytesPerKB(std::int64_t bytes) {
    // Zero or less falls back to 1024, which keeps the divisors of the size texts above zero.
    bytesPerKB.store(bytes > 0 ? bytes : 1024);
}

std::string MemSizeString(std::int64_t size) {
    const double k = double(BytesPerKB());
    const double s = double(size);
    static constexpr const char* units[] = {" Kb", " Mb", " Gb", " Tb"};
    // The limit stays one unit ahead of the divisor. With 1024, 1536 gives "1.50 Kb" and 1048576
    // gives "1.00 Mb"; sizes under one kilobyte also show in Kb, 500 as "0.49 Kb".
    double limit = k * k, divisor = k;
    for (const char* unit : units) {
        if (s < limit) return Fixed(s / divisor, 2) + unit;
        limit *= k;
        divisor *= k;
    }
    return Fixed(s / divisor, 2) + " Pb";
}

std::string ProcentString(std::int64_t value, std::int64_t total) {
    if (total == 0) return "0.00%";
    // Converting before multiplying keeps a large value times 100 from overflowing the integer.
    return Fixed(double(value) * 100 / double(total), 2) + "%";
}

std::string FontFormat(const FontDescription& font, int transparency) {
    // Size 12, Arial, bold and 30 give "#12 Arial, Bold, 30%"; a transparency of zero or less is
    // left out.
    std::string text = "#" + std::to_string(font.PointSize) + " " + font.Family;
    if (font.Bold) text += ", Bold";
    if (font.Italic) text += ", Italic";
    if (font.Underline) text += ", Underline";
    if (font.StrikeOut) text += ", StrikeOut";
    if (transparency > 0) text += ", " + std::to_string(transparency) + "%";
    return text;
}

std::string BytesText(std::uint64_t bytes) {
    const std::uint64_t k = std::uint64_t(BytesPerKB());
    static constexpr const char* units[] = {" b", " Kb", " Mb", " Gb", " Tb"};
    std::uint64_t divisor = 1;
    for (const char* unit : units) {
        // A unit is kept until ten of the next are reached, and the division drops the rest. With
        // 1024, 10239 gives "10239 b" and 10240 gives "10 Kb".
        if (bytes < 10 * k * divisor) return std::to_string(bytes / divisor) + unit;
        divisor *= k;
    }
    return std::to_string(bytes / divisor) + " Pb";
}

std::string CountText(std::uint64_t count) {
    // Up to four digits stay in one unit: 9999 is shown as it is, 10000 becomes "10K" and 9999999
    // becomes "9999K", cut and not rounded.
    if (count < 10'000) return std::to_string(count);
    static constexpr const char* units[] = {"K", "M", "G", "T"};
    std::uint64_t divisor = 1000;
    for (const char* unit : units) {
        if (count < 10'000 * divisor) return std::to_string(count / divisor) + unit;
        divisor *= 1000;
    }
    return std::to_string(count / divisor) + "P";
}

std::string NanosecondsText(std::uint64_t n) {
    if (n < 10'000) return std::to_string(n) + " nsec";
    if (n < 10'000'000) return std::to_string(n / 1000) + " usec";
    if (n < 10'000'000'000) return std::to_string(n / 1'000'000) + " msec";
    // Seconds and minutes change over at 600, again ten of the next unit: 599 seconds give "599
    // sec", 600 give "10 min", and 600 minutes give "10 hour".
    if (n < 600'000'000'000) return std::to_string(n / 1'000'000'000) + " sec";
    if (n < 36'000'000'000'000) return std::to_string(n / 60'000'000'000) + " min";
    return std::to_string(n / 3'600'000'000'000) + " hour";
}

}  // namespace data
