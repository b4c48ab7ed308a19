#pragma once
// Member paths: "Contact.Address.City" names a value inside a record by the names of the fields
// that lead to it (see data/Fields.h). Pointers along the way are followed, and a map with text
// keys is indexed by the part as key. A part that names no field may name a method of the record
// (Fields.h); a method, or a field that holds a function without arguments, is called and its
// result followed. A result that is a data::Result gives its error, or its value.

#include <functional>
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

template <class T>
struct IsNullaryFunction : std::false_type {};
template <class R>
struct IsNullaryFunction<std::function<R()>> : std::true_type {};

template <class T>
struct IsResult : std::false_type {};
template <class T>
struct IsResult<Result<T>> : std::true_type {};

template <class M>
Result<Value> FollowPath(const M& current, std::string_view rest, std::string_view path) {
    if constexpr (IsPointerLike<M>::value) {
        if (!current) return Value();  // a null reference on the way reads null
        return FollowPath(*current, rest, path);
    } else if constexpr (IsNullaryFunction<M>::value) {
        if (!current) return Value();  // so does a function member left empty
        return FollowPath(current(), rest, path);
    } else if constexpr (IsResult<M>::value) {
        if (!current) return Fail(current.error());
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
            const auto follow = [&](std::string_view, const auto& member) {
                out = FollowPath(member, remainder, path);
            };
            if (!VisitField(current, part, follow)) VisitMethod(current, part, follow);
            return out;
        }
    } else {
        return Fail(ErrNoPlainValue(path));
    }
}

template <class M>
using PathReaderOf = std::function<Result<Value>(const M&)>;

template <class M>
PathReaderOf<M> FailingReader(Error error) {
    return [error = std::move(error)](const M&) -> Result<Value> { return Fail(error); };
}

// The reader of `rest` below a value of type M, the path resolved here once.
template <class M>
PathReaderOf<M> CompilePath(std::string_view rest, std::string_view path) {
    if constexpr (IsPointerLike<M>::value) {
        using Target = std::remove_cvref_t<decltype(*std::declval<const M&>())>;
        return [inner = CompilePath<Target>(rest, path)](const M& m) -> Result<Value> {
            if (!m) return Value();
            return inner(*m);
        };
    } else if constexpr (IsNullaryFunction<M>::value) {
        using R = std::remove_cvref_t<typename M::result_type>;
        return [inner = CompilePath<R>(rest, path)](const M& f) -> Result<Value> {
            if (!f) return Value();
            return inner(f());
        };
    } else if constexpr (IsResult<M>::value) {
        using R = typename M::value_type;
        return [inner = CompilePath<R>(rest, path)](const M& r) -> Result<Value> {
            if (!r) return Fail(r.error());
            return inner(*r);
        };
    } else if constexpr (std::is_constructible_v<Value, const M&>) {
        if (!rest.empty())
            return FailingReader<M>(ErrBadMember(rest.substr(0, rest.find('.')), path));
        return [](const M& m) -> Result<Value> { return Value(m); };
    } else if constexpr (IsTextMap<M>::value || Record<M>) {
        if (rest.empty()) return FailingReader<M>(ErrNoPlainValue(path));
        const size_t dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        const std::string_view remainder =
            dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
        if constexpr (IsTextMap<M>::value) {
            using V = typename M::mapped_type;
            return [key = std::string(part),
                    inner = CompilePath<V>(remainder, path)](const M& m) -> Result<Value> {
                auto it = m.find(key);
                if (it == m.end()) return Value();
                return inner(it->second);
            };
        } else {
            PathReaderOf<M> reader;
            ForEachFieldAccess<M>([&](std::string_view name, auto access) {
                if (reader || name != part) return;
                using Member = std::remove_cvref_t<decltype(access(std::declval<const M&>()))>;
                reader = [access, inner = CompilePath<Member>(remainder, path)](const M& m) {
                    return inner(access(m));
                };
            });
            if (!reader) {
                ForEachMethodAccess<M>([&](std::string_view name, auto call) {
                    if (reader || name != part) return;
                    using R = std::remove_cvref_t<decltype(call(std::declval<const M&>()))>;
                    reader = [call, inner = CompilePath<R>(remainder, path)](const M& m) {
                        return inner(call(m));
                    };
                });
            }
            return reader ? reader : FailingReader<M>(ErrBadMember(part, path));
        }
    } else {
        return FailingReader<M>(ErrNoPlainValue(path));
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

// The reader of one member path over records of type T, resolved once: it gives for each record
// what ValueAtPath gives, without looking the names up again.
template <class T>
using PathReader = detail::PathReaderOf<T>;

template <class T>
PathReader<T> CompilePath(std::string_view path) {
    return detail::CompilePath<T>(path, path);
}

}  // namespace data
