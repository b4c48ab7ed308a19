/*
 * Reads a TrueType font through stb_truetype and draws UTF-8 text with it. Load fetches the bytes
 * and FromData parses them into a State, which owns them for the font's lifetime. Width and Draw
 * walk a text in the same way: decode a code point, look up its glyph, add the kerning with the
 * one before, then the advance. The two walks must stay alike, or text placed by its measured
 * width would be off. Draw also takes each glyph's picture from a cache in State and blends it
 * onto the canvas.
 */
#include "kestrel/weather/core/ChartFont.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Path.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wcast-qual"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace kestrel {

namespace {

constexpr std::uint64_t kMaxFontFile = 64 << 20;

// The next code point of UTF-8 text; a broken sequence gives U+FFFD and moves one byte on.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    // The leading bits of the first byte give the sequence's length; a stray continuation byte
    // matches none and gives 0.
    int length = first < 0x80         ? 1
                 : (first >> 5) == 6  ? 2
                 : (first >> 4) == 14 ? 3
                 : (first >> 3) == 30 ? 4
                                      : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte. For C3 A9 that is 3, and adding the six
    // bits 29 gives E9, the letter é.
    char32_t code = length == 1 ? first : first & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // Only the first byte is given up, so C3 41 yields U+FFFD and then the letter A.
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return code;
}

}  // namespace

struct ChartFont::State {
    struct Glyph {
        int width = 0, height = 0, left = 0, top = 0;
        std::vector<unsigned char> pixels;
    };

    // `info` points into these bytes, so they must stay unchanged and in place as long as it is
    // used.
    std::string data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Mutable because drawing with a const font still fills the cache.
    mutable std::map<std::pair<int, int>, Glyph> glyphs;  // by glyph index and size in 1/64 px

    // Font units to pixels. The descent is negative, so the difference is the full height: 1900
    // and -500 at size 24 give 0.01.
    float Scale(double size) const { return static_cast<float>(size / (ascent - descent)); }
    // Returns the cached picture or renders it first. The reference stays valid when more glyphs
    // are added, since a std::map does not move its elements.
    const Glyph& GlyphOf(int index, double size) const {
        const std::pair key{index, static_cast<int>(std::lround(size * 64))};
        auto found = glyphs.find(key);
        if (found != glyphs.end()) return found->second;
        Glyph glyph;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const float scale = Scale(size);
        // The box is relative to the pen on the baseline with y pointing down, so `top` is
        // negative for a glyph that rises above it.
        stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
        glyph.width = x1 - x0;
        glyph.height = y1 - y0;
        glyph.left = x0;
        glyph.top = y0;
        // A blank such as the space has an empty box; it is cached without pixels.
        if (glyph.width > 0 && glyph.height > 0) {
            glyph.pixels.resize(std::size_t(glyph.width) * glyph.height);
            stbtt_MakeGlyphBitmap(&info, glyph.pixels.data(), glyph.width, glyph.height,
                                  glyph.width, scale, scale, index);
        }
        return glyphs.emplace(key, std::move(glyph)).first->second;
    }
};

ChartFont::ChartFont(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because the unique_ptr needs the complete State to delete it.
ChartFont::~ChartFont() = default;

data::Result<std::shared_ptr<ChartFont>> ChartFont::Load(const std::string& path) {
    auto bytes = data::ReadWholeFile(path, kMaxFontFile);
    if (!bytes) return data::Fail(data::Error("chart font " + path, bytes.error()));
    return FromData(std::move(*bytes));
}

data::Result<std::shared_ptr<ChartFont>> ChartFont::FromData(std::string fontData) {
    auto state = std::make_unique<State>();
    // The bytes move to their final place before stb_truetype is given a pointer to them.
    state->data = std::move(fontData);
    const auto* bytes = reinterpret_cast<const unsigned char*>(state->data.data());
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (state->data.size() < 12 || offset < 0 || !stbtt_InitFont(&state->info, bytes, offset))
        return data::Fail("chart font: not a TrueType font");
    stbtt_GetFontVMetrics(&state->info, &state->ascent, &state->descent, &state->lineGap);
    // Keeps Scale from dividing by zero.
    if (state->ascent - state->descent <= 0) return data::Fail("chart font: no vertical metrics");
    return std::shared_ptr<ChartFont>(new ChartFont(std::move(state)));
}

double ChartFont::Ascent(double size) const {
    return state_->ascent * state_->Scale(size);
}

double ChartFont::Descent(double size) const {
    // The font stores the descent as negative; callers get a positive distance.
    return -state_->descent * state_->Scale(size);
}

double ChartFont::Width(std::string_view text, double size) const {
    const float scale = state_->Scale(size);
    double width = 0;
    int previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const int index =
            stbtt_FindGlyphIndex(&state_->info, static_cast<int>(NextCodePoint(text, at)));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&state_->info, index, &advance, &bearing);
        // Index 0 stands for no glyph before, so neither the first glyph nor one after a missing
        // glyph is kerned.
        if (previous) width += stbtt_GetGlyphKernAdvance(&state_->info, previous, index) * scale;
        width += advance * scale;
        previous = index;
    }
    return width;
}

void ChartFont::Draw(ChartCanvas& canvas, std::string_view text, double x, double baseline,
                     double size, ChartColour colour) const {
    const float scale = state_->Scale(size);
    // Rounded once for the whole text, so its glyphs share one pixel row as baseline.
    const int base = static_cast<int>(std::lround(baseline));
    double pen = x;
    int previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const int index =
            stbtt_FindGlyphIndex(&state_->info, static_cast<int>(NextCodePoint(text, at)));
        if (previous) pen += stbtt_GetGlyphKernAdvance(&state_->info, previous, index) * scale;
        const State::Glyph& glyph = state_->GlyphOf(index, size);
        // Only the drawn position is rounded while the pen keeps its fraction, so errors do not
        // add up: advances of 7.4 place glyphs at 0, 7, 15 and 22.
        const int left = static_cast<int>(std::lround(pen)) + glyph.left;
        for (int gy = 0; gy < glyph.height; ++gy) {
            for (int gx = 0; gx < glyph.width; ++gx) {
                const unsigned char c = glyph.pixels[std::size_t(gy) * glyph.width + gx];
                if (c) canvas.Blend(left + gx, base + glyph.top + gy, colour, c / 255.0);
            }
        }
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&state_->info, index, &advance, &bearing);
        pen += advance * scale;
        previous = index;
    }
}

// Only the system fonts are checked for existence. The fallback path is returned as it is, and a
// missing file shows up when it is loaded.
std::string ChartFontPath(const std::string& fontsFolder, const std::string& resourceFolder) {
    if (!fontsFolder.empty()) {
        for (const char* name : {"segoeui.ttf", "arial.ttf", "DejaVuSans.ttf"}) {
            const std::string path = data::JoinPath(fontsFolder, name);
            if (data::FileExists(path)) return path;
        }
    }
    return data::JoinPath(resourceFolder, "font", "DejaVuSans.ttf");
}

}  // namespace kestrel
