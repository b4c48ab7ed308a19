#include "kestrel/media/core/MediaAppearanceOptions.h"

#include <charconv>
#include <cstdio>

namespace kestrel::media {

namespace {

const char* YesNo(bool on) {
    return on ? "yes" : "no";
}

// A size as a share of the point size, four decimals.
std::string ScaledSize(int percent, double divisor, int pointSize) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, percent / divisor * pointSize,
                                   std::chars_format::fixed, 4)
                         .ptr;
    return std::string(text, end);
}

// The options shared by subtitles and the on-screen display; `divisor` turns the outline and
// shadow percentages into the engine's size units.
OptionList AppearanceOptions(const SubtitleAppearance& look, const std::string& prefix,
                             double divisor) {
    const std::string margin = std::to_string(look.Margin);
    OptionList options = {
        {prefix + "align-x", look.AllignX},
        {prefix + "align-y", look.AllignY},
        {prefix + "font", look.Font.Family},
        {prefix + "bold", YesNo(look.Font.Bold)},
        {prefix + "italic", YesNo(look.Font.Italic)},
        {prefix + "color", ColorText(look.Color.Font, look.Visible.Font)},
        {prefix + "back-color", ColorText(look.Color.Background, look.Visible.Background)},
        {prefix + "shadow-color", ColorText(look.Color.Shadow, look.Visible.Shadow)},
        {prefix + "border-color", ColorText(look.Color.Border, look.Visible.Border)},
        {prefix + "font-size", std::to_string(look.Font.PointSize)},
        {prefix + "shadow-offset", ScaledSize(look.Shadow, divisor, look.Font.PointSize)},
        {prefix + "border-size", ScaledSize(look.Border, divisor, look.Font.PointSize)},
        {prefix + "margin-x", margin},
        {prefix + "margin-y", margin},
    };
    // Subtitles also follow the window when they come without a style of their own; the
    // on-screen display has no such option.
    if (prefix == "sub-") options.emplace_back(prefix + "scale-with-window", YesNo(look.Scale));
    options.emplace_back(prefix + "scale-by-window", YesNo(look.Scale));
    return options;
}

}  // namespace

std::string ColorText(Color color, int opacityPercent) {
    const auto alpha = static_cast<unsigned>(static_cast<int>(opacityPercent / 100.0 * 255)) & 0xFF;
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", alpha, color & 0xFF, (color >> 8) & 0xFF,
                  (color >> 16) & 0xFF);
    return text;
}

OptionList SubtitleOptions(const SubtitleAppearance& appearance) {
    OptionList options = {{"slang", appearance.LanguageCode()}};
    const OptionList shared = AppearanceOptions(appearance, "sub-", 500);
    options.insert(options.end(), shared.begin(), shared.end());
    return options;
}

OptionList OSDOptions(const SubtitleAppearance& appearance) {
    return AppearanceOptions(appearance, "osd-", 100);
}

}  // namespace kestrel::media
