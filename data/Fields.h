#pragma once
// Records describe their fields once, by name and in declared order, and every generic service
// (the JSON writer and reader, data binding, member paths, table models, window descriptions)
// walks that one description. A record lists its fields in a static Fields() function:
//
//     struct Name {
//         std::string ID, Title;
//         static constexpr auto Fields() {
//             return std::tuple{data::Field("ID", &Name::ID), data::Field("Title", &Name::Title)};
//         }
//     };
//     struct Booking {
//         int Seq = 0;
//         Name name;
//         static constexpr auto Fields() {
//             return std::tuple{data::Field("Seq", &Booking::Seq), data::Embed(&Booking::name)};
//         }
//     };
//
// The name given to Field is the field's external name (the key of the stored files); members
// that exist only in memory are simply not listed. The fields of an embedded record stand in the
// place of the embedding field: Booking's fields are Seq, ID and Title.
//
// A record may also list methods by name: const member functions without arguments that give a
// value (or a Result of one), such as a total computed from other fields. Member paths (and so
// table columns and bindings) read them like fields; the data files and every field walk below
// skip them.
//
//     static constexpr auto Fields() {
//         return std::tuple{data::Field("Amount", &Line::Amount), data::Method("Total",
//         &Line::Total)};
//     }

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace data {

// One named field of a record.
template <class Class, class Member>
struct Field {
    using ClassType = Class;
    using MemberType = Member;

    std::string_view name;
    Member Class::*member;

    constexpr Field(std::string_view fieldName, Member Class::*pointer)
        : name(fieldName), member(pointer) {}
    constexpr Member& Of(Class& record) const { return record.*member; }
    constexpr const Member& Of(const Class& record) const { return record.*member; }
};

// A record held inside another whose fields count as the outer record's own.
template <class Class, class Inner>
struct Embedded {
    using ClassType = Class;
    using MemberType = Inner;

    Inner Class::*member;

    constexpr Inner& Of(Class& record) const { return record.*member; }
    constexpr const Inner& Of(const Class& record) const { return record.*member; }
};

template <class Class, class Inner>
constexpr Embedded<Class, Inner> Embed(Inner Class::*member) {
    return Embedded<Class, Inner>{member};
}

// A named method of a record: a const member function without arguments.
template <class Class, class R>
struct Method {
    using ClassType = Class;
    using ResultType = R;

    std::string_view name;
    R (Class::*method)() const;

    constexpr Method(std::string_view methodName, R (Class::*pointer)() const)
        : name(methodName), method(pointer) {}
    R Call(const Class& record) const { return (record.*method)(); }
};

// A type that describes its fields.
template <class T>
concept Record = requires {
    std::remove_cvref_t<T>::Fields();
};

namespace detail {

template <class T>
struct IsEmbedded : std::false_type {};
template <class C, class I>
struct IsEmbedded<Embedded<C, I>> : std::true_type {};

template <class T>
struct IsMethod : std::false_type {};
template <class C, class R>
struct IsMethod<Method<C, R>> : std::true_type {};

}  // namespace detail

// The functions handed to std::apply below name their return type. Left to deduce it, clang 16
// instantiates their bodies while it weighs std::apply's noexcept, and there leaves out the
// virtual members of the std::make_shared control blocks those bodies reach: a unit holding no
// other use of them then fails to link.

// Calls f(name, member) for every field of the record in declared order, embedded records
// flattened. The member is const when the record is.
template <Record T, class F>
constexpr void ForEachField(T& record, F&& f) {
    std::apply(
        [&](const auto&... fields) -> void {
            (
                [&](const auto& field) {
                    if constexpr (detail::IsMethod<std::remove_cvref_t<decltype(field)>>::value) {
                        // methods are no fields
                    } else if constexpr (detail::IsEmbedded<
                                             std::remove_cvref_t<decltype(field)>>::value) {
                        ForEachField(field.Of(record), f);
                    } else {
                        f(field.name, field.Of(record));
                    }
                }(fields),
                ...);
        },
        std::remove_cvref_t<T>::Fields());
}

// Calls f(name, member) for the first field, in declared order, whose name satisfies match(name);
// returns whether one was found.
template <Record T, class Match, class F>
constexpr bool FindField(T& record, Match&& match, F&& f) {
    return std::apply(
        [&](const auto&... fields) -> bool {
            return ([&](const auto& field) -> bool {
                if constexpr (detail::IsMethod<std::remove_cvref_t<decltype(field)>>::value) {
                    return false;
                } else if constexpr (detail::IsEmbedded<
                                         std::remove_cvref_t<decltype(field)>>::value) {
                    return FindField(field.Of(record), match, f);
                } else {
                    if (!match(field.name)) return false;
                    f(field.name, field.Of(record));
                    return true;
                }
            }(fields) || ...);
        },
        std::remove_cvref_t<T>::Fields());
}

// Calls f(name, member) for the field of that exact name; returns whether there is one.
template <Record T, class F>
constexpr bool VisitField(T& record, std::string_view name, F&& f) {
    return FindField(
        record, [name](std::string_view fieldName) { return fieldName == name; }, f);
}

// Calls f(name, access) for every field of the record type without a record at hand; access(r)
// returns the member of a record r (of type T or const T).
template <Record T, class F>
constexpr void ForEachFieldAccess(F&& f) {
    std::apply(
        [&](const auto&... fields) -> void {
            (
                [&](const auto& field) {
                    using FieldType = std::remove_cvref_t<decltype(field)>;
                    if constexpr (detail::IsMethod<FieldType>::value) {
                        // methods are no fields
                    } else if constexpr (detail::IsEmbedded<FieldType>::value) {
                        ForEachFieldAccess<typename FieldType::MemberType>(
                            [&](std::string_view name, auto innerAccess) {
                                f(
                                    name, [=](auto& outer) -> auto& {
                                        return innerAccess(field.Of(outer));
                                    });
                            });
                    } else {
                        f(
                            field.name, [=](auto& record) -> auto& { return field.Of(record); });
                    }
                }(fields),
                ...);
        },
        T::Fields());
}

// Calls f(name, call) for every method of the record type, embedded records' included, in
// declared order; call(r) calls the method on a record r (of type const T).
template <Record T, class F>
constexpr void ForEachMethodAccess(F&& f) {
    std::apply(
        [&](const auto&... entries) -> void {
            (
                [&](const auto& entry) {
                    using EntryType = std::remove_cvref_t<decltype(entry)>;
                    if constexpr (detail::IsMethod<EntryType>::value) {
                        f(entry.name, [=](const T& record) { return entry.Call(record); });
                    } else if constexpr (detail::IsEmbedded<EntryType>::value) {
                        ForEachMethodAccess<typename EntryType::MemberType>(
                            [&](std::string_view name, auto innerCall) {
                                f(name, [=](const T& outer) { return innerCall(entry.Of(outer)); });
                            });
                    }
                }(entries),
                ...);
        },
        T::Fields());
}

// Calls f(name, result) with the result of the record's method of that exact name; returns
// whether there is one.
template <Record T, class F>
bool VisitMethod(const T& record, std::string_view name, F&& f) {
    bool found = false;
    ForEachMethodAccess<std::remove_cvref_t<T>>([&](std::string_view methodName, auto call) {
        if (found || methodName != name) return;
        found = true;
        f(methodName, call(record));
    });
    return found;
}

// The names of the record's fields in declared order.
template <Record T>
std::vector<std::string_view> FieldNames() {
    std::vector<std::string_view> names;
    ForEachFieldAccess<T>([&](std::string_view name, auto) { names.push_back(name); });
    return names;
}

// The field of that name when its type is exactly V; null otherwise.
template <class V, Record T>
auto* FieldPointer(T& record, std::string_view name) {
    using Pointer = std::conditional_t<std::is_const_v<T>, const V*, V*>;
    Pointer result = nullptr;
    VisitField(record, name, [&](std::string_view, auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_same_v<M, V>) result = &member;
    });
    return result;
}

// Sets the field of that name when its type can be assigned from the value; returns whether it
// was set.
template <Record T, class V>
bool SetField(T& record, std::string_view name, V&& value) {
    bool set = false;
    VisitField(record, name, [&](std::string_view, auto& member) {
        if constexpr (std::is_assignable_v<decltype(member), V&&>) {
            member = std::forward<V>(value);
            set = true;
        }
    });
    return set;
}

}  // namespace data
