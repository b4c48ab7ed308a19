/*
 * Splits, joins and compares paths written with either slash, and turns free text into names fit
 * for files. Splitting and joining work on bytes, which is enough because both separators are
 * ASCII, while PathID and PathEqualID decode UTF-8 characters. PathExists is the one function here
 * that asks the file system; the others look at the text alone.
 */
#include "data/Path.h"

#include "data/FileSystem.h"
#include "data/Strings.h"
#include "data/Utf.h"

namespace data {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The set is matched byte by byte, so it should hold ASCII characters only. Text made up entirely
// of bytes from the set gives an empty view.
std::string_view TrimBytes(std::string_view text, std::string_view set) {
    const auto begin = text.find_first_not_of(set);
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(set);
    return text.substr(begin, end - begin + 1);
}

// Control characters, the blank and the characters that Windows does not allow in file names.
bool IsGap(char32_t c) {
    if (c <= 32) return true;
    switch (c) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsUnicodeSpace(char32_t c) {
    switch (c) {
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
        case ' ':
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
            return c >= 0x2000 && c <= 0x200A;
    }
}

bool IsBlank(std::string_view text) {
    return TrimSpace(text).empty();
}

// Maps one character to one character so that upper and lower case compare equal; a character
// without a rule comes back unchanged. PathEqualID folds both sides with it, so only equality of
// the results matters.
char32_t SimpleFold(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c < 0x100) {
        if (c == 0xB5) return 0x3BC;  // micro sign folds to Greek mu
        // 0xD7 is the multiplication sign, which sits among the capital letters but has no lower
        // case.
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
        return c;
    }
    if (c < 0x180) {  // Latin Extended-A: pairs of upper and lower case
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;
        if (c == 0x178) return 0xFF;
        if (c == 0x17F) return 's';
        // In these two ranges the capital has the odd code, so 0x139 folds to 0x13A. In the rest
        // of the block it has the even one, so 0x100 folds to 0x101.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
        return (c & 1) ? c : c + 1;
    }
    if (c >= 0x345 && c < 0x530) {  // Greek and Coptic, Cyrillic
        // Single characters that the ranges below do not cover come first. The final sigma 0x3C2,
        // for one, folds to 0x3C3, which is also what the capital 0x3A3 gives through the + 32
        // rule.
        switch (c) {
            case 0x345:
                return 0x3B9;
            case 0x370:
            case 0x372:
            case 0x376:
                return c + 1;
            case 0x37F:
                return 0x3F3;
            case 0x386:
                return 0x3AC;
            case 0x38C:
                return 0x3CC;
            case 0x38E:
            case 0x38F:
                return c + 63;
            case 0x3C2:
                return 0x3C3;
            case 0x3CF:
                return 0x3D7;
            case 0x3D0:
                return 0x3B2;
            case 0x3D1:
                return 0x3B8;
            case 0x3D5:
                return 0x3C6;
            case 0x3D6:
                return 0x3C0;
            case 0x3F0:
                return 0x3BA;
            case 0x3F1:
                return 0x3C1;
            case 0x3F4:
                return 0x3B8;
            case 0x3F5:
                return 0x3B5;
            case 0x3F7:
            case 0x3FA:
                return c + 1;
            case 0x3F9:
                return 0x3F2;
            case 0x3FD:
            case 0x3FE:
            case 0x3FF:
                return c - 130;
            case 0x4C0:
                return 0x4CF;
            default:
                break;
        }
        if (c >= 0x388 && c <= 0x38A) return c + 37;
        // The two ranges leave out 0x3A2, which is no assigned character.
        if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB)) return c + 32;
        if (c >= 0x3D8 && c <= 0x3EF) return (c & 1) ? c : c + 1;
        if (c >= 0x400 && c <= 0x40F) return c + 80;
        if (c >= 0x410 && c <= 0x42F) return c + 32;
        if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) ||
            (c >= 0x4D0 && c <= 0x52F)) {
            return (c & 1) ? c : c + 1;
        }
        // The parity turns round here: the capital is the odd code, so 0x4C1 folds to 0x4C2.
        if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
        return c;
    }
    if (c >= 0x531 && c <= 0x556) return c + 48;  // Armenian
    if (c >= 0x1E00 && c <= 0x1EFF) {             // Latin Extended Additional
        if (c == 0x1E9E) return 0xDF;
        if (c == 0x1E9B) return 0x1E61;
        if (c >= 0x1E96 && c <= 0x1E9F) return c;
        return (c & 1) ? c : c + 1;
    }
    if (c == 0x212A) return 'k';                    // Kelvin sign
    if (c == 0x212B) return 0xE5;                   // Angstrom sign
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;  // full-width Latin
    return c;
}

// Walks back from the end, so the first dot met starts the extension and the first separator ends
// the work; dots in folder names are never reached. "a/b.TXT" gives the folder "a", the name "b"
// and the extension "txt". Without a separator, Folder and Separator stay empty.
PathParts SplitPath(std::string_view path) {
    PathParts parts;
    std::size_t endOfName = path.size();
    const bool dataSuffix = path.size() >= 4 && path.substr(path.size() - 4) == ".kst";
    for (std::size_t i = path.size(); i-- > 0;) {
        const char c = path[i];
        if (c == '.' && parts.Extension.empty()) {
            // A final ".kst" does not count as an extension by itself. "a.pdf.kst" gives the name
            // "a" and the extension "pdf.kst", while "a.kst" keeps its whole text as the name and
            // has no extension.
            if (dataSuffix && i == path.size() - 4) continue;
            parts.Extension = std::string(path.substr(i + 1, endOfName - i - 1));
            for (char& e : parts.Extension) {
                if (e >= 'A' && e <= 'Z') e = static_cast<char>(e + 32);
            }
            endOfName = i;
        } else if (IsSeparator(c)) {
            parts.Folder = std::string(path.substr(0, i));
            parts.Name = std::string(path.substr(i + 1, endOfName - i - 1));
            parts.Separator = std::string(1, c);
            return parts;
        }
    }
    parts.Name = std::string(path.substr(0, endOfName));
    return parts;
}

