/*
 * Draws shapes, text, images and gradients on a GDI device context, scaling positions and sizes
 * from 1/96 inch to pixels by the canvas's DPI. The factory functions settle who owns the DC: a
 * bitmap's canvas creates a memory DC, a window's canvas gets one from the window, and a canvas
 * over a caller's or a metafile's DC does not release it. They run init before handing the canvas
 * out. Pens, brushes and fonts are selected for one call and then put back. Dispose completes a
 * bitmap's alpha channel or finishes a metafile's recording, so an image is ready only after it.
 */
#include "gui/graphics/canvas.h"

#include "gui/graphics/bitmap.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/font.h"
#include "gui/graphics/metafile.h"
#include "gui/graphics/pen.h"
#include "win/handles.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {
namespace {

// Selects a GDI object for one operation and selects the previous one back on every exit.
class Selection {
  public:
    // A null object is not selected: old_ stays null, ok() is false and the destructor leaves the
    // DC as it is. A null font therefore makes text calls fail with "SelectObject failed".
    Selection(HDC hdc, HGDIOBJ object)
        : hdc_(hdc), old_(object ? ::SelectObject(hdc, object) : nullptr) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() {
        if (ok()) ::SelectObject(hdc_, old_);
    }
    bool ok() const { return old_ && old_ != HGDI_ERROR; }

  private:
    HDC hdc_;
    HGDIOBJ old_;
};

RECT toRECT(gui::Rectangle r) {
    return {r.X, r.Y, r.X + r.Width, r.Y + r.Height};
}

}  // namespace

int DPIForHDC(HDC hdc) {
    // A memory DC belongs to no window, so it falls through to the device's own value, as does a
    // window whose DPI comes back as 0.
    if (HWND hwnd = ::WindowFromDC(hdc)) {
        if (int dpi = static_cast<int>(win::GetDpiForWindow(hwnd)); dpi > 0) return dpi;
    }
    return ::GetDeviceCaps(hdc, LOGPIXELSX);
}

data::Result<CanvasPtr> NewCanvasFromImage(Image& image) {
    if (auto* bmp = dynamic_cast<Bitmap*>(&image)) {
        win::WindowDC screen(nullptr);
        HDC hdc = ::CreateCompatibleDC(screen.get());
        if (!hdc) return data::Fail("CreateCompatibleDC failed");
        // GDI lets a bitmap be selected into one DC at a time, so a second canvas over the same
        // bitmap fails here while the first is alive.
        if (!::SelectObject(hdc, bmp->Handle())) {
            ::DeleteDC(hdc);
            return data::Fail("SelectObject failed");
        }
        CanvasPtr c(new Canvas());
        // From here the canvas owns the DC, and its destructor deletes it if init fails. It keeps
        // a plain pointer to the bitmap, which must outlive it because Dispose still calls
        // postProcess.
        c->hdc_ = hdc;
        c->bitmap_ = bmp;
        // A memory DC reports the screen's DPI, which would scale and crop the picture.
        c->dpix_ = c->dpiy_ = bmp->DPI();
        if (auto s = c->init(); !s) return std::unexpected(s.error());
        return c;
    }
    if (auto* mf = dynamic_cast<Metafile*>(&image)) {
        // This marks the DC as not to be disposed. The metafile must outlive the canvas, whose
        // Dispose finishes the recording.
        auto c = newCanvasFromHDC(mf->recordingHDC());
        if (!c) return c;
        (*c)->recordingMetafile_ = mf;
        return c;
    }
    return data::Fail("unsupported image type");
}

data::Result<CanvasPtr> newCanvasFromHWND(HWND hwnd) {
    HDC hdc = ::GetDC(hwnd);
    if (!hdc) return data::Fail("GetDC failed");
    CanvasPtr c(new Canvas());
    c->hdc_ = hdc;
    c->hwnd_ = hwnd;
    if (auto s = c->init(); !s) return std::unexpected(s.error());
    return c;
}

data::Result<CanvasPtr> newCanvasFromHDC(::HDC hdc) {
    if (!hdc) return data::Fail("invalid hdc");
    CanvasPtr c(new Canvas());
    c->hdc_ = hdc;
    c->doNotDispose_ = true;
    if (auto s = c->init(); !s) return std::unexpected(s.error());
    return c;
}

