#pragma once
// What a data binder reads and writes: a reference to a record (data/Fields.h) or a map from text
// to any value, reached by member paths ("Contact.Address.City", see data/MemberPath.h). Unlike
// ValueAtPath, which reads plain values, a DataSource hands out fields that can be written: a
// field keeps the member's own C++ type and converts the values written into it.
//
//     Booking booking;
//     data::DataSource source(&booking);
//     auto field = source.Field("Amount");        // a DataField over booking.Amount
//     (void)(*field)->Set(std::any(2.9));           // an int member takes 2
//
// Values travel as std::any (the toolkit's property values); a float64 (double) written into a
// numeric member is converted, any other value must have the member's type (or, for integers,
// another integer type whose value fits).

#include <any>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "data/Error.h"
#include "data/Fields.h"
#include "data/MemberPath.h"
#include "data/Time.h"

namespace data {

// The map a binder can take as its data: text keys, values of any type.
using AnyMap = std::map<std::string, std::any>;

// A binder's handle on one member of its data.
class DataField {
  public:
    virtual ~DataField() = default;
    // Whether Set may write the member.
    virtual bool CanSet() const = 0;
    // The member's current value (empty for nothing, e.g. a missing map key).
    virtual std::any Get() const = 0;
    virtual Status Set(const std::any& value) = 0;
    // The zero value of the member's type (empty when there is no member).
    virtual std::any Zero() const = 0;
};

// "dataSource must be a pointer to a record or a map of names to values"
Error ErrInvalidDataSource();
// "Can't convert float64 to <type>."
Error ErrCantConvertFloat64(std::string_view typeName);

// The value at a member path, as DataSource::Read gives it. It holds a std::any but, unlike one,
// is made of nothing else: with clang and libstdc++ 12 a Result<std::any> cannot be copied, since
// whether a std::any can be made of that Result depends on whether the Result can be copied.
class MemberValue {
  public:
    template <std::same_as<std::any> Any>
    explicit MemberValue(Any value) : value_(std::move(value)) {}
    const std::any& Get() const& { return value_; }
    std::any Get() && { return std::move(value_); }

