/*
 * Stateless string rules for trimming, identifiers, escaping and joining. Functions that return a
 * view hand back part of the caller's bytes, which must outlive the result; the others build or
 * extend a string. VarID and IsIdentifier share one ASCII test and the number 121, so a change to
 * either rule has to be made in both.
 */
#include "data/MarkDownText.h"

#include "data/Lists.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/Utf.h"

namespace data::mdtext {

bool HasSpaceAtEnds(std::string_view text) {
    return TrimSpace(text).size() != text.size();
}

std::string_view TrimRightBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

namespace {

// Bytes of non-ASCII UTF-8 characters fail here whatever the locale, so VarID treats them as gaps.
bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// A gap is written only when a kept character follows, so "2nd  item!" gives "2nd_item" and, for
// its leading digit, "_2nd_item".
std::string VarID(std::string_view value) {
    value = TrimSpace(value);
    std::string id;
    bool gap = false;
    for (const char ch : value) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!IsAsciiAlnum(c) && c != '_') {
            // Past 100 characters the id ends at the next gap rather than in the middle of a word.
            if (id.size() > 100) break;
            gap = true;
            continue;
        }
        if (gap) {
            id += '_';
            gap = false;
        }
        id += ch;
        if (id.size() >= 121) break;
    }
    if (id.empty()) return "_";
    if (id[0] >= '0' && id[0] <= '9') id.insert(id.begin(), '_');
    return id;
}

bool IsIdentifier(std::string_view text) {
    if (text.empty() || text.size() > 121) return false;
    if (text[0] >= '0' && text[0] <= '9') return false;
    for (const char ch : text) {
        if (!IsAsciiAlnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
    }
    return true;
}

void AppendEscaped(std::string& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* ref = nullptr;
        switch (text[i]) {
            case '&':
                ref = "&amp;";
                break;
            case '\'':
                ref = "&#39;";
                break;
            case '<':
                ref = "&lt;";
                break;
            case '>':
                ref = "&gt;";
                break;
            case '"':
                ref = "&#34;";
                break;
            default:
                // Goes on to the next byte of the loop, skipping the appends below. For "a<b" they
                // add "a" and "&lt;", and the last append adds "b".
                continue;
        }
        out.append(text.substr(start, i - start));
        out.append(ref);
        start = i + 1;
    }
    out.append(text.substr(start));
}

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::size_t first, std::size_t last,
                 std::string_view separator) {
    std::string out;
    // Takes parts from first up to but not including last, which must not exceed parts.size(); an
    // empty range gives an empty string.
    for (std::size_t i = first; i < last; ++i) {
        if (i > first) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

}  // namespace data::mdtext
