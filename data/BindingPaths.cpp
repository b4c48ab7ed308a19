/*
 * Finds dotted paths by trying each position in turn, and escapes their dots by copying the text
 * around them. EscapeDottedPaths relies on the paths coming in order and without overlap.
 */
#include "data/BindingPaths.h"

namespace data {
namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isLetterOrDigit(char c) {
    return isLetter(c) || (c >= '0' && c <= '9');
}

// The length of the dotted path starting at `at`, or 0 when none starts there.
std::size_t dottedPathAt(std::string_view text, std::size_t at) {
    if (!isLetter(text[at])) return 0;
    std::size_t end = at + 1;
    while (end < text.size() && isLetterOrDigit(text[end]))
        ++end;
    std::size_t parts = 1;
    // A dot joins only when a letter follows, so "a.b." ends after "b"; the size test keeps the
    // look ahead inside the text.
    while (end + 1 < text.size() && text[end] == '.' && isLetter(text[end + 1])) {
        end += 2;
        while (end < text.size() && isLetterOrDigit(text[end]))
            ++end;
        ++parts;
    }
    return parts >= 2 ? end - at : 0;
}

}  // namespace

std::vector<DottedPath> FindDottedPaths(std::string_view text) {
    std::vector<DottedPath> paths;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = dottedPathAt(text, at);
        // Moves on by one character only, so a path may start inside a word: "9ab.c" yields
        // "ab.c".
        if (length == 0) {
            ++at;
            continue;
        }
        paths.push_back({at, length});
        at += length;
    }
    return paths;
}

std::string EscapeDottedPaths(std::string_view text) {
    std::string out;
    // The end of the part of the text already written out.
    std::size_t copied = 0;
    for (const DottedPath& path : FindDottedPaths(text)) {
        out.append(text.substr(copied, path.offset - copied));
        for (char c : text.substr(path.offset, path.length)) {
            if (c == '.') out += '\\';
            out += c;
        }
        copied = path.offset + path.length;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace data