data::Status Canvas::init() {
    // A DPI set beforehand, as for bitmaps, is kept.
    if (dpix_ == 0 || dpiy_ == 0) dpix_ = dpiy_ = DPIForHDC(hdc_);
    if (::SetBkMode(hdc_, TRANSPARENT) == 0) return data::Fail("SetBkMode failed");
    if (int r = ::SetStretchBltMode(hdc_, HALFTONE); r == 0 || r == ERROR_INVALID_PARAMETER)
        return data::Fail("SetStretchBltMode failed");
    // GDI requires the brush origin to be set again after HALFTONE is chosen, or brushes may be
    // misaligned.
    if (!::SetBrushOrgEx(hdc_, 0, 0, nullptr)) return data::Fail("SetBrushOrgEx failed");
    return {};
}

Canvas::~Canvas() {
    Dispose();
}

void Canvas::Dispose() {
    if (!doNotDispose_ && hdc_) {
        // A memory DC is deleted, a window's DC released. Deleting comes before postProcess so
        // that the bitmap is no longer selected anywhere when its pixels are completed.
        if (bitmap_) {
            ::DeleteDC(hdc_);
            bitmap_->postProcess();
        } else {
            ::ReleaseDC(hwnd_, hdc_);
        }
    }
    hdc_ = nullptr;
    // The exchange makes a second Dispose skip this. The status is dropped because the destructor
    // has no way to report it.
    if (auto* mf = std::exchange(recordingMetafile_, nullptr)) (void)mf->ensureFinished();
    measureTextMetafile_.reset();
}

gui::Rectangle Canvas::Bounds() const {
    // These are the extents of the whole device, so a window's canvas gives the screen and not the
    // client area: 1920 pixels at 144 DPI become 1280.
    return ScaleRectangle({0, 0, ::GetDeviceCaps(hdc_, HORZRES), ::GetDeviceCaps(hdc_, VERTRES)},
                          96.0 / dpix_);
}

gui::Rectangle Canvas::toPixels(gui::Rectangle r) const {
    // Dividing by 96.0 keeps the fraction: 144 DPI gives 1.5, so a width of 10 becomes 15 pixels.
    return ScaleRectangle(r, dpix_ / 96.0);
}

data::Status Canvas::DrawImage(Image* image, gui::Point location) {
    if (!image) return data::Fail("no image given");
    return image->draw(hdc_, ScalePoint(location, dpix_ / 96.0));
}

data::Status Canvas::DrawImageStretched(Image* image, gui::Rectangle bounds) {
    if (!image) return data::Fail("no image given");
    return image->drawStretched(hdc_, toPixels(bounds));
}

data::Status Canvas::DrawBitmapWithOpacity(Bitmap* bmp, gui::Rectangle bounds,
                                           std::uint8_t opacity) {
    if (!bmp) return data::Fail("no bitmap given");
    gui::Size s = bmp->Size();
    // The source is the bitmap's full size in its own pixels and is not scaled, unlike the source
    // in DrawBitmapPartWithOpacity.
    return bmp->alphaBlendPart(hdc_, toPixels(bounds), {0, 0, s.Width, s.Height}, opacity);
}

data::Status Canvas::DrawBitmapPart(Bitmap* bmp, gui::Rectangle dst, gui::Rectangle src) {
    return DrawBitmapPartWithOpacity(bmp, dst, src, 255);
}

data::Status Canvas::DrawBitmapPartWithOpacity(Bitmap* bmp, gui::Rectangle dst, gui::Rectangle src,
                                               std::uint8_t opacity) {
    if (!bmp) return data::Fail("no bitmap given");
    // The source is in 1/96 inch too: at 144 DPI a 16 x 16 source takes 24 x 24 pixels of the
    // bitmap.
    return bmp->alphaBlendPart(hdc_, toPixels(dst), toPixels(src), opacity);
}

data::Status Canvas::DrawLine(Pen& pen, gui::Point from, gui::Point to) {
    gui::Point f = ScalePoint(from, dpix_ / 96.0), t = ScalePoint(to, dpix_ / 96.0);
    if (!::MoveToEx(hdc_, f.X, f.Y, nullptr)) return data::Fail("MoveToEx failed");
    Selection sel(hdc_, pen.Handle());
    if (!sel.ok()) return data::Fail("SelectObject failed");
    if (!::LineTo(hdc_, t.X, t.Y)) return data::Fail("LineTo failed");
    return {};
}

