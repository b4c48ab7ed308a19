/*
 * Converts mailbox names between UTF-8 and IMAP's modified UTF-7. Encoding gathers neighbouring
 * characters outside printable ASCII as UTF-16 and writes them as one base64 run. Decoding goes
 * from each "&" to the next "-" and copies what it cannot read. The two directions share the
 * alphabet and keep no state between calls.
 */
#include "kestrel/mail/core/MailboxName.h"

#include <optional>

#include "data/Utf.h"

namespace kestrel::mail {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

bool StandsForItself(char32_t c) {
    return c >= 0x20 && c <= 0x7E;
}

// The UTF-16 units in modified base64, without padding.
std::string EncodeRun(std::u16string_view units) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char16_t unit : units) {
        // Up to 4 bits wait from the unit before, so bits never holds more than 20. For "ü",
        // 0x00FC, the loop writes 0 and 15, "AP", and leaves 1100, which is padded after the loop
        // to 110000, "w".
        bits = (bits << 16) | unit;
        count += 16;
        while (count >= 6) {
            count -= 6;
            out += kAlphabet[(bits >> count) & 0x3F];
        }
        bits &= (1u << count) - 1;
    }
    if (count > 0) out += kAlphabet[(bits << (6 - count)) & 0x3F];
    return out;
}

// The UTF-8 text of a base64 run; nothing when it is malformed.
std::optional<std::string> DecodeRun(std::string_view run) {
    std::u16string units;
    unsigned bits = 0;
    int count = 0;
    for (char c : run) {
        const std::size_t value = kAlphabet.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        // Characters and units end together only every 8 characters: "APw" gives 18 bits, one unit
        // and 2 zero bits over, while "AP" leaves 12 bits and is refused.
        if (count >= 16) {
            count -= 16;
            units += static_cast<char16_t>((bits >> count) & 0xFFFF);
            bits &= (1u << count) - 1;
        }
    }
    // What is left must be padding of zero bits, shorter than a unit's worth of characters.
    if (count >= 6 || bits != 0 || units.empty()) return std::nullopt;
    return data::Utf8(units);
}

}  // namespace

std::string EncodeMailboxName(std::string_view utf8) {
    std::string out;
    std::u16string run;
    const auto flush = [&] {
        if (run.empty()) return;
        out += '&';
        out += EncodeRun(run);
        out += '-';
        run.clear();
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = data::DecodeUtf8(utf8, pos);
        if (StandsForItself(c)) {
            // The waiting run must go out before a character that stands for itself, or the two
            // would change places: "ü&" becomes "&APw-" and then "&-".
            flush();
            out += c == U'&' ? std::string("&-") : std::string(1, static_cast<char>(c));
            continue;
        }
        std::string one;
        data::AppendUtf8(one, c);
        run += data::Utf16(one);
    }
    flush();
    return out;
}

std::string DecodeMailboxName(std::string_view encoded) {
    std::string out;
    for (std::size_t pos = 0; pos < encoded.size();) {
        const std::size_t amp = encoded.find('&', pos);
        if (amp == std::string_view::npos) {
            out += encoded.substr(pos);
            break;
        }
        out += encoded.substr(pos, amp - pos);
        const std::size_t dash = encoded.find('-', amp + 1);
        if (dash == std::string_view::npos) {
            out += encoded.substr(amp);
            break;
        }
        if (dash == amp + 1) {
            out += '&';
        } else if (auto text = DecodeRun(encoded.substr(amp + 1, dash - amp - 1))) {
            out += *text;
        } else {
            out += encoded.substr(amp, dash + 1 - amp);
        }
        pos = dash + 1;
    }
    return out;
}

}  // namespace kestrel::mail
