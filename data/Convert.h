#pragma once
// Loose conversions of a value of any basic kind (text, flag, integer of any width, floating
// point) to a flag, an integer, a floating-point number or a text, as the media player reads the
// property values of its playback engine. Null and the other kinds (time, error) give neutral
// results. None of these conversions fails.
//
//   kind        AnyBool                AnyInt               AnyFloat          AnyString
//   null        false                  -1                   -1                "<nil>"
//   text        not "", "false", "no"  StringAsInt          decimal number    the text
//   flag        the flag               1 or 0               1 or 0            "true" / "false"
//   integer     not 0                  the value            the value         decimal
//   floating    not 0                  truncated            the value         shortest text
//   other       false                  -1                   -1                a text form

#include <cstdint>
#include <string>
#include <string_view>

#include "data/Value.h"

namespace data {

bool AnyBool(const Value& value);
// An unsigned 64-bit value above the signed range wraps to negative; a floating-point value
// beyond the range saturates, and not-a-number gives 0.
std::int64_t AnyInt(const Value& value);
double AnyFloat(const Value& value);
// Integers in decimal; floating point as the shortest text that reads back as the same 64-bit
// value, without exponent (a 32-bit value widened first); a time in RFC 3339; a rational number
// as numerator "/" denominator; an error its text.
std::string AnyString(const Value& value);

// A text read as a decimal floating-point number (optional sign, digits with an optional point,
// optional exponent): 0 when it is none, an infinity beyond the range.
double StringAsFloat(std::string_view text);

inline std::int64_t MinInt(std::int64_t a, std::int64_t b) {
    return a < b ? a : b;
}

}  // namespace data
