/*
 * Names, compares and orders dynamic values. Equality and Compare both look at the kinds first and
 * visit the held value only when these agree, so the visitor can fetch the other value by the same
 * type. The two answer different questions: errors with different texts are unequal but equivalent
 * in order. The function less is a thin layer over Compare.
 */
#include "data/Value.h"

#include <cmath>

namespace data {

namespace {

// Needs nothing but operator< of the type; a tie is what is less in neither direction.
template <class T>
int Sign(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Floating point: not-a-number sorts before every other number and all not-a-numbers are
// equivalent, so the order stays a strict weak ordering.
template <class F>
int CompareFloat(F a, F b) {
    // With a not-a-number as a and 1.0 as b this gives -1, and with the two swapped 1. Sign alone
    // would call them equal, as both of its tests would be false.
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    return Sign(a, b);
}

}  // namespace

std::string_view Value::KindName(Kind kind) {
    switch (kind) {
        case Kind::Error:
            return "error";
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "bool";
        case Kind::Int8:
            return "int8";
        case Kind::Int16:
            return "int16";
        case Kind::Int32:
            return "int32";
        case Kind::Int64:
            return "int64";
        case Kind::Uint8:
            return "uint8";
        case Kind::Uint16:
            return "uint16";
        case Kind::Uint32:
            return "uint32";
        case Kind::Uint64:
            return "uint64";
        case Kind::Float32:
            return "float32";
        case Kind::Float64:
            return "float64";
        case Kind::Rational:
            return "rational";
        case Kind::Text:
            return "string";
        case Kind::Time:
            return "time";
    }
    // Reached just by a number cast to Kind that names no enumerator. The switch has no default,
    // so compilers can warn when a new kind is left out.
    return "unknown";
}

std::string_view Value::TypeName() const {
    return KindName(GetKind());
}

bool operator==(const Value& a, const Value& b) {
    if (a.GetKind() != b.GetKind()) return false;
    return a.Visit([&b]<class T>(const T& x) -> bool {
        // The kinds are equal here, so get_if finds the alternative and the dereference is valid.
        const T& y = *std::get_if<T>(&b.v_);
        if constexpr (std::same_as<T, std::shared_ptr<const Error>>) {
            // Compares the texts, not the pointers: two errors made separately can still be equal.
            return x->Text() == y->Text();
        } else if constexpr (std::same_as<T, std::shared_ptr<const Rational>>) {
            return *x == *y;
        } else if constexpr (std::floating_point<T>) {
            // A not-a-number is unequal to itself under ==, so it needs its own test; 0.0 and -0.0
            // are equal by the first one.
            return x == y || (std::isnan(x) && std::isnan(y));
        } else {
            return x == y;
        }
    });
}

int Compare(const Value& a, const Value& b) {
    const auto ka = a.GetKind(), kb = b.GetKind();
    // The order of the enumerators is the sort order across kinds, whatever the numbers held: an
    // Int32 of 5 sorts before an Int64 of 1.
    if (ka != kb) return ka < kb ? -1 : 1;
    return a.Visit([&b]<class T>(const T& x) -> int {
        const T& y = *b.If<T>();
        if constexpr (std::same_as<T, std::shared_ptr<const Error>> ||
                      std::same_as<T, std::monostate>) {
            return 0;  // all errors are equivalent, and so are all nulls
        } else if constexpr (std::floating_point<T>) {
            return CompareFloat(x, y);
        } else if constexpr (std::same_as<T, std::shared_ptr<const Rational>>) {
            return Sign(*x, *y);
        } else if constexpr (std::same_as<T, std::string>) {
            const int c = x.compare(y);  // byte-wise, as unsigned bytes
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        } else {
            return Sign(x, y);
        }
    });
}

bool less(const Value& a, const Value& b, SortOrder order) {
    // Swapping the arguments, rather than negating the result, keeps equivalent values from being
    // less than each other, as sort algorithms require.
    return order == SortDescending ? Compare(b, a) < 0 : Compare(a, b) < 0;
}

}  // namespace data