  private:
    std::any value_;
};

// A readable name of a value's type: "<none>" for none, "bool", "int", "int8" ... "int64",
// "uint" ... "uint64", "float32", "float64", "string", "time", else the C++ name of the type.
std::string AnyTypeName(const std::any& value);
std::string TypeNameOf(const std::type_info& type);
template <class T>
std::string TypeNameOf() {
    return TypeNameOf(typeid(T));
}

// A number of one of the built-in arithmetic types (not bool, not an enumeration) as a double;
// nothing for any other value.
std::optional<double> AnyToFloat64(const std::any& value);

namespace detail {

template <class T>
constexpr bool IsPlainNumber =
    std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;

// A double truncated toward zero into an integer type; nothing for not-a-number or a value
// outside the type's range.
template <class I>
std::optional<I> TruncatedInto(double d) {
    if (std::isnan(d)) return std::nullopt;
    const double t = std::trunc(d);
    // Both bounds are powers of two (or 0), exact as doubles.
    constexpr double lowest = static_cast<double>(std::numeric_limits<I>::lowest());
    constexpr double pastHighest = 2.0 * static_cast<double>(std::numeric_limits<I>::max() / 2 + 1);
    if (t < lowest || t >= pastHighest) return std::nullopt;
    return static_cast<I>(t);
}

// An integer of any built-in type into another, when the value fits.
template <class To, class From>
std::optional<To> IntegerInto(From v) {
    if (std::in_range<To>(v)) return static_cast<To>(v);
    return std::nullopt;
}

template <class M, class F>
bool VisitIntegerAny(const std::any& value, F&& f) {
    return [&]<class... Is>(std::type_identity<Is>...) {
        return ([&] {
            if (auto* p = std::any_cast<Is>(&value)) {
                f(*p);
                return true;
            }
            return false;
        }() || ...);
    }(std::type_identity<signed char>{}, std::type_identity<short>{}, std::type_identity<int>{},
           std::type_identity<long>{}, std::type_identity<long long>{},
           std::type_identity<unsigned char>{}, std::type_identity<unsigned short>{},
           std::type_identity<unsigned>{}, std::type_identity<unsigned long>{},
           std::type_identity<unsigned long long>{});
}

}  // namespace detail

// Writes `value` into a member of type M: a double goes into any built-in numeric member (into
// an integer truncated toward zero; not-a-number, a value outside the integer's range or a
// negative one for an unsigned member fail with ErrCantConvertFloat64 and leave the member as it
// was), an integer into an integer member when it fits, a value of type M as it is. Anything else
// fails and leaves the member.
template <class M>
Status AssignAny(M& member, const std::any& value) {
    if (auto* d = std::any_cast<double>(&value)) {
        if constexpr (detail::IsPlainNumber<M>) {
            if constexpr (std::is_floating_point_v<M>) {
                member = static_cast<M>(*d);  // out of float's range gives an infinity
                if constexpr (std::is_same_v<M, float>) {
                    if (*d == *d && (*d > std::numeric_limits<float>::max() ||
                                     *d < std::numeric_limits<float>::lowest()))
                        member = *d > 0 ? std::numeric_limits<float>::infinity()
                                        : -std::numeric_limits<float>::infinity();
                }
                return {};
            } else {
                auto converted = detail::TruncatedInto<M>(*d);
                if (!converted) return Fail(ErrCantConvertFloat64(TypeNameOf<M>()));
                member = *converted;
                return {};
            }
        } else {
            return Fail(ErrCantConvertFloat64(TypeNameOf<M>()));
        }
    }
    if (auto* same = std::any_cast<M>(&value)) {
        if constexpr (std::is_copy_assignable_v<M>) {
            member = *same;
            return {};
        }
    }
    if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>) {
        std::optional<M> fitted;
        bool integer =
            detail::VisitIntegerAny<M>(value, [&](auto v) { fitted = detail::IntegerInto<M>(v); });
        if (integer) {
            if (!fitted)
                return Fail("Can't convert ", AnyTypeName(value), " to ", TypeNameOf<M>(), ".");
            member = *fitted;
            return {};
        }
    }
    return Fail("value of type ", AnyTypeName(value), " is not assignable to type ",
                TypeNameOf<M>());
}

// A reference to the data a binder edits: null, a record (by pointer; the pointer itself may be
// null), or a map of text keys to any values. Any other value is kept only to be refused
// (ErrInvalidDataSource), a pointer to a pointer included. The referent must outlive the source.
class DataSource {
  public:
    enum class Kind : std::uint8_t { Null, Record, Map, Other };

    DataSource() = default;
    DataSource(std::nullptr_t) {}
    template <class T>
    DataSource(T* pointer) {
        if constexpr (Record<T>) {
            kind_ = Kind::Record;
            impl_ = std::make_shared<RecordImpl<T>>(pointer);
        } else if constexpr (std::is_same_v<std::remove_const_t<T>, AnyMap>) {
            kind_ = pointer ? Kind::Map : Kind::Other;
            if (pointer) impl_ = std::make_shared<MapImpl<T>>(pointer);
        } else {
            kind_ = Kind::Other;
        }
        type_ = &typeid(T*);
    }
    template <class T>
    DataSource(std::shared_ptr<T> pointer) : DataSource(pointer.get()) {
        keepAlive_ = std::move(pointer);
    }
    // Any other value, which a binder refuses.
    template <class T>
    static DataSource Other() {
        DataSource s;
        s.kind_ = Kind::Other;
        s.type_ = &typeid(T);
        return s;
    }

    Kind GetKind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    // A record source whose pointer is null.
    bool IsNullRecord() const { return kind_ == Kind::Record && !impl_->address(); }
    // The same kind and the same referent; maps and refused values are never the same (as values
    // that cannot be compared).
    bool SameAs(const DataSource& other) const;
    // The type the source was made of ("<none>" for null).
    std::string TypeName() const;

