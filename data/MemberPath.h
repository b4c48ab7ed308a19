#pragma once
// Member paths: "Contact.Address.City" names a value inside a record by the names of the fields
// that lead to it (see data/Fields.h). Pointers along the way are followed, and a map with text
// keys is indexed by the part as key.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "data/Error.h"
#include "data/Fields.h"
#include "data/Value.h"

namespace data {

// "bad member: 'Part', path: 'A.Part'"
inline Error ErrBadMember(std::string_view part, std::string_view path) {
    return Error("bad member: '" + std::string(part) + "', path: '" + std::string(path) + "'");
}

namespace detail {

template <class T>
struct IsPointerLike : std::false_type {};
template <class T>
struct IsPointerLike<T*> : std::true_type {};
template <class T>
struct IsPointerLike<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsPointerLike<std::unique_ptr<T, D>> : std::true_type {};
template <class T>
struct IsPointerLike<std::optional<T>> : std::true_type {};

template <class T>
struct IsTextMap : std::false_type {};
template <class V, class C, class A>
struct IsTextMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class V, class H, class E, class A>
struct IsTextMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

// A path that ends on something that is no plain value (a record, a list).
inline Error ErrNoPlainValue(std::string_view path) {
    return Error("member path '" + std::string(path) + "' names no plain value");
}

template <class M>
Result<Value> FollowPath(const M& current, std::string_view rest, std::string_view path) {
    if constexpr (IsPointerLike<M>::value) {
        if (!current) return Value();  // a null reference on the way reads null
        return FollowPath(*current, rest, path);
    } else if constexpr (std::is_constructible_v<Value, const M&>) {
        if (!rest.empty()) return Fail(ErrBadMember(rest.substr(0, rest.find('.')), path));
        return Value(current);
    } else if constexpr (IsTextMap<M>::value || Record<M>) {
        if (rest.empty()) return Fail(ErrNoPlainValue(path));
        const size_t dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        const std::string_view remainder =
            dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
        if constexpr (IsTextMap<M>::value) {
            auto it = current.find(std::string(part));
            if (it == current.end()) return Value();  // a missing key reads null
            return FollowPath(it->second, remainder, path);
        } else {
            Result<Value> out = Fail(ErrBadMember(part, path));
            VisitField(current, part, [&](std::string_view, const auto& member) {
                out = FollowPath(member, remainder, path);
            });
            return out;
        }
    } else {
        return Fail(ErrNoPlainValue(path));
    }
}

}  // namespace detail

// The value that the member path names inside `root`: parts separated by "."; each part is a
// field of the record reached so far (or a key of a map with text keys). A null pointer on the
// way, or a missing map key, gives null. A part that names no field fails with ErrBadMember; a
// path that ends on a record or another composite value fails too. The empty path names the root.
template <class T>
Result<Value> ValueAtPath(const T& root, std::string_view path) {
    return detail::FollowPath(root, path, path);
}

}  // namespace data
