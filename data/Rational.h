#pragma once
// Exact rational numbers (arbitrary precision), as amounts are kept where rounding must never
// creep in, and their decimal texts.

#include <boost/multiprecision/cpp_int.hpp>

#include <string>

#include "data/Format.h"

namespace data {

using Rational = boost::multiprecision::cpp_rational;

// The number in decimal with exactly `prec` digits after a "." (the last one rounded to nearest,
// halves away from zero) and no point at all for a `prec` of 0 or less: 2/3 with 2 gives "0.67",
// -5/2 with 0 gives "-3". A result that rounds to zero has no minus sign.
std::string RationalString(const Rational& r, int prec);

// The same text with the user's separators, the digits in front of the decimal separator grouped
// in threes by the thousands separator.
std::string formatBigRatGrouped(const Rational& r, int prec);
std::string formatBigRatGrouped(const Rational& r, int prec, const NumberSeparators& separators);

}  // namespace data
