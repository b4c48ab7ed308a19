#pragma once
// Bitmaps: 32-bit GDI DIB sections with premultiplied per-pixel alpha.
//
// GDI writes alpha 0 into every pixel it draws, alpha blending writes real alpha. A canvas over a
// bitmap therefore completes the alpha channel when it is disposed (postProcess): alpha 0 becomes
// opaque, alpha 1 (the mark NewBitmapWithTransparentPixels leaves in untouched pixels) becomes
// transparent.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/graphics/image.h"
#include "win/handles.h"

namespace gui {

// A decoded raster image: 8-bit red, green, blue and alpha per pixel (alpha premultiplied), rows
// top to bottom.
struct RgbaImage {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Pix;
    std::uint8_t* At(int x, int y) { return &Pix[(static_cast<size_t>(y) * Width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const {
        return &Pix[(static_cast<size_t>(y) * Width + x) * 4];
    }
};

class Bitmap : public Image {
  public:
    // Takes ownership of a bitmap handle.
    explicit Bitmap(HBITMAP handle, gui::Size size) : hBmp_(handle), size_(size) {}
    ~Bitmap() override { Dispose(); }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    HBITMAP Handle() const { return hBmp_.get(); }
    void Dispose() override;
    gui::Size Size() const override { return hBmp_ ? size_ : gui::Size{}; }
    // The DPI its pixels are meant for: a canvas over the bitmap draws at it. 96 unless the bitmap
    // was rendered for another DPI, so a picture drawn in 1/96 inch fills a bitmap of its pixel
    // size whatever the screen's DPI.
    int DPI() const { return dpi_; }
    void setDPI(int dpi) { dpi_ = dpi > 0 ? dpi : 96; }
    data::Status draw(HDC hdc, gui::Point location) override;
    data::Status drawStretched(HDC hdc, gui::Rectangle bounds) override;
    // Blends the src part of the bitmap into dst of the target (pixels) with a constant opacity
    // and the bitmap's own alpha.
    data::Status alphaBlendPart(HDC hdc, gui::Rectangle dst, gui::Rectangle src,
                                std::uint8_t opacity);
    // The alpha completion a canvas over the bitmap runs when it is disposed; never fails.
    void postProcess();
    // The pixels as an RGBA raster of the same size.
    data::Result<RgbaImage> ToImage() const;

  private:
    win::Bitmap hBmp_;
    gui::Size size_;
    int dpi_ = 96;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

// All bytes 0: opaque everywhere once a canvas over it is disposed.
data::Result<BitmapPtr> NewBitmap(gui::Size size);
// Transparent wherever nothing draws.
data::Result<BitmapPtr> NewBitmapWithTransparentPixels(gui::Size size);
// Any image file GDI+ reads (PNG, JPEG, GIF, BMP, ICO, TIFF ...). Plain PNG files (8 bits a
// sample, not interlaced) are decoded without GDI+, to the same pixels.
data::Result<BitmapPtr> NewBitmapFromFile(const std::string& filePath);

// A GDI+ session: the program keeps one for its whole run (ForProgram) instead of starting and
// ending one around each image.
class GdiplusSession {
  public:
    GdiplusSession() = default;
    GdiplusSession(GdiplusSession&& other) noexcept : token_(std::exchange(other.token_, 0)) {}
    GdiplusSession& operator=(GdiplusSession&& other) noexcept {
        std::swap(token_, other.token_);
        return *this;
    }
    ~GdiplusSession();
    static data::Result<GdiplusSession> Start();
    // Starts the program's session at first use.
    static data::Status ForProgram();

  private:
    ULONG_PTR token_ = 0;
};

namespace detail {
// Decodes an image file into a bitmap; GDI+ must be running.
data::Result<BitmapPtr> DecodeImageFile(const std::string& filePath);
// Decodes a PNG file with the program's own reader; fails on what the reader does not read.
data::Result<BitmapPtr> DecodePngFile(const std::string& filePath);
}  // namespace detail
data::Result<BitmapPtr> NewBitmapFromImage(const RgbaImage& image);
data::Result<BitmapPtr> NewBitmapFromResource(const std::string& name);
data::Result<BitmapPtr> NewBitmapFromResourceId(int id);
// Renders any image into a new transparent bitmap of `size` pixels.
data::Result<BitmapPtr> NewBitmapFromImageWithSize(Image& image, gui::Size size);
// A picture of a window, painted through WM_PRINT.
data::Result<BitmapPtr> NewBitmapFromWindow(HWND window);
// Wraps (and owns) a DIB section handle.
data::Result<BitmapPtr> newBitmapFromHBITMAP(HBITMAP handle);

}  // namespace gui