    // The field at a member path. A part that names nothing fails with ErrBadMember; a null
    // pointer or a missing map key on the way gives a field that reads nothing and cannot be set
    // (a missing key at the end gives a field that creates the key). Fails for a null or refused
    // source.
    Result<std::shared_ptr<DataField>> Field(std::string_view path) const;
    // The value at a member path (empty for nothing).
    Result<MemberValue> Read(std::string_view path) const;

    struct Impl {
        virtual ~Impl() = default;
        virtual const void* address() const = 0;
        virtual Result<std::shared_ptr<DataField>> field(std::string_view path) const = 0;
    };

  private:
    template <class T>
    struct RecordImpl;
    template <class T>
    struct MapImpl;

    Kind kind_ = Kind::Null;
    const std::type_info* type_ = &typeid(std::nullptr_t);
    std::shared_ptr<Impl> impl_;
    std::shared_ptr<void> keepAlive_;
};

namespace detail {

using FieldPtr = std::shared_ptr<DataField>;

// A field that reads nothing: a null pointer or a missing key on the way.
FieldPtr NothingField();
// A read-only field over a value computed when the path was resolved (a method's result).
FieldPtr FixedField(std::any value);

template <class M>
class MemberField : public DataField {
  public:
    MemberField(M* member, bool writable, std::shared_ptr<void> keepAlive)
        : member_(member), writable_(writable), keepAlive_(std::move(keepAlive)) {}
    bool CanSet() const override { return writable_ && std::is_copy_constructible_v<M>; }
    std::any Get() const override {
        if constexpr (std::is_copy_constructible_v<M>) return *member_;
        return {};
    }
    Status Set(const std::any& value) override {
        if (!CanSet()) return Fail("field cannot be set");
        return AssignAny(*member_, value);
    }
    std::any Zero() const override {
        if constexpr (std::is_copy_constructible_v<M> && std::is_default_constructible_v<M>)
            return M{};
        return {};
    }

  private:
    M* member_;
    bool writable_;
    std::shared_ptr<void> keepAlive_;
};

// The entry of a text map under one key; a missing key reads nothing and is created by Set.
template <class Map>
class MapEntryField : public DataField {
  public:
    using V = typename std::remove_const_t<Map>::mapped_type;
    MapEntryField(Map* map, std::string key) : map_(map), key_(std::move(key)) {}
    bool CanSet() const override { return !std::is_const_v<Map>; }
    std::any Get() const override {
        auto it = map_->find(key_);
        if (it == map_->end()) return {};
        if constexpr (std::is_same_v<V, std::any>) return it->second;
        if constexpr (std::is_copy_constructible_v<V>) return it->second;
        return {};
    }
    Status Set(const std::any& value) override {
        if constexpr (std::is_const_v<Map>) {
            return Fail("field cannot be set");
        } else {
            if (!value.has_value()) {  // null removes the key
                map_->erase(key_);
                return {};
            }
            if constexpr (std::is_same_v<V, std::any>) {
                (*map_)[key_] = value;
                return {};
            } else {
                V v{};
                if (auto it = map_->find(key_); it != map_->end()) v = it->second;
                if (auto s = AssignAny(v, value); !s) return s;
                (*map_)[key_] = std::move(v);
                return {};
            }
        }
    }
    std::any Zero() const override {
        if constexpr (std::is_same_v<V, std::any>) return {};
        if constexpr (std::is_copy_constructible_v<V>) return V{};
        return {};
    }

