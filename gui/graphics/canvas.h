#pragma once
// A drawing surface over a device context of a window, a paint message, a bitmap or a metafile.
// Operations take 1/96 inch and draw in device pixels at the canvas's DPI, except those ending in
// Pixels. Every canvas is disposed by its maker; a canvas over a bitmap completes the bitmap's
// alpha channel then.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Error.h"
#include "gui/graphics/color.h"
#include "gui/graphics/image.h"
#include "gui/graphics/rectangle.h"

namespace gui {

class Bitmap;
class Brush;
class Font;
class Metafile;
class Pen;

// DrawTextEx flags, passed unchanged.
enum DrawTextFormat : unsigned {
    TextTop = 0,
    TextLeft = 0,
    TextCenter = 1,
    TextRight = 2,
    TextVCenter = 4,
    TextBottom = 8,
    TextWordbreak = 16,
    TextSingleLine = 32,
    TextExpandTabs = 64,
    TextTabstop = 128,
    TextNoClip = 256,
    TextExternalLeading = 512,
    TextCalcRect = 1024,
    TextNoPrefix = 2048,
    TextInternal = 4096,
    TextEditControl = 8192,
    TextPathEllipsis = 16384,
    TextEndEllipsis = 32768,
    TextModifyString = 65536,
    TextRTLReading = 131072,
    TextWordEllipsis = 262144,
    TextNoFullWidthCharBreak = 524288,
    TextHidePrefix = 1048576,
    TextPrefixOnly = 2097152,
};

struct TextMeasurement {
    gui::Rectangle bounds;
    int runesFitted = 0;
};

// The DPI of a device context: the DPI of the window that owns it, else its LOGPIXELSX.
int DPIForHDC(HDC hdc);

class Canvas {
  public:
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Releases the device context (unless it belongs to someone else), completes a bitmap's alpha
    // and finishes a recording metafile.
    void Dispose();
    ::HDC HDC() const { return hdc_; }
    int DPI() const { return dpix_; }
    // The surface in 1/96 inch.
    gui::Rectangle Bounds() const;
    // Overrides the DPI the canvas converts with (rendering an image at a size).
    void setDPI(int dpix, int dpiy) {
        dpix_ = dpix;
        dpiy_ = dpiy;
    }

    data::Status DrawImage(Image* image, gui::Point location);
    data::Status DrawImageStretched(Image* image, gui::Rectangle bounds);
    data::Status DrawBitmapWithOpacity(Bitmap* bmp, gui::Rectangle bounds, std::uint8_t opacity);
    data::Status DrawBitmapPart(Bitmap* bmp, gui::Rectangle dst, gui::Rectangle src);
    data::Status DrawBitmapPartWithOpacity(Bitmap* bmp, gui::Rectangle dst, gui::Rectangle src,
                                           std::uint8_t opacity);
    data::Status DrawLine(Pen& pen, gui::Point from, gui::Point to);
    data::Status DrawPolyline(Pen& pen, const std::vector<gui::Point>& points);
    data::Status DrawEllipse(Pen& pen, gui::Rectangle bounds);
    data::Status FillEllipse(Brush& brush, gui::Rectangle bounds);
    data::Status DrawRectangle(Pen& pen, gui::Rectangle bounds);
    data::Status FillRectangle(Brush& brush, gui::Rectangle bounds);
    data::Status rectanglePixels(Brush& brush, Pen& pen, gui::Rectangle bounds, int correction);
    data::Status fillRectanglePixels(Brush& brush, gui::Rectangle bounds);
    data::Status DrawRoundedRectangle(Pen& pen, gui::Rectangle bounds, gui::Size ellipseSize);
    data::Status FillRoundedRectangle(Brush& brush, gui::Rectangle bounds, gui::Size ellipseSize);
    data::Status GradientFillRectangle(Color color1, Color color2, Orientation orientation,
                                       gui::Rectangle bounds);
    data::Status DrawText(const std::string& text, Font* font, Color color, gui::Rectangle bounds,
                          unsigned format);
    // Measures on a private metafile, never on the canvas's own device context.
    data::Result<TextMeasurement> MeasureText(const std::string& text, Font* font,
                                              gui::Rectangle bounds, unsigned format);
    // The same in pixels, with the font at the given DPI.
    data::Result<TextMeasurement> measureTextForDPI(const std::string& text, Font* font,
                                                    gui::Rectangle bounds, unsigned format,
                                                    int dpi);

  private:
    friend data::Result<std::unique_ptr<Canvas>> NewCanvasFromImage(Image& image);
    friend data::Result<std::unique_ptr<Canvas>> newCanvasFromHWND(HWND hwnd);
    friend data::Result<std::unique_ptr<Canvas>> newCanvasFromHDC(::HDC hdc);
    Canvas() = default;
    data::Status init();
    gui::Rectangle toPixels(gui::Rectangle r) const;
    data::Status shape(Brush& brush, Pen& pen, gui::Rectangle pixels, int correction,
                       const char* what, bool rounded, gui::Size ellipse);
    data::Result<TextMeasurement> measure(const std::string& text, HFONT font,
                                          gui::Rectangle pixels, unsigned format);

    ::HDC hdc_ = nullptr;
    HWND hwnd_ = nullptr;
    int dpix_ = 0, dpiy_ = 0;
    Bitmap* bitmap_ = nullptr;
    Metafile* recordingMetafile_ = nullptr;
    std::unique_ptr<Metafile> measureTextMetafile_;
    bool doNotDispose_ = false;
};

using CanvasPtr = std::unique_ptr<Canvas>;

// Over a bitmap (a memory device context) or a recording metafile; other images fail with
// "unsupported image type".
data::Result<CanvasPtr> NewCanvasFromImage(Image& image);
data::Result<CanvasPtr> newCanvasFromHWND(HWND hwnd);
// Over a device context owned by the caller; "invalid hdc" for none.
data::Result<CanvasPtr> newCanvasFromHDC(::HDC hdc);

}  // namespace gui
