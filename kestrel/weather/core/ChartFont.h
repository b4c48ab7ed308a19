#pragma once
// The charts' text: a TrueType font read from a file and drawn anti-aliased, glyph by glyph, at
// whole-pixel positions, with the font's kerning. Texts are UTF-8; a character the font lacks
// shows as its missing-glyph box. Glyph pictures are kept once drawn; a font serves one thread.

#include <memory>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "kestrel/weather/core/ChartCanvas.h"

namespace kestrel {

class ChartFont {
  public:
    static data::Result<std::shared_ptr<ChartFont>> Load(const std::string& path);
    static data::Result<std::shared_ptr<ChartFont>> FromData(std::string fontData);
    ~ChartFont();
    ChartFont(const ChartFont&) = delete;
    ChartFont& operator=(const ChartFont&) = delete;

    // Sizes are the height of the font's ascent plus descent, in pixels.
    double Width(std::string_view text, double size) const;
    double Ascent(double size) const;
    double Descent(double size) const;  // below the baseline, positive
    // Draws the text with its baseline's left end at (x, baseline).
    void Draw(ChartCanvas& canvas, std::string_view text, double x, double baseline, double size,
              ChartColour colour) const;

  private:
    struct State;
    explicit ChartFont(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The font file of the charts: the first of a few usual fonts in the system's fonts folder, else
// the copy of DejaVu Sans in the program's resource folder ("font/DejaVuSans.ttf").
std::string ChartFontPath(const std::string& fontsFolder, const std::string& resourceFolder);

}  // namespace kestrel
