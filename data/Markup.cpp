/*
 * Picks image sources, URL parts and attributes out of text by wildcard matches and short scans.
 * XmlTagName and XmlTagValue each return what they read plus the remaining text; XmlTagValues
 * alternates them until no name is left, and HtmlSplitImgSrc reads its sources with XmlTagValue.
 */
#include "data/Markup.h"

#include "data/WildCard.h"

namespace data {

namespace {

// Without the cast, bytes from 128 up would be negative where char is signed, and UTF-8 letters
// would count as blanks.
bool IsControlOrBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

bool IsMarkupWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsControlOrBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

}  // namespace

Strings HtmlSplitImgSrc(std::string_view html, bool keepHTML) {
    Strings pieces;
    std::string rest(html);
    while (!rest.empty()) {
        auto fields = IsWildcard(rest, "*<img *src=*");
        if (!fields || fields->size() != 3) {
            if (keepHTML) pieces.push_back(rest);
            break;
        }
        if (keepHTML) pieces.push_back((*fields)[0] + "<img " + (*fields)[1] + "src=\"");
        auto [source, remainder] = XmlTagValue((*fields)[2]);
        pieces.push_back(std::move(source));
        // The closing quote opens the next HTML piece, so the pieces end with HTML even when
        // nothing follows the image.
        rest = "\"" + remainder;
    }
    return pieces;
}

URLParts HtmlSplitURL(std::string_view url) {
    URLParts parts;
    std::string work(url);
    // Arguments go first, so that a "/" or "://" inside them can't be taken for part of the
    // address.
    if (auto f = IsWildcard(work, "*?*")) {
        parts.arguments = (*f)[1];
        work = (*f)[0];
    }
    if (auto f = IsWildcard(work, "*://*")) {
        parts.protocol = (*f)[0];
        work = "//" + (*f)[1];
    }
    if (auto f = IsWildcard(work, "//*/*")) {
        parts.domain = (*f)[0];
        work = (*f)[1];
    }
    // Splits at the last slash: "a/b/c.html" gives a/b and c.html.
    if (auto f = IsWildcard(work, "**/*")) {
        parts.path = (*f)[0];
        parts.file = (*f)[1];
    } else {
        parts.file = work;
    }
    return parts;
}

std::pair<std::string, std::string> XmlTagName(std::string_view text) {
    const std::string_view t = SkipBlanks(text);
    std::size_t n = 0;
    while (n < t.size() && IsMarkupWordChar(t[n]))
        ++n;
    if (n < t.size() && t[n] == '=')
        return {std::string(t.substr(0, n)), std::string(t.substr(n + 1))};
    return {std::string(), std::string(text)};
}

std::pair<std::string, std::string> XmlTagValue(std::string_view text) {
    const std::string_view t = SkipBlanks(text);
    if (t.empty()) return {};
    if (t[0] == '"' || t[0] == '\'') {
        // Only the same kind of quote closes the value, so the other kind may occur inside.
        const std::size_t close = t.find(t[0], 1);
        if (close == std::string_view::npos) return {std::string(text), std::string()};
        return {std::string(t.substr(1, close - 1)), std::string(t.substr(close + 1))};
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (IsControlOrBlank(t[i]) || t[i] == '>') {
            return {std::string(t.substr(0, i)), std::string(t.substr(i))};
        }
    }
    return {std::string(text), std::string()};
}

StringMap XmlTagValues(std::string_view text) {
    StringMap values;
    if (text.size() <= 2) return values;
    std::string_view t = text;
    if (t.front() == '<' && t.back() == '>' && IsMarkupWordChar(t[1])) {
        t.remove_suffix(1);
        std::size_t blank = 0;
        while (blank < t.size() && !IsControlOrBlank(t[blank]))
            ++blank;
        // Without a blank the "<" stays in front, so XmlTagName finds no name and "<br>" gives no
        // attributes.
        if (blank < t.size()) t.remove_prefix(blank + 1);
    }
    std::string rest(t);
    for (;;) {
        auto [name, afterName] = XmlTagName(rest);
        if (name.empty()) break;
        auto [value, remainder] = XmlTagValue(afterName);
        values.insert_or_assign(std::move(name), std::move(value));
        rest = std::move(remainder);
    }
    return values;
}

}  // namespace data
