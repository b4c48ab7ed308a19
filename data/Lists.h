#pragma once
// The program's two small list types: Strings, an ordered list of texts, and Ints, an ordered list
// of integers. Both are plain vectors with the handful of operations that records and screens use
// again and again. Equality of texts is byte-exact unless a normaliser is given. No operation is
// safe against a concurrent change of the same list: the holder serialises access.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// An optional normaliser of texts before they are compared (e.g. lower-casing); an empty function
// means exact comparison.
using StringAs = std::function<std::string(std::string_view)>;

class Ints;

class Strings : public std::vector<std::string> {
  public:
    using std::vector<std::string>::vector;
    Strings() = default;
    Strings(const std::vector<std::string>& items) : std::vector<std::string>(items) {}
    Strings(std::vector<std::string>&& items) : std::vector<std::string>(std::move(items)) {}

    bool IsEmpty() const { return empty(); }
    bool Contains(std::string_view value, const StringAs& normaliser = {}) const;

    void Add(std::string value) { push_back(std::move(value)); }
    void AddUnique(std::string value);
    void Prepend(std::string value);
    // Puts the value in front unless an equal item is present (which then stays where it is).
    void PrependUnique(std::string value);
    // Removes and returns the last item; the empty text when the list is empty.
    std::string Pop();
    // Removes the first item equal to the value; true when one was removed.
    bool Remove(std::string_view value);

    std::string Join(std::string_view separator) const;
    // An enumeration such as "a, b and c": `first` after the first item, `last` before the last,
    // `middle` between the others.
    std::string JoinFML(std::string_view first, std::string_view middle,
                        std::string_view last) const;

    std::string First() const { return empty() ? std::string() : front(); }
    std::string Last() const { return empty() ? std::string() : back(); }
    bool Eq(const std::vector<std::string>& other) const {
        return static_cast<const std::vector<std::string>&>(*this) == other;
    }

    // Each item's leading signed decimal number (see StringAsInt).
    data::Ints Ints() const;
    // The pattern with its stars replaced by the items in order; stars beyond the items are
    // dropped, items beyond the stars ignored.
    std::string Wildcard(std::string_view pattern) const;
};

class Ints : public std::vector<std::int64_t> {
  public:
    using std::vector<std::int64_t>::vector;
    Ints() = default;
    Ints(const std::vector<std::int64_t>& items) : std::vector<std::int64_t>(items) {}

    void Add(std::int64_t value) { push_back(value); }
    // The largest / smallest item; 0 for an empty list.
    std::int64_t Max() const;
    std::int64_t Min() const;
    data::Strings Strings() const;
    std::string Join(std::string_view separator) const;

    // Year 1900-2100, month 1-12, day 1-31 in the first three items (the day is not checked
    // against the month).
    bool IsDate() const;
    // Hour 0-23, minute 0-59, second 0-59 in the first three items.
    bool IsTime() const;
    // A date in the first three items and a time in the next three.
    bool IsDateTime() const;
};

// The stored files hold both lists as JSON arrays (Json.h); null reads back as an empty list.
namespace detail {
template <class T>
struct JsonTraits;
template <class List, class T>
struct VectorJsonTraits {
    static constexpr bool isList = false, isVector = true, isMap = false, isStdMap = false;
    static constexpr bool isOptional = false, isPointer = false;
    using Element = T;
};
template <>
struct JsonTraits<Strings> : VectorJsonTraits<Strings, std::string> {};
template <>
struct JsonTraits<Ints> : VectorJsonTraits<Ints, std::int64_t> {};
}  // namespace detail

}  // namespace data