data::Status Canvas::DrawPolyline(Pen& pen, const std::vector<gui::Point>& points) {
    if (points.empty()) return {};
    std::vector<POINT> pts;
    for (auto p : points) {
        gui::Point q = ScalePoint(p, dpix_ / 96.0);
        pts.push_back({q.X, q.Y});
    }
    Selection sel(hdc_, pen.Handle());
    if (!sel.ok()) return data::Fail("SelectObject failed");
    if (!::Polyline(hdc_, pts.data(), static_cast<int>(pts.size())))
        return data::Fail("Polyline failed");
    return {};
}

// Takes pixels, corner ellipse included. When rounded is false, what picks the figure as well as
// being the error text: "Ellipse failed" draws an ellipse, any other text a rectangle. Changing
// that text at a caller changes what is drawn.
data::Status Canvas::shape(Brush& brush, Pen& pen, gui::Rectangle r, int correction,
                           const char* what, bool rounded, gui::Size ellipse) {
    Selection b(hdc_, brush.Handle());
    if (!b.ok()) return data::Fail("SelectObject failed");
    Selection p(hdc_, pen.Handle());
    if (!p.ok()) return data::Fail("SelectObject failed");
    // GDI leaves out the right and bottom edges, and with a null pen the figure is one pixel
    // smaller still. Fills therefore pass 1: a 10 x 10 fill at 0, 0 asks for 11, 11 and covers
    // pixels 0 to 9. Outlines pass 0, since their pen already reaches pixel 9.
    int right = r.X + r.Width + correction, bottom = r.Y + r.Height + correction;
    BOOL ok;
    if (rounded)
        ok = ::RoundRect(hdc_, r.X, r.Y, right, bottom, ellipse.Width, ellipse.Height);
    else if (std::string_view(what) == "Ellipse failed")
        ok = ::Ellipse(hdc_, r.X, r.Y, right, bottom);
    else
        ok = ::Rectangle(hdc_, r.X, r.Y, right, bottom);
    if (!ok) return data::Fail(what);
    return {};
}

data::Status Canvas::DrawEllipse(Pen& pen, gui::Rectangle bounds) {
    return shape(*NullBrush(), pen, toPixels(bounds), 0, "Ellipse failed", false, {});
}
data::Status Canvas::FillEllipse(Brush& brush, gui::Rectangle bounds) {
    return shape(brush, *NullPen(), toPixels(bounds), 1, "Ellipse failed", false, {});
}
data::Status Canvas::DrawRectangle(Pen& pen, gui::Rectangle bounds) {
    return rectanglePixels(*NullBrush(), pen, toPixels(bounds), 0);
}
data::Status Canvas::FillRectangle(Brush& brush, gui::Rectangle bounds) {
    return rectanglePixels(brush, *NullPen(), toPixels(bounds), 1);
}
data::Status Canvas::rectanglePixels(Brush& brush, Pen& pen, gui::Rectangle bounds,
                                     int correction) {
    return shape(brush, pen, bounds, correction, "Rectangle_ failed", false, {});
}
// For bounds that are already in pixels; FillRectangle would scale them once more.
data::Status Canvas::fillRectanglePixels(Brush& brush, gui::Rectangle bounds) {
    return rectanglePixels(brush, *NullPen(), bounds, 1);
}
data::Status Canvas::DrawRoundedRectangle(Pen& pen, gui::Rectangle bounds, gui::Size ellipse) {
    return shape(*NullBrush(), pen, toPixels(bounds), 0, "RoundRect failed", true,
                 ScaleSize(ellipse, dpix_ / 96.0));
}
data::Status Canvas::FillRoundedRectangle(Brush& brush, gui::Rectangle bounds, gui::Size ellipse) {
    return shape(brush, *NullPen(), toPixels(bounds), 1, "RoundRect failed", true,
                 ScaleSize(ellipse, dpix_ / 96.0));
}

