/*
 * Implements what lists of texts and lists of integers offer beyond std::vector: adding without
 * duplicates, joining, filling patterns, converting between the two kinds and range checks for
 * dates and times. Empty lists give an empty text or 0 instead of failing. Joining integers first
 * converts them to texts, so both kinds share one join.
 */
#include "data/Lists.h"

#include <algorithm>

#include "data/Strings.h"

namespace data {

bool Strings::Contains(std::string_view value, const StringAs& normaliser) const {
    return StringsIndexOf(*this, value, normaliser) != -1;
}

void Strings::AddUnique(std::string value) {
    // No normaliser is passed, so "a" and "A" count as different and both are kept.
    if (!Contains(value)) push_back(std::move(value));
}

void Strings::Prepend(std::string value) {
    insert(begin(), std::move(value));
}

void Strings::PrependUnique(std::string value) {
    if (!Contains(value)) insert(begin(), std::move(value));
}

std::string Strings::Pop() {
    // back() and pop_back() are undefined on an empty vector, so this check has to come first.
    if (empty()) return {};
    std::string last = std::move(back());
    pop_back();
    return last;
}

bool Strings::Remove(std::string_view value) {
    const auto found = std::find(begin(), end(), value);
    if (found == end()) return false;
    erase(found);
    return true;
}

std::string Strings::Join(std::string_view separator) const {
    std::string out;
    for (std::size_t i = 0; i < size(); ++i) {
        if (i > 0) out += separator;
        out += (*this)[i];
    }
    return out;
}

std::string Strings::JoinFML(std::string_view first, std::string_view middle,
                             std::string_view last) const {
    const std::size_t n = size();
    if (n == 0) return {};
    std::string out = front();
    for (std::size_t i = 1; i < n; ++i) {
        // The last gap is tested before the first, so two items are joined by `last` alone, as in
        // "a and b". With four items, i = 1 takes `first`, 2 takes `middle` and 3 takes `last`.
        if (i == n - 1)
            out += last;
        else if (i == 1)
            out += first;
        else
            out += middle;
        out += (*this)[i];
    }
    return out;
}

// Inside the class, Ints names this method, so the type needs its namespace.
data::Ints Strings::Ints() const {
    data::Ints numbers;
    numbers.reserve(size());
    for (const std::string& item : *this)
        numbers.push_back(StringAsInt(item));
    return numbers;
}

std::string Strings::Wildcard(std::string_view pattern) const {
    std::string out;
    // Index of the next unused item. With the single item "a", the pattern "*-*" gives "a-".
    std::size_t next = 0;
    for (const char ch : pattern) {
        if (ch != '*') {
            out += ch;
        } else if (next < size()) {
            out += (*this)[next++];
        }
    }
    return out;
}

std::int64_t Ints::Max() const {
    // For an empty range max_element returns end(), which must not be dereferenced. A result of 0
    // may also be a real item.
    return empty() ? 0 : *std::max_element(begin(), end());
}

std::int64_t Ints::Min() const {
    return empty() ? 0 : *std::min_element(begin(), end());
}

data::Strings Ints::Strings() const {
    data::Strings texts;
    texts.reserve(size());
    for (const std::int64_t value : *this)
        texts.push_back(std::to_string(value));
    return texts;
}

std::string Ints::Join(std::string_view separator) const {
    return Strings().Join(separator);
}

namespace {

bool InRange(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value >= low && value <= high;
}

// Reads three items unchecked, so callers test the size first. 2024, 2, 31 passes.
bool DateAt(const Ints& items) {
    return InRange(items[0], 1900, 2100) && InRange(items[1], 1, 12) && InRange(items[2], 1, 31);
}

// Needs from + 3 items. A leap second, 60, is refused.
bool TimeAt(const Ints& items, std::size_t from) {
    return InRange(items[from], 0, 23) && InRange(items[from + 1], 0, 59) &&
           InRange(items[from + 2], 0, 59);
}

}  // namespace

bool Ints::IsDate() const {
    return size() >= 3 && DateAt(*this);
}

bool Ints::IsTime() const {
    return size() >= 3 && TimeAt(*this, 0);
}

bool Ints::IsDateTime() const {
    // The size test must stay in front, as && then keeps the reads of items 0 to 5 in range. Items
    // after the sixth are ignored.
    return size() >= 6 && DateAt(*this) && TimeAt(*this, 3);
}

}  // namespace data
