#pragma once
// Generated markdown that once took the renderer quadratic or worse time or a stack as deep as the
// input, for the renderer's tests and benchmarks: each family repeats its pattern up to a size.

#include <cstddef>
#include <string>
#include <string_view>

namespace data::mdhostile {

struct Family {
    const char* name;
    std::string (*make)(std::size_t bytes);
};

// The pattern repeated until the text holds at least `bytes` bytes; `head` comes first.
inline std::string Repeat(std::string_view head, std::string_view pattern, std::size_t bytes) {
    std::string text(head);
    text.reserve(bytes + pattern.size());
    while (text.size() < bytes)
        text.append(pattern);
    return text;
}

// The pattern with a running number in place of each "#", repeated up to `bytes`.
inline std::string Numbered(std::string_view head, std::string_view pattern, std::size_t bytes) {
    std::string text(head);
    text.reserve(bytes + pattern.size() + 16);
    for (std::size_t n = 0; text.size() < bytes; ++n) {
        const std::string number = std::to_string(n);
        for (const char c : pattern) {
            if (c == '#') {
                text += number;
            } else {
                text += c;
            }
        }
    }
    return text;
}

// One line of quoted attribute values left open.
inline std::string OpenQuotedValues(std::size_t bytes) {
    return Repeat("", "<a href='", bytes);
}

// One line of one open tag with ever more attributes whose quotes never close.
inline std::string NestedOpenAttributes(std::size_t bytes) {
    return Repeat("<a", " href='x", bytes);
}

// A form filled row by row.
inline std::string FormRows(std::size_t bytes) {
    return Numbered("@form\n- @item@\n@end_form\n", "@item row #\n", bytes);
}

// One value assigned again and again.
inline std::string ValueLines(std::size_t bytes) {
    return Repeat("", "@v 1\n", bytes);
}

// Value blocks that never meet their end line.
inline std::string UnclosedBlocks(std::size_t bytes) {
    return Numbered("", "@block#\ntext\n", bytes);
}

// Value blocks of one name opened far more often than closed.
inline std::string UnbalancedBlocks(std::size_t bytes) {
    return Repeat("", "@x\n", bytes / 2) + Repeat("", "@end_x\n", bytes / 2);
}

// Lines that look like opening tags of many names, without closing lines, between value fills.
inline std::string TagLinesBetweenFills(std::size_t bytes) {
    return Numbered("", "<tag# x>\n@v #\n", bytes);
}

// Opening tag lines that all find their closing lines, far away.
inline std::string DistantHtmlBlocks(std::size_t bytes) {
    return Repeat("", "<div>\n", bytes / 2) + Repeat("", "</div>\n", bytes / 2);
}

// Opening tag lines of many names whose closing lines follow in the same order, so each block
// reaches past the next one's start, with an indented line inside each.
inline std::string CrossedHtmlBlocks(std::size_t bytes) {
    return Numbered("", "<t#>\n", bytes / 2) + Numbered("", " x\n</t#>\n", bytes / 2);
}

// One line with a value marker again and again.
inline std::string MarkersOnOneLine(std::size_t bytes) {
    return Repeat("@v x\n", "@v@ ", bytes);
}

// One line of markers of ever new names, then a value for each.
inline std::string LateValuesOnOneLine(std::size_t bytes) {
    return Numbered("", "@n#@ ", bytes / 2) + "\n" + Numbered("", "@n# x\n", bytes / 2);
}

// A list nested as deep as its lines can indent, then indented lines under it.
inline std::string DeepListThenIndented(std::size_t bytes) {
    std::string text;
    for (std::size_t depth = 0; text.size() < bytes / 2; ++depth) {
        text.append(depth, ' ');
        text += "- item\n";
    }
    return text + Repeat("", " x\n", bytes - text.size());
}

// Inline markup that opens and never closes, on one line.
inline std::string OpenInlineMarkup(std::size_t bytes) {
    return Repeat("", "*a `b [c]( <d ~e ^f http://", bytes);
}

inline constexpr Family kFamilies[] = {
    {"OpenQuotedValues", OpenQuotedValues},
    {"NestedOpenAttributes", NestedOpenAttributes},
    {"FormRows", FormRows},
    {"ValueLines", ValueLines},
    {"UnclosedBlocks", UnclosedBlocks},
    {"UnbalancedBlocks", UnbalancedBlocks},
    {"TagLinesBetweenFills", TagLinesBetweenFills},
    {"DistantHtmlBlocks", DistantHtmlBlocks},
    {"MarkersOnOneLine", MarkersOnOneLine},
    {"LateValuesOnOneLine", LateValuesOnOneLine},
    {"DeepListThenIndented", DeepListThenIndented},
    {"OpenInlineMarkup", OpenInlineMarkup},
    {"CrossedHtmlBlocks", CrossedHtmlBlocks},
};

}  // namespace data::mdhostile
