/*
 * Matches texts against patterns with stars and returns the pieces the stars stood for. Patterns
 * with one star take a short path, and those with more are worked through literal by literal,
 * where two stars in a row reach further and three or more collect a list. Matching without regard
 * to case folds both sides first and then uses the same matchers. WildcardIC keeps its folded
 * pattern, so one object can test many values without folding the pattern again.
 */
#include "data/WildCard.h"

#include <algorithm>
#include <array>

#include "data/Path.h"
#include "data/Strings.h"
#include "data/Utf.h"
#include "data/WildCardIC.h"

namespace data {

namespace {

// The text with every character case-folded (Unicode simple folding), invalid bytes kept as
// they are.
void AppendFolded(std::string& out, std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        // ASCII is folded here without decoding. The stack path of WildcardIC::Matches has to fold
        // in the same way, or its values would no longer fit the patterns folded here.
        if (byte < 0x80) {
            out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const char32_t cp = DecodeUtf8(text, pos);
        const char32_t folded = SimpleFold(cp);
        if (folded == cp)
            out.append(text.substr(start, pos - start));  // invalid bytes stay too
        else
            AppendUtf8(out, folded);
    }
}

std::string FoldedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendFolded(out, text);
    return out;
}

// The matchers below add the fields to `fields` when it is set; a caller that only asks whether
// the value matches passes none.
bool MatchOneStar(std::string_view value, std::string_view pattern, std::size_t star,
                  Strings* fields) {
    const std::string_view prefix = pattern.substr(0, star);
    const std::string_view suffix = pattern.substr(star + 1);
    // The extra one makes the star stand for at least one character. The size test also keeps
    // prefix and suffix from overlapping: "a*a" does not match "aa", and it matches "aba" with the
    // field "b".
    if (value.size() < prefix.size() + suffix.size() + 1 || !value.starts_with(prefix) ||
        !value.ends_with(suffix)) {
        return false;
    }
    if (fields)
        fields->emplace_back(
            value.substr(prefix.size(), value.size() - prefix.size() - suffix.size()));
    return true;
}

// Splits the pattern at its stars and consumes value from left to right, with pos just after the
// last literal matched. On "a,b,c" the pattern "*,*" gives "a" and "b,c", "**,*" gives "a,b" and
// "c", and "***,*" gives "a", "b" and "c". The pattern must contain a star. On failure fields may
// already hold some pieces, so the caller has to discard them.
bool MatchStars(std::string_view value, std::string_view pattern, Strings* fields) {
    const auto field = [fields](std::string_view text) {
        if (fields) fields->emplace_back(text);
    };
    std::size_t pos = 0;
    bool greedy = false;
    bool list = false;
    bool firstPart = true;
    std::size_t partStart = 0;
    while (true) {
        const std::size_t star = pattern.find('*', partStart);
        const bool lastPart = star == std::string_view::npos;
        const std::string_view part =
            pattern.substr(partStart, lastPart ? std::string_view::npos : star - partStart);
        // For the last part star is npos and this wraps to 0, but that value is not used again,
        // since the last part ends in a return.
        partStart = star + 1;

        if (firstPart) {
            firstPart = false;
            // The text before the first star is anchored at the start of the value; it is empty
            // when the pattern begins with a star.
            if (!value.starts_with(part)) return false;
            pos = part.size();
            continue;
        }
        // An empty part means that two stars are adjacent or that the pattern ends with a star. A
        // star at the end takes the whole rest, even when nothing is left.
        if (part.empty()) {
            if (lastPart) {
                field(value.substr(pos));
                return true;
            }
            // The second star in a row sets greedy, the third sets list, and further ones change
            // nothing.
            if (greedy) list = true;
            greedy = true;
            continue;
        }

        // A literal.
        if (!greedy) {
            // The last literal has to sit at the end of the value, so it is not searched for: its
            // first occurrence might come too early.
            const std::size_t at = lastPart ? (value.ends_with(part) ? value.size() - part.size()
                                                                     : std::string_view::npos)
                                            : value.find(part, pos);
            // An end match may reach back into text already consumed: with "*ab*b" and "xab", pos
            // is 3 but the final b is at 2. A literal found right at pos is accepted and gives an
            // empty field.
            if (at == std::string_view::npos || at < pos) return false;
            field(value.substr(pos, at - pos));
            pos = at + part.size();
        } else if (!list) {
            // The first occurrence shows that a literal exists after pos with at least one
            // character before it; the field then runs to the last occurrence.
            const std::size_t first = value.find(part, pos);
            if (first == std::string_view::npos || first == pos) return false;
            const std::size_t at = value.rfind(part);
            if (lastPart && at + part.size() != value.size()) return false;
            field(value.substr(pos, at - pos));
            pos = at + part.size();
            greedy = false;
        } else {
            std::size_t collected = std::string_view::npos;
            // Takes one item per occurrence of the literal, and stops at an empty item or when no
            // further literal follows.
            for (std::size_t at = value.find(part, pos); at != std::string_view::npos && at > pos;
                 at = value.find(part, pos)) {
                field(value.substr(pos, at - pos));
                pos = at + part.size();
                collected = at;
            }
            // A closing list needs at least one item and must use up the value. When more of the
            // pattern follows, an empty list will do: "***,*" matches "a" with the one field "a".
            if (lastPart && (collected == std::string_view::npos || pos != value.size()))
                return false;
            greedy = list = false;
        }
        if (lastPart) return true;
    }
}

}  // namespace

