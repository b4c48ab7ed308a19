/*
 * Turns a rational into decimal text by integer arithmetic alone, so no floating-point error
 * enters. The grouped forms hand that text to formatFloatString with the caller's separators or
 * those of GetNumberSeparators.
 */
#include "data/Rational.h"

namespace data {

namespace {

using boost::multiprecision::cpp_int;

}  // namespace

std::string RationalString(const Rational& r, int prec) {
    const int decimals = prec > 0 ? prec : 0;
    const bool negative = r < 0;
    cpp_int num = boost::multiprecision::abs(numerator(r));
    const cpp_int den = denominator(r);
    cpp_int scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Rounded to nearest, halves away from zero: floor((2 * num * scale + den) / (2 * den)).
    cpp_int scaled = (2 * num * scale + den) / (2 * den);
    std::string digits = scaled.str();
    if (decimals > 0) {
        // Leaves at least one digit before the point: 1/8 with 2 decimals scales to (200 + 8) / 16
        // = 13, padded to "013" and then split into "0.13".
        if (digits.size() <= static_cast<size_t>(decimals))
            digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
    }
    if (negative && scaled != 0) digits.insert(0, "-");
    return digits;
}

std::string formatBigRatGrouped(const Rational& r, int prec, const NumberSeparators& separators) {
    return formatFloatString(RationalString(r, prec), true, separators);
}

std::string formatBigRatGrouped(const Rational& r, int prec) {
    return formatBigRatGrouped(r, prec, GetNumberSeparators());
}

}  // namespace data
