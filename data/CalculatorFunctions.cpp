// The calculator's function library: max(1, 2, 3), sin(rad(30)) and the like.

#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

#include "data/Calculator.h"
#include "data/ToolBox.h"

namespace data {

namespace {

// Applies a named function to the list of numbers the evaluator has already worked out for a
// bracketed group. CalculateFunction first tries the three rounding functions, which take one or
// two arguments, then looks the name up in a table built on first use. Each table entry pairs an
// argument range with a callable, and the range is checked before the callable runs, because the
// callables index their arguments without looking. An unknown name or a wrong count comes back as
// an error, while domain problems come back as infinity or not-a-number.
constexpr double kPi = 3.141592653589793;
constexpr double kTurn = 6.283185307179586;

using Args = std::vector<double>;

bool NonZero(double v) {
    return v != 0;
}  // not-a-number counts as non-zero
double Flag(bool b) {
    return b ? 1.0 : 0.0;
}

// Uniform in [0, 1) from the program's pseudo-random generator (not for secrets): the top 53 bits
// of one draw.
double Random01() {
    // A double holds 53 significant bits, so the conversion is exact and the largest result stays
    // just below 1.
    return static_cast<double>(RandomNumber() >> 11) * 0x1.0p-53;
}

// n! for a whole n of 0 or more (an infinity beyond 170!); not-a-number for anything else.
double Factorial(double a) {
    // The negated comparison also rejects not-a-number, which a plain a < 0 would let through.
    if (!(a >= 0) || a != std::floor(a)) return std::nan("");
    // Returning here also keeps infinity and huge values away from the int conversion below.
    if (a > 170) return INFINITY;
    double product = 1;
    for (int i = 2; i <= int(a); ++i)
        product *= i;
    return product;
}

// The argument-count check that every function runs first. A maximum of 0 below the minimum
// means no upper limit.
std::optional<Error> CheckCount(std::string_view name, size_t min, size_t max, size_t count) {
    const std::string n(name);
    if (min == max && count != min) {
        return Error(n + "() needs " + std::to_string(min) + " arguments");
    }
    if (count < min) return Error(n + "() min " + std::to_string(min) + " arguments");
    // Skipped when max is below min: with {2, 0}, one argument fails the check above, while fifty
    // pass both.
    if (min < max && count > max) return Error(n + "() max " + std::to_string(max) + " arguments");
    return std::nullopt;
}

struct Function {
    size_t min, max;
    // Runs only after CheckCount has accepted the count, so it may read v[0] up to v[min - 1]
    // unchecked. A new entry must set min to cover every index it reads unconditionally.
    std::function<double(const Args&)> apply;
};

// Built once, on the first call, and only read afterwards. The keys are views, so they must refer
// to text that outlives the map, as the string literals here do.
const std::unordered_map<std::string_view, Function>& Library() {
    static const std::unordered_map<std::string_view, Function> library = [] {
        std::unordered_map<std::string_view, Function> m;
        // The stored callable copies the pointer f. The reference to m is used only while the
        // table is being filled.
        auto unary = [&m](std::string_view name, double (*f)(double)) {
            m[name] = {1, 1, [f](const Args& v) { return f(v[0]); }};
        };
        m["eq"] = {2, 2, [](const Args& v) { return Flag(v[0] == v[1]); }};
        // Written as the negation of eq, so comparing not-a-number with anything gives 1.
        m["ne"] = {2, 2, [](const Args& v) { return Flag(!(v[0] == v[1])); }};
        m["lt"] = {2, 2, [](const Args& v) { return Flag(v[0] < v[1]); }};
        m["le"] = {2, 2, [](const Args& v) { return Flag(v[0] <= v[1]); }};
        m["gt"] = {2, 2, [](const Args& v) { return Flag(v[0] > v[1]); }};
        m["ge"] = {2, 2, [](const Args& v) { return Flag(v[0] >= v[1]); }};
        m["in"] = {3, 3, [](const Args& v) { return Flag(v[1] <= v[0] && v[0] <= v[2]); }};
        // Not an exact opposite of "in": when v[0] is not-a-number, both give 0.
        m["nin"] = {3, 3, [](const Args& v) { return Flag(v[0] < v[1] || v[0] > v[2]); }};
        // Both branches were evaluated before the call, so an error in the branch not chosen still
        // fails the line, and a compound assignment in it still takes effect.
        m["if"] = {3, 3, [](const Args& v) { return NonZero(v[0]) ? v[1] : v[2]; }};
        // The callables below capture this by copy, since they outlive the builder in which it is
        // a local.
        auto countNonZero = [](const Args& v) {
            size_t n = 0;
            for (double a : v)
                n += NonZero(a);
            return n;
        };
        m["and"] = {2, 0, [=](const Args& v) { return Flag(countNonZero(v) == v.size()); }};
        m["or"] = {2, 0, [=](const Args& v) { return Flag(countNonZero(v) > 0); }};
        m["nand"] = {1, 0, [=](const Args& v) { return Flag(countNonZero(v) == 0); }};
        m["nor"] = {2, 0, [=](const Args& v) { return Flag(countNonZero(v) < v.size()); }};
        m["not"] = {1, 0, [=](const Args& v) { return Flag(countNonZero(v) == 0); }};
        // Exclusive or of all arguments: an odd number of them is non-zero.
        m["xor"] = {2, 0, [=](const Args& v) { return Flag(countNonZero(v) % 2 == 1); }};
        m["nxor"] = {2, 0, [=](const Args& v) { return Flag(countNonZero(v) % 2 == 0); }};
        m["nan"] = {1, 1, [](const Args& v) { return Flag(!std::isfinite(v[0])); }};
        // Counts the non-zero arguments, not all of them: count(0, 5, 7) is 2.
        m["count"] = {1, 0, [=](const Args& v) { return double(countNonZero(v)); }};
        // Gives the position of the first match, counted from 1 after the sought value, or 0 for
        // none: index(7, 5, 7) is 2.
        m["index"] = {2, 0, [](const Args& v) {
                          for (size_t i = 1; i < v.size(); ++i) {
                              if (v[i] == v[0]) return double(i);
                          }
                          return 0.0;
                      }};
        m["select"] = {2, 0, [](const Args& v) {
                           const double i = std::trunc(v[0]);
                           // The range is tested before the conversion to size_t, which is
                           // undefined for negative or oversized values; not-a-number fails the
                           // test too. For example, select(2.9, 10, 20) truncates to 2 and gives
                           // 20.
                           return i >= 1 && i < double(v.size()) ? v[size_t(i)] : 0.0;
                       }};
        auto sum = [](const Args& v) {
            double s = 0;
            for (double a : v)
                s += a;
            return s;
        };
        m["add"] = {2, 0, sum};
        m["sub"] = {2, 0, [](const Args& v) {
                        double r = v[0];
                        for (size_t i = 1; i < v.size(); ++i)
                            r -= v[i];
                        return r;
                    }};
        m["mul"] = {1, 0, [](const Args& v) {
                        double r = 1;
                        for (double a : v)
                            r *= a;
                        return r;
                    }};
        // Divides from left to right, so div(100, 5, 2) is 10; a single argument comes back
        // unchanged.
        m["div"] = {1, 0, [](const Args& v) {
                        double r = v[0];
                        for (size_t i = 1; i < v.size(); ++i)
                            r /= v[i];
                        return r;
                    }};
        m["avg"] = {1, 0, [=](const Args& v) { return sum(v) / double(v.size()); }};
        // Not-a-number anywhere makes the extreme not-a-number.
        m["max"] = {2, 0, [](const Args& v) {
                        double r = v[0];
                        // The explicit test is needed because std::max keeps its first operand
                        // when a comparison is false, so a later not-a-number would be dropped.
                        for (double a : v)
                            r = (std::isnan(a) || std::isnan(r)) ? NAN : std::max(r, a);
                        return r;
                    }};
        m["min"] = {2, 0, [](const Args& v) {
                        double r = v[0];
                        for (double a : v)
                            r = (std::isnan(a) || std::isnan(r)) ? NAN : std::min(r, a);
                        return r;
                    }};
        m["hypot"] = {2, 0, [](const Args& v) {
                          // std::hypot avoids overflow in the intermediate squares; longer lists
                          // take the plain root of the summed squares, so hypot(2, 3, 6) is 7.
                          if (v.size() == 2) return std::hypot(v[0], v[1]);
                          double s = 0;
                          for (double a : v)
                              s += a * a;
                          return std::sqrt(s);
                      }};
        m["len"] = {2, 3, [](const Args& v) {
                        // An end that is not above the start, or a not-a-number in either, gives
                        // length 0. Otherwise len(2, 10) is 8 and len(2, 10, 4) is 2 steps.
                        if (!(v[1] > v[0])) return 0.0;
                        return v.size() == 3 ? (v[1] - v[0]) / v[2] : v[1] - v[0];
                    }};
        unary("abs", [](double a) { return std::fabs(a); });
        unary("int", [](double a) { return std::trunc(a); });
        unary("sqrt", [](double a) { return std::pow(a, 0.5); });
        unary("square", [](double a) { return std::pow(a, 2); });
        m["pow"] = {2, 2, [](const Args& v) { return std::pow(v[0], v[1]); }};
        m["root"] = {2, 2, [](const Args& v) { return std::pow(v[0], 1 / v[1]); }};
        // The result takes the sign of the dividend: mod(-7, 3) is -1.
        m["mod"] = {2, 2, [](const Args& v) { return std::fmod(v[0], v[1]); }};
        unary("exp", [](double a) { return std::exp(a); });
        unary("exp2", [](double a) { return std::exp2(a); });
        unary("log", [](double a) { return std::log(a); });
        unary("log2", [](double a) { return std::log2(a); });
        unary("log10", [](double a) { return 0.4342944819032518 * std::log(a); });
        unary("sin", [](double a) { return std::sin(a); });
        unary("cos", [](double a) { return std::cos(a); });
        unary("tan", [](double a) { return std::tan(a); });
        unary("asin", [](double a) { return std::asin(a); });
        // Uses the identity acos(a) = pi/2 - asin(a); outside [-1, 1] the not-a-number from asin
        // carries through.
        unary("acos", [](double a) { return kPi / 2 - std::asin(a); });
        unary("atan", [](double a) { return std::atan(a); });
        m["atan2"] = {2, 2, [](const Args& v) { return std::atan2(v[0], v[1]); }};
        unary("sinh", [](double a) { return std::sinh(a); });
        unary("cosh", [](double a) { return std::cosh(a); });
        unary("tanh", [](double a) { return std::tanh(a); });
        unary("asinh", [](double a) { return std::asinh(a); });
        unary("acosh", [](double a) { return std::acosh(a); });
        unary("atanh", [](double a) { return std::atanh(a); });
        unary("rad", [](double a) { return a / 180 * kPi; });
        unary("deg", [](double a) { return a / kPi * 180; });
        unary("rot", [](double a) { return a / kTurn; });
        unary("arot", [](double a) { return a * kTurn; });
        m["rand"] = {1, 3, [](const Args& v) {
                         if (v.size() < 3) return Random01() * v[0];
                         // a + c * k with k a whole number in [0, whole part of (b - a) / c).
                         const double n = std::trunc((v[1] - v[0]) / v[2]);
                         // The negated test also catches the not-a-number from 0 / 0, when the
                         // bounds are equal and the step is 0.
                         if (!(n >= 1)) return double(NAN);  // no value can be drawn
                         // The cap keeps k below n however the product rounds. For rand(1, 2,
                         // 0.25), n is 4 and k runs from 0 to 3, so the upper bound 2 is never
                         // drawn.
                         const double k = std::min(std::floor(Random01() * n), n - 1);
                         return v[0] + v[2] * k;
                     }};
        unary("fac", Factorial);
        return m;
    }();
    return library;
}

// ceil, floor and round take one argument, or two: a rounded to a multiple of b.
std::optional<double (*)(double)> Rounding(std::string_view name) {
    if (name == "ceil") return [](double a) { return std::ceil(a); };
    if (name == "floor") return [](double a) { return std::floor(a); };
    if (name == "round") return [](double a) { return std::round(a); };  // halves away from 0
    return std::nullopt;
}

}  // namespace

// Rounding names are tried first because their second argument is optional and changes the
// formula, which a table entry's plain count range does not express. Empty brackets arrive from
// the evaluator as one argument of 0, not as an empty list.
Calculation CalculateFunction(std::string_view name, const std::vector<double>& values) {
    if (auto rounding = Rounding(name)) {
        // Rounds the quotient and scales it back: round(7, 5) takes 1.4 to 1 and gives 5, while
        // ceil(7, 5) gives 10. A multiple of 0 yields not-a-number.
        if (values.size() == 2) return {(*rounding)(values[0] / values[1]) * values[1], {}};
        if (auto error = CheckCount(name, 1, 1, values.size())) return {0, std::move(error)};
        return {(*rounding)(values[0]), {}};
    }
    const auto& library = Library();
    const auto it = library.find(name);
    if (it == library.end()) return {0, Error(std::string(name) + "() unknown function")};
    const Function& f = it->second;
    // Must come before apply, which relies on the count being in range.
    if (auto error = CheckCount(name, f.min, f.max, values.size())) return {0, std::move(error)};
    return {f.apply(values), {}};
}

}  // namespace data