  private:
    Map* map_;
    std::string key_;
};

template <class T>
struct IsAnyTextMap : std::false_type {};
template <class V, class C, class A>
struct IsAnyTextMap<std::map<std::string, V, C, A>> : std::true_type {};

template <class M>
Result<FieldPtr> ResolveField(M& current, std::string_view rest, std::string_view path,
                              bool writable, const std::shared_ptr<void>& keepAlive);

// The field of a member reached at the end of a path.
template <class M>
FieldPtr MemberFieldOf(M& member, bool writable, const std::shared_ptr<void>& keepAlive) {
    using Plain = std::remove_const_t<M>;
    if constexpr (std::is_base_of_v<DataField, Plain>) {
        // The member is a field of its own making.
        return FieldPtr(keepAlive, const_cast<Plain*>(&member));
    } else {
        return std::make_shared<MemberField<Plain>>(const_cast<Plain*>(&member),
                                                    writable && !std::is_const_v<M>, keepAlive);
    }
}

// Goes on from a member into the rest of the path.
template <class M>
Result<FieldPtr> FollowMember(M& member, std::string_view rest, std::string_view path,
                              bool writable, const std::shared_ptr<void>& keepAlive) {
    using Plain = std::remove_const_t<M>;
    if constexpr (IsPointerLike<Plain>::value) {
        if (!member) return NothingField();
        return ResolveField(*member, rest, path, writable, keepAlive);
    } else if constexpr (std::is_same_v<Plain, std::any>) {
        if (auto* map = std::any_cast<AnyMap>(&member))
            return ResolveField(*map, rest, path, writable, keepAlive);
        if (auto* source = std::any_cast<DataSource>(&member)) return source->Field(rest);
        return Fail(ErrBadMember(rest.substr(0, rest.find('.')), path));
    } else {
        return ResolveField(member, rest, path, writable, keepAlive);
    }
}

template <class M>
Result<FieldPtr> ResolveField(M& current, std::string_view rest, std::string_view path,
                              bool writable, const std::shared_ptr<void>& keepAlive) {
    using Plain = std::remove_const_t<M>;
    const size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    const std::string_view remainder =
        dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    if constexpr (IsAnyTextMap<Plain>::value) {
        if (remainder.empty())
            return FieldPtr(std::make_shared<MapEntryField<M>>(&current, std::string(part)));
        auto it = current.find(std::string(part));
        if (it == current.end()) return NothingField();
        return FollowMember(it->second, remainder, path, writable, keepAlive);
    } else if constexpr (Record<Plain>) {
        Result<FieldPtr> out = Fail(ErrBadMember(part, path));
        bool found = VisitField(current, part, [&](std::string_view, auto& member) {
            if (remainder.empty())
                out = MemberFieldOf(member, writable, keepAlive);
            else
                out = FollowMember(member, remainder, path, writable, keepAlive);
        });
        if (!found) {
            VisitMethod(current, part, [&](std::string_view, auto result) {
                using R = decltype(result);
                if (remainder.empty()) {
                    if constexpr (IsResult<R>::value) {
                        if (!result)
                            out = Fail(result.error());
                        else if constexpr (std::is_copy_constructible_v<typename R::value_type>)
                            out = FixedField(std::any(*result));
                    } else if constexpr (std::is_copy_constructible_v<R>) {
                        out = FixedField(std::any(result));
                    }
                } else if constexpr (std::is_pointer_v<R>) {
                    if (!result)
                        out = NothingField();
                    else
                        out = ResolveField(*result, remainder, path, writable, keepAlive);
                }
            });
        }
        return out;
    } else {
        return Fail(ErrBadMember(part, path));
    }
}

}  // namespace detail

template <class T>
struct DataSource::RecordImpl : DataSource::Impl {
    explicit RecordImpl(T* p) : record(p) {}
    const void* address() const override { return record; }
    Result<std::shared_ptr<DataField>> field(std::string_view path) const override {
        if (!record) return detail::NothingField();
        return detail::ResolveField(*record, path, path, true, nullptr);
    }
    T* record;
};

template <class T>
struct DataSource::MapImpl : DataSource::Impl {
    explicit MapImpl(T* p) : map(p) {}
    const void* address() const override { return map; }
    Result<std::shared_ptr<DataField>> field(std::string_view path) const override {
        return detail::ResolveField(*map, path, path, true, nullptr);
    }
    T* map;
};

}  // namespace data
