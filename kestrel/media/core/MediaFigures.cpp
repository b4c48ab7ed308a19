/*
 * Does the arithmetic on picture sizes and rates and reads numbers out of engine texts. The
 * readers report no errors: text without a number gives 0, which a caller can't tell from a real
 * 0. Resize uses ReadInteger for the percentage in its aspect text.
 */
#include "kestrel/media/core/MediaFigures.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/WildCard.h"

namespace kestrel::media {

std::string MediaSize::String() const {
    return std::to_string(width) + "x" + std::to_string(height);
}

MediaSize MediaSize::Resize(MediaSize display, std::string_view aspect) const {
    if (width <= 0 || height <= 0) return display;
    double ratio = static_cast<double>(width) / static_cast<double>(height);
    double stretch = 1;
    if (aspect == "16 : 9 (TV)") {
        ratio = 16.0 / 9.0;
    } else if (aspect == "21 : 9 (cinema)") {
        ratio = 7.0 / 3.0;
    } else if (aspect == "4 : 3 (classic TV) ") {
        ratio = 4.0 / 3.0;
    } else if (auto fields = data::IsWildcard(aspect, "original ±*%")) {
        // "original ±10%" gives a stretch of 1.1; a text that matches nothing keeps the picture's
        // own ratio and a stretch of 1.
        if (!fields->empty()) stretch = 1 + static_cast<double>(ReadInteger((*fields)[0])) / 100;
    }
    const double dw = static_cast<double>(display.width), dh = static_cast<double>(display.height);
    // The display is narrower than the picture, so its width is the limit: 1920x1080 in 1000x1000
    // gives a height of 562.5, cut to 562. A display height of 0 skips the division.
    if (display.height != 0 && dw / dh < ratio) {
        return {display.width,
                std::min(display.height, static_cast<std::int64_t>(stretch * dw / ratio))};
    }
    return {std::min(display.width, static_cast<std::int64_t>(stretch * dh * ratio)),
            display.height};
}

std::int64_t ReadInteger(std::string_view text) {
    std::int64_t value = 0;
    bool negative = false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= ' ') continue;
        // A minus after a non-zero digit ends the number: "7-2" reads 7, but "0-7" reads -7.
        if (c == '-' && value == 0) {
            negative = true;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
        } else {
            break;
        }
    }
    return negative ? -value : value;
}

double ReadDecimal(std::string_view text) {
    // Needed because from_chars doesn't skip leading blanks itself.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

double HalfStepRate(double rate, double otherwise) {
    // A rate of 0.2 steps to 0 and so gives `otherwise`.
    const double stepped = std::round(rate * 2) / 2;
    return stepped > 0 ? stepped : otherwise;
}

bool IsWebAddress(std::string_view text) {
    return data::IsWildcardIC(text, {"http://*", "https://*"});
}

}  // namespace kestrel::media
