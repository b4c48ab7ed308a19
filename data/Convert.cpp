/*
 * Turns a value of whatever kind into a flag, an integer, a floating-point number or a text. Each
 * conversion visits the value and picks a branch by its type at compile time, with a neutral
 * result for kinds that have no sensible reading. Texts go through the number parsers, which give
 * 0 instead of failing.
 */
#include "data/Convert.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "data/Format.h"
#include "data/Strings.h"

namespace data {

namespace {

// std::integral also accepts bool, which the conversions treat as a kind of its own.
template <class T>
constexpr bool kIsInteger = std::integral<T> && !std::same_as<T, bool>;

// Casting a double outside the integer's range is undefined behaviour, so not-a-number and both
// ends are handled before the cast.
std::int64_t Truncated(double f) {
    if (std::isnan(f)) return 0;
    // 2^63 is exact as a double while the largest integer, 2^63 - 1, is not, hence the comparison
    // with >=.
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (f >= limit) return std::numeric_limits<std::int64_t>::max();
    if (f <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(f);
}

}  // namespace

double StringAsFloat(std::string_view text) {
    std::string_view s = text;
    bool plus = false;
    // from_chars reads a leading minus but rejects a plus, so the plus is removed first.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        plus = true;
    }
    // After a plus, a minus is not skipped, so "+-5" fails the digit check below and gives 0.
    const std::string_view unsigned_part = (!plus && !s.empty() && s[0] == '-') ? s.substr(1) : s;
    // Decimal notation only: no "inf", "nan" or hexadecimal forms.
    if (unsigned_part.empty() ||
        !(std::isdigit(static_cast<unsigned char>(unsigned_part[0])) || unsigned_part[0] == '.')) {
        return 0;
    }
    double value = 0;
    auto [end, ec] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // The whole text must be a number: "12x" gives 0, not 12.
    if (end != s.data() + s.size()) return 0;
    // from_chars leaves value untouched when out of range; strtod tells overflow from underflow
    // but needs a terminated string, hence the copy.
    if (ec == std::errc::result_out_of_range) {
        const std::string copy(s);
        return std::strtod(copy.c_str(), nullptr);  // an infinity, or 0 on underflow
    }
    return ec == std::errc() ? value : 0;
}

bool AnyBool(const Value& value) {
    return value.Visit([]<class T>(const T& v) -> bool {
        if constexpr (std::same_as<T, std::string>) {
            return !(v.empty() || v == "false" || v == "no");
        } else if constexpr (std::same_as<T, bool>) {
            return v;
        } else if constexpr (kIsInteger<T> || std::floating_point<T>) {
            // Not-a-number differs from 0 and so counts as true.
            return v != 0;
        } else {
            return false;
        }
    });
}

std::int64_t AnyInt(const Value& value) {
    return value.Visit([]<class T>(const T& v) -> std::int64_t {
        if constexpr (std::same_as<T, std::string>) {
            return StringAsInt(v);
        } else if constexpr (std::same_as<T, bool>) {
            return v ? 1 : 0;
        } else if constexpr (kIsInteger<T>) {
            return static_cast<std::int64_t>(v);
        } else if constexpr (std::floating_point<T>) {
            return Truncated(v);
        } else {
            return -1;
        }
    });
}

double AnyFloat(const Value& value) {
    return value.Visit([]<class T>(const T& v) -> double {
        if constexpr (std::same_as<T, std::string>) {
            return StringAsFloat(v);
        } else if constexpr (std::same_as<T, bool>) {
            return v ? 1 : 0;
        } else if constexpr (kIsInteger<T> || std::floating_point<T>) {
            return static_cast<double>(v);
        } else {
            return -1;
        }
    });
}

std::string AnyString(const Value& value) {
    return value.Visit([]<class T>(const T& v) -> std::string {
        if constexpr (std::same_as<T, std::string>) {
            return v;
        } else if constexpr (std::same_as<T, bool>) {
            return v ? "true" : "false";
        } else if constexpr (kIsInteger<T>) {
            return std::to_string(v);
        } else if constexpr (std::floating_point<T>) {
            return ShortestFloatText(static_cast<double>(v));
        } else if constexpr (std::same_as<T, Time>) {
            return v.RFC3339();
        } else if constexpr (std::same_as<T, std::monostate>) {
            return "<nil>";
        } else if constexpr (std::same_as<T, std::shared_ptr<const Rational>>) {
            return v->str();  // "2/3"; a whole number without denominator
        } else {
            return v->Text();  // an error
        }
    });
}

}  // namespace data
