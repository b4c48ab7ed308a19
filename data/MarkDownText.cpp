#include "data/MarkDownText.h"

#include "data/Utf.h"

namespace data::mdtext {

bool SpaceAt(std::string_view text, std::size_t pos, std::size_t& len) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
        len = 1;
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    std::size_t next = pos;
    const char32_t cp = DecodeUtf8(text, next);
    len = next - pos;
    switch (cp) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

namespace {

// Byte length of the white space that ends the text, or 0.
std::size_t TrailingSpace(std::string_view text) {
    if (text.empty()) return 0;
    const unsigned char last = static_cast<unsigned char>(text.back());
    if (last < 0x80) {
        return (last == ' ' || (last >= '\t' && last <= '\r')) ? 1 : 0;
    }
    // Step back to the first byte of the last character.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    std::size_t len = 0;
    if (SpaceAt(text, start, len) && start + len == text.size()) return len;
    return 0;
}

}  // namespace

std::string_view TrimSpace(std::string_view text) {
    std::size_t len = 0;
    while (!text.empty() && SpaceAt(text, 0, len))
        text.remove_prefix(len);
    while ((len = TrailingSpace(text)) != 0)
        text.remove_suffix(len);
    return text;
}

bool IsBlank(std::string_view text) {
    return TrimSpace(text).empty();
}

bool HasSpaceAtEnds(std::string_view text) {
    std::size_t len = 0;
    if (text.empty()) return false;
    return SpaceAt(text, 0, len) || TrailingSpace(text) != 0;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!line.empty() && line.front() == '\r')
            line.remove_prefix(1);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string_view TrimRightBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

namespace {

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string VarID(std::string_view value) {
    value = TrimSpace(value);
    std::string id;
    bool gap = false;
    for (const char ch : value) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!IsAsciiAlnum(c) && c != '_') {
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

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    if (from.empty()) return std::string(text);
    std::size_t start = 0;
    while (true) {
        const std::size_t hit = text.find(from, start);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(start, hit - start));
        out.append(to);
        start = hit + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::size_t first, std::size_t last,
                 std::string_view separator) {
    std::string out;
    for (std::size_t i = first; i < last; ++i) {
        if (i > first) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

}  // namespace data::mdtext
