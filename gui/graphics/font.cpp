/*
 * Keeps one Font per family, size and style in a map, and in each Font one GDI font per DPI. New
 * only finds or adds the shared object; HandleForDPI makes the GDI font on first use and returns
 * the cached one afterwards. Handles are owned by the Font, so callers must not delete them, and
 * Dispose makes those already handed out invalid.
 */
#include "gui/graphics/font.h"

#include <memory>
#include <tuple>

#include "win/handles.h"
#include "win/win.h"

namespace gui {
namespace {

using FontKey = std::tuple<std::string, int, int>;

std::map<FontKey, std::unique_ptr<Font>>& knownFonts() {
    static std::map<FontKey, std::unique_ptr<Font>> fonts;  // fonts live for the program
    return fonts;
}

}  // namespace

int ScreenDPI() {
    static const int dpi = [] {
        const win::WindowDC dc(nullptr);
        const int value = dc ? ::GetDeviceCaps(dc.get(), LOGPIXELSY) : 96;
        // A value of 0 or less would spoil every later height, so 96 stands in.
        return value > 0 ? value : 96;
    }();
    return dpi;
}

data::Result<Font*> Font::New(const std::string& family, int pointSize, int style) {
    if (style < 0 || style > 15) return data::Fail("invalid style");
    auto& fonts = knownFonts();
    FontKey key{family, pointSize, style};
    auto it = fonts.find(key);
    if (it == fonts.end())
        it = fonts.emplace(key, std::make_unique<Font>(family, pointSize, style)).first;
    return it->second.get();
}

Font* Font::Default() {
    static Font* font = [] {
        auto f = New("MS Shell Dlg 2", 8, 0);
        // Makes a handle at once, so a system without a usable fallback font stops here and not in
        // some later drawing call.
        if (!f || !(*f)->HandleForDPI(0)) data::Panic("failed to create default font");
        return *f;
    }();
    return font;
}

HFONT Font::HandleForDPI(int dpi) {
    if (dpi <= 0) dpi = ScreenDPI();
    auto it = dpi2hFont_.find(dpi);
    if (it != dpi2hFont_.end()) return it->second.get();
    HFONT handle = CreateForDPI(dpi);
    // A refusal is not cached, so the next request tries again.
    if (!handle) return nullptr;
    dpi2hFont_.emplace(dpi, win::Font(handle));
    return handle;
}

void Font::Dispose() {
    dpi2hFont_.clear();
}

HFONT Font::CreateForDPI(int dpi) const {
    LOGFONTW lf{};
    // A point is 1/72 inch: 8 points at 96 DPI are 10.67, rounded to 11 and negated to ask for
    // character height.
    lf.lfHeight = -::MulDiv(pointSize_, dpi, 72);
    lf.lfWeight = Bold() ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = Italic() ? 1 : 0;
    lf.lfUnderline = (style_ & FontUnderline) ? 1 : 0;
    lf.lfStrikeOut = (style_ & FontStrikeOut) ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::wstring face = win::Wide(family_);
    // Longer names are cut to 31 characters; the zeroed structure supplies the terminator that
    // wcsncpy then omits.
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return ::CreateFontIndirectW(&lf);
}

}  // namespace gui
