/*
 * Converts text between UTF-8, UTF-16 and wchar_t, one code point at a time. Reading UTF-8 goes
 * through DecodeUtf8 and writing it through AppendUtf8, so the rules for bad input live in these
 * two. Callers loop while pos is below the size, which meets the precondition of DecodeUtf8, and
 * it moves pos on by at least one byte, so the loops end. Two templates hold the UTF-16 work for
 * both char16_t and a two-byte wchar_t.
 */
#include "data/Utf.h"

namespace data {

// The lead byte gives the length, its own payload bits and the smallest code point that needs this
// length. For E2 82 AC the length is 3 and cp goes from 2 to 0x82 to 0x20AC. A failure steps over
// the lead byte alone, so the bytes after it are tried as leads of their own.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    // Plain char may be signed; without the cast a byte from 0x80 up could turn negative and pass
    // as ASCII.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte without a lead (80 to BF) or a byte from F8 up.
        ++pos;
        return kReplacementChar;
    }
    // Checked before the loop reads on, since text[i] has no bounds check.
    if (pos + length > text.size()) {
        ++pos;
        return kReplacementChar;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kReplacementChar;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // C0 AF decodes to 0x2F, which is below the minimum of 0x80 for two bytes and so is overlong.
    // Surrogates are UTF-16 halves, not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacementChar;
    }
    pos += length;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Replaced first, so that U+FFFD then takes the three-byte branch like any other code point.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        // A decoded U+FFFD means either bad input or a real U+FFFD in the text; the three source
        // bytes tell them apart.
        if (DecodeUtf8(text, pos) == kReplacementChar && text.substr(start, 3) != "\xEF\xBF\xBD") {
            return false;
        }
    }
    return true;
}

// Valid text is copied as it is. Repaired text can outgrow the reserved size, as one bad byte
// becomes three.
std::string ValidUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        AppendUtf8(out, DecodeUtf8(text, pos));
    return out;
}

namespace {

template <class String>
String ToUtf16(std::string_view utf8) {
    String out;
    // Enough for any input: a byte yields at most one unit, and a four-byte sequence yields two.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = DecodeUtf8(utf8, pos);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here; its upper ten bits, 0x3D, give D83D and its lower ten,
            // 0x200, give DE00.
            cp -= 0x10000;
            out += static_cast<typename String::value_type>(0xD800 + (cp >> 10));
            out += static_cast<typename String::value_type>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<typename String::value_type>(cp);
        }
    }
    return out;
}

template <class View>
std::string FromUtf16(View utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        // Going through char16_t keeps the unit in 0 to 0xFFFF for both character types.
        char32_t unit = static_cast<char16_t>(utf16[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size()) {
            const char32_t low = static_cast<char16_t>(utf16[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                // The low half was used up with the high one; the loop's own step passes the high
                // half.
                ++i;
                continue;
            }
        }
        AppendUtf8(out, unit);  // lone surrogates become U+FFFD there
    }
    return out;
}

}  // namespace

std::u16string Utf16(std::string_view utf8) {
    return ToUtf16<std::u16string>(utf8);
}
std::string Utf8(std::u16string_view utf16) {
    return FromUtf16(utf16);
}

std::wstring Wide(std::string_view utf8) {
    // Four-byte wchar_t holds a whole code point, so that branch needs no surrogate pairs.
    if constexpr (sizeof(wchar_t) == 2) {
        return ToUtf16<std::wstring>(utf8);
    } else {
        std::wstring out;
        for (std::size_t pos = 0; pos < utf8.size();)
            out += static_cast<wchar_t>(DecodeUtf8(utf8, pos));
        return out;
    }
}

std::string Utf8(std::wstring_view wide) {
    if constexpr (sizeof(wchar_t) == 2) {
        return FromUtf16(wide);
    } else {
        std::string out;
        for (wchar_t c : wide)
            AppendUtf8(out, static_cast<char32_t>(c));
        return out;
    }
}

}  // namespace data
