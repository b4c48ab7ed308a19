#pragma once
// A dynamic value for table cells, data binding and the declarative builder. The value keeps its
// exact type: the int 1 and the double 1.0 are different values of different kinds. Values are
// small (one variant) and cheap to copy; an error is held by a shared pointer.
//
// Values are ordered by one total order (Compare, less): errors first, then null, then every
// other kind in the order of Kind, and values of one kind by their own order (text byte-wise,
// numbers by value with not-a-number first, false before true, rationals by value, times by
// instant). An exact rational number is held by a shared pointer too.

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "data/Error.h"
#include "data/Rational.h"
#include "data/Time.h"

namespace data {

enum SortOrder : std::uint8_t { SortAscending = 0, SortDescending = 1 };

class Value {
  public:
    // The kinds in the order in which values of different kinds sort (errors before null).
    enum class Kind : std::uint8_t {
        Error,
        Null,
        Bool,
        Int8,
        Int16,
        Int32,
        Int64,
        Uint8,
        Uint16,
        Uint32,
        Uint64,
        Float32,
        Float64,
        Rational,
        Text,
        Time,
    };

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    // Every integer type lands on the alternative of its own width and signedness.
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
             !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>)
        Value(T i)
        : v_(static_cast<Sized<T>>(i)) {}
    Value(float f) : v_(f) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) {  // a null pointer gives null
        if (s) v_ = std::string(s);
    }
    // Any other pointer would silently become a flag.
    template <class T>
    Value(const T*) = delete;
    Value(const Time& t) : v_(t) {}
    Value(const data::Error& e) : v_(std::make_shared<const data::Error>(e)) {}
    Value(const data::Rational& r) : v_(std::make_shared<const data::Rational>(r)) {}

    Kind GetKind() const { return static_cast<Kind>(v_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsError() const { return GetKind() == Kind::Error; }
    bool IsInteger() const { return GetKind() >= Kind::Int8 && GetKind() <= Kind::Uint64; }
    bool IsFloat() const { return GetKind() == Kind::Float32 || GetKind() == Kind::Float64; }

    // The held value when it has exactly the type T (Error for an error value, Rational for a
    // rational number), else null.
    template <class T>
    const T* If() const {
        if constexpr (std::same_as<T, data::Error> || std::same_as<T, data::Rational>) {
            auto* p = std::get_if<std::shared_ptr<const T>>(&v_);
            return p ? p->get() : nullptr;
        } else {
            return std::get_if<T>(&v_);
        }
    }
    // The same for changing the held value in place (not for the shared kinds, error and rational).
    template <class T>
    requires(!std::same_as<T, data::Error> && !std::same_as<T, data::Rational>) T* If() {
        return std::get_if<T>(&v_);
    }
    template <class T>
    bool Is() const {
        return If<T>() != nullptr;
    }

    // The name of the value's type: "null", "error", "bool", "int8" ... "uint64", "float32",
    // "float64", "rational", "string", "time".
    std::string_view TypeName() const;
    static std::string_view KindName(Kind kind);

    // Identity: the same kind and the same value (a time with the same instant and offset, two
    // errors with the same text; not-a-number equals not-a-number of the same width).
    friend bool operator==(const Value& a, const Value& b);

    template <class F>
    decltype(auto) Visit(F&& f) const {
        return std::visit(std::forward<F>(f), v_);
    }

  private:
    template <class T>
    using Sized = std::conditional_t<
        std::is_signed_v<T>,
        std::conditional_t<
            sizeof(T) == 1, std::int8_t,
            std::conditional_t<sizeof(T) == 2, std::int16_t,
                               std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>>>,
        std::conditional_t<
            sizeof(T) == 1, std::uint8_t,
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>>;

    // The alternatives are in the order of Kind.
    std::variant<std::shared_ptr<const data::Error>, std::monostate, bool, std::int8_t,
                 std::int16_t, std::int32_t, std::int64_t, std::uint8_t, std::uint16_t,
                 std::uint32_t, std::uint64_t, float, double, std::shared_ptr<const data::Rational>,
                 std::string, Time>
        v_{std::in_place_index<1>};
};

// The total order of values in ascending order: negative, zero (equivalent) or positive.
int Compare(const Value& a, const Value& b);

// Whether a sorts before b in the given order. Descending order is the exact reverse of
// ascending order; equivalent values are never less than each other.
bool less(const Value& a, const Value& b, SortOrder order = SortAscending);

}  // namespace data