// Without a star the texts must be equal, and success is then an empty list of fields, which
// differs from nullopt. Callers should test the optional itself, not the number of fields.
std::optional<Strings> IsWildcard(std::string_view value, std::string_view pattern) {
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) {
        if (value == pattern) return Strings();
        return std::nullopt;
    }
    Strings fields;
    const bool matched = pattern.find('*', star + 1) == std::string_view::npos
                             ? MatchOneStar(value, pattern, star, &fields)
                             : MatchStars(value, pattern, &fields);
    // Drops the pieces that a failed match may have left in fields.
    if (!matched) return std::nullopt;
    return fields;
}

// The first pattern that matches decides the fields, so the order of the patterns matters; an
// empty list matches nothing.
std::optional<Strings> IsWildcard(std::string_view value,
                                  std::initializer_list<std::string_view> patterns) {
    for (const std::string_view pattern : patterns) {
        if (auto fields = IsWildcard(value, pattern)) return fields;
    }
    return std::nullopt;
}

std::optional<Strings> IsWildcard(std::string_view value,
                                  const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns) {
        if (auto fields = IsWildcard(value, pattern)) return fields;
    }
    return std::nullopt;
}

bool IsWildcardIC(std::string_view value, std::string_view pattern) {
    return WildcardIC(pattern).Matches(value);
}

bool IsWildcardIC(std::string_view value, std::initializer_list<std::string_view> patterns) {
    // The value is folded once for all patterns, whereas the patterns are folded one by one, up to
    // the first match.
    const std::string folded = FoldedText(value);
    for (const std::string_view pattern : patterns) {
        if (IsWildcard(folded, FoldedText(pattern))) return true;
    }
    return false;
}

bool IsWildcardIC(std::string_view value, const std::vector<std::string>& patterns) {
    const std::string folded = FoldedText(value);
    for (const std::string& pattern : patterns) {
        if (IsWildcard(folded, FoldedText(pattern))) return true;
    }
    return false;
}

// Folding ASCII changes letters only, so the stars keep their meaning in the folded pattern.
WildcardIC::WildcardIC(std::string_view pattern) : folded_(FoldedText(pattern)) {}

bool WildcardIC::Matches(std::string_view value) const {
    // A short value in plain ASCII is folded on the stack; any other into a string.
    std::array<char, 256> buffer;
    // The buffer and this string are declared outside the branches because the view folded points
    // into one of them until the match is done.
    std::string longer;
    std::string_view folded;
    const bool ascii = value.size() <= buffer.size() &&
                       std::all_of(value.begin(), value.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::transform(value.begin(), value.end(), buffer.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        // The view covers just the bytes written; the rest of the buffer is uninitialized.
        folded = std::string_view(buffer.data(), value.size());
    } else {
        longer.reserve(value.size());
        AppendFolded(longer, value);
        folded = longer;
    }
    const std::size_t star = folded_.find('*');
    // The same three cases as in IsWildcard, but with no list for the fields, so that none are
    // built.
    if (star == std::string::npos) return folded == folded_;
    if (folded_.find('*', star + 1) == std::string::npos)
        return MatchOneStar(folded, folded_, star, nullptr);
    return MatchStars(folded, folded_, nullptr);
}

// The index counts from zero. An empty result can mean no match, an index out of range or a field
// that is itself empty; a caller who must tell these apart needs IsWildcard.
std::string WildcardField(std::string_view value, std::string_view pattern, int index) {
    if (value.empty() || index < 0) return {};
    const auto fields = IsWildcard(value, pattern);
    if (!fields || static_cast<std::size_t>(index) >= fields->size()) return {};
    return Unquoted((*fields)[static_cast<std::size_t>(index)]);
}

}  // namespace data
