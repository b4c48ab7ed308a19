#pragma once
// Fonts: one shared object per family, point size and style, with a GDI font made on demand for
// each DPI at which a window shows it.

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

#include "data/Error.h"
#include "win/handles.h"

namespace gui {

enum FontStyle : std::uint8_t {
    FontBold = 1,
    FontItalic = 2,
    FontUnderline = 4,
    FontStrikeOut = 8,
};

class Font {
  public:
    // The shared font for the triple; "invalid style" above 15. No GDI object is made here.
    static data::Result<Font*> New(const std::string& family, int pointSize, int style);
    // "MS Shell Dlg 2", 8 points: the font windows fall back on.
    static Font* Default();

    const std::string& Family() const { return family_; }
    int PointSize() const { return pointSize_; }
    int Style() const { return style_; }
    bool Bold() const { return style_ & FontBold; }
    bool Italic() const { return style_ & FontItalic; }

    // The GDI font for a DPI, made on first use (0 asks for the screen DPI); null when GDI refuses.
    HFONT HandleForDPI(int dpi);
    // Deletes every GDI font made; they are made again when next asked for.
    void Dispose();

    Font(std::string family, int pointSize, int style)
        : family_(std::move(family)), pointSize_(pointSize), style_(style) {}

  private:
    HFONT CreateForDPI(int dpi) const;

    std::string family_;
    int pointSize_;
    int style_;
    std::map<int, win::Font> dpi2hFont_;
};

// The screen DPI, read at toolkit start-up.
int ScreenDPI();

}  // namespace gui