// A path that ends in a separator has an empty name.
std::string_view PathName(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The last separator in the path decides; a path without one gets "/".
std::string PathSeparator(std::string_view path) {
    const auto pos = path.find_last_of("\\/");
    return pos == std::string_view::npos ? "/" : std::string(1, path[pos]);
}

// The first part alone sets the separator for the whole result, and blank parts are dropped
// without leaving a separator behind.
std::string JoinPath(std::initializer_list<std::string_view> parts) {
    if (parts.size() == 0) return {};
    const std::string separator = PathSeparator(*parts.begin());
    std::string joined;
    bool first = true;
    for (std::string_view part : parts) {
        if (IsBlank(part)) continue;
        if (!first) joined += separator;
        joined += part;
        first = false;
    }
    // A part may bring its own separator at the joint: "a/" and "b" first join to "a//b", and the
    // pair then shrinks to "a/b".
    const std::string doubled = separator + separator;
    std::string result;
    result.reserve(joined.size());
    for (std::size_t i = 0; i < joined.size();) {
        // At the last character, compare sees only one byte, which cannot equal the pair, so it
        // does not read past the end.
        if (joined.compare(i, 2, doubled) == 0) {
            result += separator;
            i += 2;
        } else {
            result += joined[i++];
        }
    }
    return result;
}

// Splits only at the kind of separator that comes last in the path; the other slash stays inside
// its level. A leading separator gives an empty first level, so "/a/b" yields "", "a" and "b".
std::vector<std::string> PathLevels(std::string_view path) {
    std::vector<std::string> levels;
    if (IsBlank(path)) return levels;
    const char separator = PathSeparator(path)[0];
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        // The step at i == path.size() closes the last level, which has no separator after it.
        if (i == path.size() || path[i] == separator) {
            levels.emplace_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return levels;
}

bool PathExists(std::string_view path) {
    if (IsExternalURL(path)) return false;
    return StatPath(path) != PathState::Missing;
}

bool IsExternalURL(std::string_view text) {
    const auto startsWith = [&](std::string_view scheme) {
        if (text.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            char c = text[i];
            // Only the text is raised to upper case, so the schemes passed in must be in capitals.
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (c != scheme[i]) return false;
        }
        return true;
    };
    return startsWith("HTTPS://") || startsWith("HTTP://");
}

// Makes a short name from free text: each run of gap characters becomes one blank, so "a: b" gives
// "a b". The length is counted in characters, not bytes.
std::string PathID(std::string_view text) {
    text = TrimSpace(text);
    std::string collected;
    std::size_t count = 0;  // characters collected, blanks included
    bool gapPending = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = DecodeUtf8(text, pos);
        if (IsGap(c)) {
            // Long text ends at the first gap after more than 100 characters, so that a word is
            // not cut; text without such a gap is cut hard by the limit of 120 below.
            if (count > 100) break;
            gapPending = true;
            continue;
        }
        if (gapPending) {
            collected += ' ';
            ++count;
            gapPending = false;
        }
        AppendUtf8(collected, c);
        ++count;
        if (count > 120) break;
    }
    // The trim must come before AvoidDeviceName, because it would strip the "_" that a name such
    // as "con" gets at its end.
    return AvoidDeviceName(std::string(TrimBytes(collected, " ._-")));
}

// Windows reserves device names even with an extension or with blanks before the dot, so only the
// part before the first dot is compared, in capitals. The "_" goes right after that part:
// "nul.txt" becomes "nul_.txt".
std::string AvoidDeviceName(std::string name) {
    const std::size_t dot = name.find('.');
    std::size_t end = dot == std::string::npos ? name.size() : dot;
    while (end > 0 && name[end - 1] == ' ')
        --end;
    std::string base = name.substr(0, end);
    for (char& c : base) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    bool device = base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" ||
                  base == "CONIN$" || base == "CONOUT$";
    if (!device && (base.starts_with("COM") || base.starts_with("LPT"))) {
        // Exactly one digit from 1 to 9 may follow, or a superscript one, two or three in UTF-8;
        // "COM10" is left as it is.
        const std::string_view number = std::string_view(base).substr(3);
        device = (number.size() == 1 && number[0] >= '1' && number[0] <= '9') ||
                 number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
    }
    if (device) name.insert(end, 1, '_');
    return name;
}

// Ignores case as well as blanks, dots, colons and separators at both ends, so "/Ab/" equals "ab".
bool PathEqualID(std::string_view a, std::string_view b) {
    constexpr std::string_view trim = " .:\\/";
    a = TrimBytes(a, trim);
    b = TrimBytes(b, trim);
    if (a.size() != b.size()) return false;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // DecodeUtf8 moves the index past the character it reads, so the loop needs no step of its
        // own.
        if (SimpleFold(DecodeUtf8(a, i)) != SimpleFold(DecodeUtf8(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

// Compares bytes, so case matters. "/a" is a parent of "/a/b" and of "/a/b/c", but not of "/ab" or
// of itself.
bool PathIsParent(std::string_view parent, std::string_view child) {
    if (IsBlank(parent) || IsBlank(child)) return false;
    const char separator = PathSeparator(child)[0];
    // The size test comes first because the last test reads the byte of the child just after the
    // parent's length.
    return child.size() > parent.size() && child.substr(0, parent.size()) == parent &&
           child[parent.size()] == separator;
}

}  // namespace data
