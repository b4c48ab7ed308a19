/*
 * Records where separators fall in one pass over the bytes, then answers every later question by
 * arithmetic on those positions. FromTo turns an index into bounds, and Slice, String and
 * ListStrings build on it in that order. SubSlice computes its own bounds, since it refuses ranges
 * that FromTo would map to the last slice.
 */
#include "data/Slice.h"

namespace data {

Sliced Slice(std::string_view bytes, char separator) {
    Sliced s{bytes, {}, separator};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == separator) s.pos.push_back(i);
    }
    return s;
}

Sliced SliceUnquoted(std::string_view bytes, char separator) {
    Sliced s{bytes, {}, separator};
    char quote = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quote != 0) {
            // Only the quote that opened the run ends it; the other kind is plain text inside, and
            // separators are passed over.
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == separator) {
            s.pos.push_back(i);
        }
    }
    return s;
}

std::size_t Sliced::Slices() const {
    if (pos.empty()) return value.empty() ? 0 : 1;
    return pos.size() + 1;
}

std::pair<std::size_t, std::size_t> Sliced::FromTo(long index) const {
    const std::size_t n = pos.size();
    if (n == 0) return {0, value.size()};
    if (index == 0) return {0, pos[0]};
    // Reached with at least one separator. With pos {4, 9}, index 1 gives {5, 9}, while 2, 99 and
    // -1 fall through to the last slice.
    if (index > 0 && std::size_t(index) < n) return {pos[index - 1] + 1, pos[index]};
    return {pos[n - 1] + 1, value.size()};
}

std::string_view Sliced::Slice(long index) const {
    const auto [from, to] = FromTo(index);
    return value.substr(from, to - from);
}

std::string Sliced::String(long index) const {
    std::string_view s = Slice(index);
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    return std::string(s);
}

std::vector<std::string> Sliced::ListStrings() const {
    std::vector<std::string> list;
    const std::size_t n = Slices();
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        list.push_back(String(long(i)));
    return list;
}

std::optional<Sliced> Sliced::SubSlice(long from, long to) const {
    const std::size_t n = pos.size();
    // The test for a zero `to` keeps pos[to - 1] below from reading before the first position.
    if (to < 0 || from < 0 || std::size_t(from) > n || to < from || to == 0) return std::nullopt;
    const std::size_t start = from == 0 ? 0 : pos[from - 1] + 1;
    const std::size_t end = std::size_t(to) > n ? value.size() : pos[to - 1];
    if (end <= start) return std::nullopt;
    Sliced sub{value.substr(start, end - start), {}, separator};
    for (std::size_t p : pos) {
        // Positions are rebased to the sub-view, and the separator at `end` is left out because it
        // lies outside the new value.
        if (p >= start && p < end) sub.pos.push_back(p - start);
    }
    return sub;
}

}  // namespace data
