/*
 * Finds and fills "@field@" places. Both functions cut the template at each '@' and walk the
 * pieces, remembering whether the piece before was a field, because its closing '@' must not open
 * another.
 */
#include "data/Template.h"

#include <vector>

#include "data/Strings.h"

namespace data {

namespace {

constexpr std::size_t kMaxField = 40;

// The result has one part more than there are separators, so even an empty text gives one. The
// parts point into the text.
std::vector<std::string_view> SplitTemplateAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool IsFieldName(std::string_view segment) {
    return segment.size() <= kMaxField && IsFileID(segment);
}

}  // namespace

Strings TemplateFields(std::string_view templateText) {
    Strings fields;
    const auto segments = SplitTemplateAt(templateText, '@');
    bool previousWasField = false;
    // The first and last pieces lack an '@' on one side, so neither can be a field.
    for (std::size_t i = 1; i + 1 < segments.size(); ++i) {
        const bool field = !previousWasField && !segments[i].empty() && IsFieldName(segments[i]);
        if (field) fields.emplace_back(segments[i]);
        previousWasField = field;
    }
    return fields;
}

std::string SetTemplate(std::string_view templateText, const StringMap& values) {
    const auto segments = SplitTemplateAt(templateText, '@');
    std::string out(segments[0]);
    bool previousFilled = false;
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const std::string_view segment = segments[i];
        // Only a filled field uses up its closing '@'. With B alone known, "@A@B@" becomes "@A2".
        const bool candidate =
            !previousFilled && i + 1 < segments.size() && (segment.empty() || IsFieldName(segment));
        bool filled = false;
        if (candidate) {
            if (auto it = values.find(segment); it != values.end()) {
                out += it->second;
                filled = true;
            }
        }
        if (!filled) {
            // Puts back the '@' that the split removed, except behind a filled field.
            if (!previousFilled) out += '@';
            out += segment;
        }
        previousFilled = filled;
    }
    return out;
}

}  // namespace data
