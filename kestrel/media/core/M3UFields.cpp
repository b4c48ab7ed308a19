// The directive lines of M3U files into attribute sets.

#include <algorithm>

#include "data/Strings.h"
#include "kestrel/media/core/MediaPlayList.h"

namespace kestrel::media {

namespace {

// The length is checked first, so a text shorter than the prefix is refused before anything is
// compared. Letter case does not matter: "#extinf:" matches "#EXTINF:".
bool StartsWithDirective(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && data::StringEQ(text.substr(0, prefix.size()), prefix);
}

// True for an empty text too, which is what ends the loop in ReadM3UAttributes once everything is
// consumed.
bool IsBlankText(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\t'; });
}

std::string_view TrimM3UText(std::string_view text, std::string_view blanks = " \t") {
    const std::size_t first = text.find_first_not_of(blanks);
    // Without this return, a text of blanks alone would pass npos to substr, which throws.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string UpperDirective(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) {
        // Changes ASCII letters only, so the result does not depend on the locale and UTF-8 bytes
        // stay as they are.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// The attributes of a directive's attribute text; what is left after them becomes the title.
void ReadM3UAttributes(std::string_view text, M3UFields& fields) {
    // Each pass consumes at least one "=", so the loop ends on any input.
    while (!IsBlankText(text)) {
        std::string_view name;
        std::size_t valueStart = 0;
        // A quoted name may hold blanks. In "odd name"="v" the closing quote is at 9, so the name
        // is the 8 characters from 1 and the value starts at 11.
        const std::size_t quotedEnd = text.starts_with('"') ? text.find("\"=", 1) : text.npos;
        if (quotedEnd != std::string_view::npos) {
            name = text.substr(1, quotedEnd - 1);
            valueStart = quotedEnd + 2;
        } else if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
            name = TrimM3UText(text.substr(0, equals));
            valueStart = equals + 1;
        } else {
            break;
        }
        const std::string_view part = text.substr(valueStart);
        std::string_view value;
        // A value whose closing quote is missing falls through to the unquoted cases and keeps its
        // opening quote.
        const std::size_t close = part.starts_with('"') ? part.find('"', 1) : part.npos;
        if (close != std::string_view::npos) {
            value = TrimM3UText(part.substr(1, close - 1));
            text = part.substr(close + 1);
        } else if (const std::size_t blank = part.find(' '); blank != std::string_view::npos) {
            value = TrimM3UText(part.substr(0, blank));
            text = part.substr(blank + 1);
        } else {
            value = part;
            text = {};
        }
        // A later attribute replaces an earlier one of the same name.
        if (!IsBlankText(name)) fields.insert_or_assign(std::string(name), std::string(value));
    }
    // Written last, so it wins over an attribute that is itself called "title". Commas are trimmed
    // as well: " , Title ," gives "Title".
    fields.insert_or_assign("title", std::string(TrimM3UText(text, " \t,")));
}

}  // namespace

// Gives nullopt for a line that is no directive, and an empty set for one without a separator
// after its word, such as "#EXTX". A set that is not empty holds its kind under "_".
std::optional<M3UFields> MediaPlayList::fields(std::string_view line) {
    if (line.size() < 4 || !StartsWithDirective(line, "#EXT")) return std::nullopt;
    M3UFields fields;
    // Matches the bare header only; one with attributes takes the general branch below and gets
    // the kind "M3U".
    if (data::StringEQ(line, "#EXTM3U")) {
        fields.emplace("_", "EXTM3U");
        return fields;
    }
    std::string_view text;
    if (StartsWithDirective(line, "#EXTINF:")) {
        fields.emplace("_", "INF");
        const std::string_view rest = line.substr(8);
        // The length ends at a blank or a comma: "-1,Name" gives "-1" and leaves "Name".
        const std::size_t end = rest.find_first_of(" ,");
        fields.emplace("#", rest.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    } else if (StartsWithDirective(line, "#EXTVLCOPT:")) {
        fields.emplace("_", "VLCOPT");
        text = line.substr(11);
    } else {
        const std::string_view body = line.substr(4);
        // The blank is looked for before the colon because attribute values, such as the addresses
        // in a header, contain colons.
        std::size_t end = body.find(' ');
        if (end == std::string_view::npos) end = body.find(':');
        if (end == std::string_view::npos) return fields;
        fields.emplace("_", UpperDirective(body.substr(0, end)));
        text = body.substr(end + 1);
    }
    ReadM3UAttributes(text, fields);
    return fields;
}

}  // namespace kestrel::media
