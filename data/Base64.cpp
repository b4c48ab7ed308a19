/*
 * Translates between bytes and Base64 text in groups of 24 bits, three bytes against four
 * characters. Encoding and decoding share one alphabet, from which the reverse table is derived,
 * so the two can't drift apart. Decoding stops at the first fault, logs its position and returns
 * what the whole groups before it gave.
 */
#include "data/Base64.h"

#include <array>

#include "data/Log.h"

namespace data {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time; -1 marks characters outside the alphabet.
constexpr std::array<signed char, 256> kValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    }
    return values;
}();

}  // namespace

std::string Base64(std::string_view input) {
    std::string out;
    // Four characters for each group of three bytes, full or not: 7 bytes need 12.
    out.reserve((input.size() + 2) / 3 * 4);
    // Without the cast, bytes from 0x80 up could be negative and spoil the other bits of the
    // group.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(input[i]); };
    std::size_t i = 0;
    for (; i + 3 <= input.size(); i += 3) {
        const unsigned group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6)
            out += kAlphabet[(group >> shift) & 63];
    }
    const std::size_t rest = input.size() - i;
    if (rest > 0) {
        // One byte left gives two characters and "==", two give three and "=". For "f" (0x66) the
        // 6-bit values are 25 and 32, hence "Zg==".
        const unsigned group = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Unbase64(std::string_view input) {
    std::string out;
    out.reserve(input.size() / 4 * 3);
    unsigned group = 0;
    int count = 0;    // characters in the present group
    int padding = 0;  // '=' seen in the present group
    std::size_t groupStart = 0;
    const auto fail = [&](std::size_t at) {
        Log("Base64 decode", "ERROR =", "illegal base64 data at input byte " + std::to_string(at));
        return out;
    };
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        if (c == '\r' || c == '\n') continue;
        // Remembered so that a text ending inside a group is reported at that group's first
        // character.
        if (count == 0) groupStart = i;
        if (c == '=') {
            // Padding may only fill the third and fourth place of a group.
            if (count < 2) return fail(i);
            ++padding;
        } else {
            const int value = kValues[static_cast<unsigned char>(c)];
            if (value < 0 || padding > 0) return fail(i);
            group |= unsigned(value) << (18 - 6 * count);
        }
        if (++count == 4) {
            const int bytes = 3 - padding;
            // Bits below the last decoded byte must be zero. "Zh==" makes the group 0x661000,
            // whose low 16 bits are 0x1000, so it is refused.
            if (padding == 1 && (group & 0xFF) != 0) return fail(i);
            if (padding == 2 && (group & 0xFFFF) != 0) return fail(i);
            for (int b = 0; b < bytes; ++b)
                out += static_cast<char>((group >> (16 - 8 * b)) & 0xFF);
            group = 0, count = 0;
            if (padding > 0) {
                // Nothing but line breaks may follow the padded last group.
                for (std::size_t j = i + 1; j < input.size(); ++j) {
                    if (input[j] != '\r' && input[j] != '\n') return fail(j);
                }
                return out;
            }
        }
    }
    if (count != 0) return fail(groupStart);
    return out;
}

}  // namespace data