data::Status Canvas::GradientFillRectangle(Color color1, Color color2, Orientation orientation,
                                           gui::Rectangle bounds) {
    gui::Rectangle r = toPixels(bounds);
    auto vertex = [](int x, int y, Color c) {
        TRIVERTEX v{};
        v.x = x;
        v.y = y;
        v.Red = static_cast<COLOR16>(c.R() << 8);
        v.Green = static_cast<COLOR16>(c.G() << 8);
        v.Blue = static_cast<COLOR16>(c.B() << 8);
        v.Alpha = 0;
        return v;
    };
    // Two opposite corners are enough: GDI blends from color1 at the top to color2 at the bottom,
    // or from left to right in the horizontal mode.
    TRIVERTEX v[2] = {vertex(r.X, r.Y, color1), vertex(r.X + r.Width, r.Y + r.Height, color2)};
    GRADIENT_RECT gr{0, 1};
    ULONG mode = orientation == Orientation::Vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H;
    if (!::GdiGradientFill(hdc_, v, 2, &gr, 1, mode)) return data::Fail("GradientFill failed");
    return {};
}

data::Status Canvas::DrawText(const std::string& text, Font* font, Color color,
                              gui::Rectangle bounds, unsigned format) {
    HFONT hFont = font ? font->HandleForDPI(dpiy_) : nullptr;
    Selection sel(hdc_, hFont);
    if (!sel.ok()) return data::Fail("SelectObject failed");
    COLORREF old = ::SetTextColor(hdc_, color.value);
    if (old == CLR_INVALID) return data::Fail("SetTextColor failed");
    // Declared after sel, so on each return below the colour is put back first and then the font.
    struct RestoreColor {
        ::HDC hdc;
        COLORREF old;
        ~RestoreColor() { ::SetTextColor(hdc, old); }
    } restore{hdc_, old};
    RECT r = toRECT(toPixels(bounds));
    std::wstring wide = win::Wide(text);
    if (::DrawTextExW(hdc_, wide.data(), -1, &r, format | DT_EDITCONTROL, nullptr) == 0)
        return data::Fail("DrawTextEx failed");
    return {};
}

data::Result<TextMeasurement> Canvas::measure(const std::string& text, HFONT font,
                                              gui::Rectangle pixels, unsigned format) {
    // Made at the first measurement and reused until Dispose. Drawing into its DC lays the text
    // out without marking the canvas.
    if (!measureTextMetafile_) {
        auto mf = NewMetafile(*this);
        if (!mf) return std::unexpected(mf.error());
        measureTextMetafile_ = std::move(*mf);
    }
    ::HDC mdc = measureTextMetafile_->recordingHDC();
    Selection sel(mdc, font);
    if (!sel.ok()) return data::Fail("SelectObject failed");
    RECT r = toRECT(pixels);
    DRAWTEXTPARAMS params{};
    params.cbSize = sizeof params;
    std::wstring wide = win::Wide(text);
    int height =
        ::DrawTextExW(mdc, wide.data(), -1, &r, format | DT_EDITCONTROL | DT_WORDBREAK, &params);
    if (height == 0) return data::Fail("DrawTextEx failed");
    TextMeasurement m;
    // The height is DrawTextEx's return value. The other values come from r, which DrawTextEx
    // adjusts only when format includes DT_CALCRECT.
    m.bounds = {r.left, r.top, r.right - r.left, height};
    // Counts UTF-16 units of the converted string, not bytes of text.
    m.runesFitted = static_cast<int>(params.uiLengthDrawn);
    return m;
}

data::Result<TextMeasurement> Canvas::MeasureText(const std::string& text, Font* font,
                                                  gui::Rectangle bounds, unsigned format) {
    // Measured in pixels and scaled back below: at 144 DPI a width of 200 goes in as 300, and a
    // height of 30 pixels comes out as 20.
    auto m = measure(text, font ? font->HandleForDPI(dpiy_) : nullptr, toPixels(bounds), format);
    if (!m) return m;
    m->bounds = ScaleRectangle(m->bounds, 96.0 / dpix_);
    return m;
}

data::Result<TextMeasurement> Canvas::measureTextForDPI(const std::string& text, Font* font,
                                                        gui::Rectangle bounds, unsigned format,
                                                        int dpi) {
    // Bounds go in and come out in pixels; dpi only chooses the font's size, whatever the canvas's
    // own DPI.
    return measure(text, font ? font->HandleForDPI(dpi) : nullptr, bounds, format);
}

}  // namespace gui
