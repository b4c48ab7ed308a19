/*
 * Decodes the encoded words of a mail header in one pass from left to right. For each "=?" the
 * scanner checks the outline of a word, has DecodeB or DecodeQ turn its text into raw bytes, and
 * then lets the character set append those bytes as UTF-8. The decoders return nullopt for
 * malformed text, which makes the scanner keep the characters as written; only an unknown
 * character set ends the whole call with an error.
 */
#include "data/EncodedWords.h"

#include <cstdint>
#include <optional>

#include "data/Charsets.h"

namespace data {

namespace {

char LowerAsciiChar(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

int Base64Value(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+') return 62;
    if (ch == '/') return 63;
    return -1;
}

// Collects six bits per digit and emits a byte as soon as eight are waiting. For "qQ==", the
// digits 42 and 16 make the 12 bits 0xA90; the upper eight give 0xA9 and the four left over are
// zero, as the last check demands.
std::optional<std::string> DecodeB(std::string_view text) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '='; ++i) {
        const int value = Base64Value(text[i]);
        if (value < 0) return std::nullopt;
        // Bits already emitted are not cleared; they move up and out of the 32-bit value, and the
        // 0xFF mask below hides them.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    const std::size_t data = i;
    for (; i < text.size(); ++i) {
        if (text[i] != '=') return std::nullopt;
    }
    // Padding, when present, must complete the last group of four; leftover bits must be zero.
    if (text.size() != data && text.size() % 4 != 0) return std::nullopt;
    // A single digit left after the groups of four holds six bits, too few for a byte.
    if (data % 4 == 1) return std::nullopt;
    if ((bits & ((1u << count) - 1)) != 0) return std::nullopt;
    return out;
}

std::optional<std::string> DecodeQ(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '_') {
            out += ' ';
        } else if (ch == '=') {
            // Both hex digits must lie inside the text: "=4" is refused, since i + 2 equals its
            // size of 2.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E) {
            return std::nullopt;
        } else {
            out += ch;
        }
    }
    return out;
}

// A character set name: no blanks, controls or specials.
bool IsToken(std::string_view text) {
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // An asterisk is let through, so a name with a language suffix such as "UTF-8*en" reaches
        // the character set lookup whole.
        if (byte <= 32 || byte >= 127 ||
            std::string_view("()<>@,;:\\\"/[]?.=").find(ch) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Only the white space that may stand between two encoded words.
bool IsLinearWhiteSpace(std::string_view text) {
    for (const char ch : text) {
        if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') return false;
    }
    return true;
}

}  // namespace

Result<std::string> DecodeEncodedWords(std::string_view header) {
    std::string out;
    bool afterWord = false;  // the previous piece of output was an encoded word
    std::size_t pos = 0;
    while (pos < header.size()) {
        const std::size_t start = header.find("=?", pos);
        if (start == std::string_view::npos) break;
        // =?charset?encoding?text?=
        const std::size_t charsetEnd = header.find('?', start + 2);
        // The order of the tests matters: the size check ensures that the encoding letter and the
        // '?' after it exist before header[charsetEnd + 2] is read.
        const bool shaped = charsetEnd != std::string_view::npos && charsetEnd > start + 2 &&
                            charsetEnd + 3 <= header.size() && header[charsetEnd + 2] == '?' &&
                            IsToken(header.substr(start + 2, charsetEnd - start - 2));
        const std::size_t textStart = shaped ? charsetEnd + 3 : 0;
        // The first "?=" ends the word, even right after a '=' in Q text: "bad=?=" gives the text
        // "bad=", which DecodeQ refuses.
        const std::size_t textEnd = shaped ? header.find("?=", textStart) : std::string_view::npos;
        std::optional<std::string> bytes;
        if (textEnd != std::string_view::npos) {
            const char encoding = LowerAsciiChar(header[charsetEnd + 1]);
            const std::string_view text = header.substr(textStart, textEnd - textStart);
            if (encoding == 'b')
                bytes = DecodeB(text);
            else if (encoding == 'q')
                bytes = DecodeQ(text);
        }
        if (!bytes) {
            // Not a word after all: keep its opening as written and look further.
            out.append(header.substr(pos, start + 2 - pos));
            // Skips just the "=?", not the whole failed candidate, so a valid word that begins
            // further inside it is still found.
            pos = start + 2;
            afterWord = false;
            continue;
        }
        const std::string_view charsetName = header.substr(start + 2, charsetEnd - start - 2);
        // Looked up only once the bytes have decoded, so a malformed word in an unknown character
        // set stays as text instead of failing the header.
        const auto charset = Charset::Find(charsetName);
        if (!charset) {
            return Fail("decode header: unknown character set \"", std::string(charsetName), "\"");
        }
        const std::string_view before = header.substr(pos, start - pos);
        // The gap is dropped only between two decoded words. Blanks before the first word, or
        // after a malformed one, are kept because afterWord is false there.
        if (!(afterWord && IsLinearWhiteSpace(before))) out.append(before);
        charset->AppendUtf8(out, *bytes);
        pos = textEnd + 2;
        afterWord = true;
    }
    // Copies what follows the last word, or the whole header if it held none; at the very end this
    // is an empty piece.
    out.append(header.substr(pos));
    return out;
}

}  // namespace data
