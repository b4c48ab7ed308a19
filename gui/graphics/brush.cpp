/*
 * Wraps GDI brush handles in classes that differ in who owns the handle: the base class deletes
 * its own, the null brush is kept for the whole program, and a system colour brush uses one that
 * belongs to the system. A bitmap brush also keeps its bitmap alive. A gradient ends up as a
 * bitmap brush: its triangles are drawn through a canvas into a new bitmap, which becomes the
 * pattern.
 */
#include "gui/graphics/brush.h"

#include <algorithm>
#include <cmath>

#include "gui/graphics/canvas.h"

namespace gui {
namespace {

class NullBrushImpl : public Brush {
  public:
    explicit NullBrushImpl(HBRUSH handle) : Brush(handle) {}
    // Shared by every window: never deleted.
    void Dispose() override {}
};

}  // namespace

void Brush::Dispose() {
    if (hBrush_) ::DeleteObject(std::exchange(hBrush_, nullptr));
}

Brush* NullBrush() {
    static NullBrushImpl* brush = [] {
        LOGBRUSH lb{BS_NULL, 0, 0};
        HBRUSH handle = ::CreateBrushIndirect(&lb);
        if (!handle) data::Panic("failed to create null brush");
        return new NullBrushImpl(handle);  // lives for the program
    }();
    return brush;
}

std::shared_ptr<Brush> SharedNullBrush() {
    // The aliasing constructor with an empty owner gives a pointer that is not null yet has no
    // control block, so dropping the last copy deletes nothing.
    return std::shared_ptr<Brush>(std::shared_ptr<Brush>(), NullBrush());
}

gui::Color SystemColorBrush::Color() const {
    return gui::Color{static_cast<std::uint32_t>(::GetSysColor(sysColor_))};
}

data::Result<std::unique_ptr<SystemColorBrush>> NewSystemColorBrush(SystemColor sysColor) {
    HBRUSH handle = ::GetSysColorBrush(sysColor);
    if (!handle) return data::Fail("GetSysColorBrush failed");
    return std::make_unique<SystemColorBrush>(handle, sysColor);
}

data::Result<std::unique_ptr<SolidColorBrush>> NewSolidColorBrush(Color color) {
    LOGBRUSH lb{BS_SOLID, color.value, 0};
    HBRUSH handle = ::CreateBrushIndirect(&lb);
    if (!handle) return data::Fail("CreateBrushIndirect failed");
    return std::make_unique<SolidColorBrush>(handle, color);
}

data::Result<std::unique_ptr<BitmapBrush>> NewBitmapBrush(BitmapPtr bitmap) {
    if (!bitmap) return data::Fail("no bitmap given");
    HBRUSH handle = ::CreatePatternBrush(bitmap->Handle());
    if (!handle) return data::Fail("CreatePatternBrush failed");
    return std::make_unique<BitmapBrush>(handle, std::move(bitmap));
}

data::Result<std::unique_ptr<GradientBrush>> NewGradientBrush(
    std::vector<GradientVertex> vertexes, std::vector<GradientTriangle> triangles) {
    if (vertexes.size() < 3) return data::Fail("at least 3 vertexes are required");
    if (triangles.empty()) return data::Fail("at least 1 triangle is required");
    std::unique_ptr<GradientBrush> brush(new GradientBrush());
    brush->vertexes_ = std::move(vertexes);
    brush->triangles_ = std::move(triangles);
    int maxX = 0, maxY = 0;
    for (auto& v : brush->vertexes_) {
        maxX = std::max(maxX, static_cast<int>(std::trunc(v.X)));
        maxY = std::max(maxY, static_cast<int>(std::trunc(v.Y)));
    }
    // The maxima are truncated: vertexes (0, 0), (200, 0) and (0, 100) give 200 and 100, so
    // absolute, while fractions give at most 1, so relative. This must be set before create runs,
    // which reads it to choose its scale.
    brush->absolute_ = maxX > 1 || maxY > 1;
    if (brush->absolute_) {
        auto rendered = brush->create({maxX, maxY});
        if (!rendered) return std::unexpected(rendered.error());
        brush->mainDelegate_ = std::move(*rendered);
        brush->hBrush_ = brush->mainDelegate_->Handle();
    }
    return brush;
}

data::Result<std::unique_ptr<BitmapBrush>> GradientBrush::create(gui::Size size) const {
    auto bmp = NewBitmap(size);
    if (!bmp) return std::unexpected(bmp.error());
    std::vector<TRIVERTEX> tv;
    for (auto& v : vertexes_) {
        TRIVERTEX t{};
        // A relative vertex is a fraction of the size: 0.5 at a width of 200 becomes 100. An
        // absolute one is in pixels already.
        t.x = static_cast<LONG>(std::trunc(v.X * (absolute_ ? 1 : size.Width)));
        t.y = static_cast<LONG>(std::trunc(v.Y * (absolute_ ? 1 : size.Height)));
        // TRIVERTEX has 16 bits a channel, so the 8-bit value goes into the high byte: 0xFF
        // becomes 0xFF00.
        t.Red = static_cast<COLOR16>(v.Color.R() << 8);
        t.Green = static_cast<COLOR16>(v.Color.G() << 8);
        t.Blue = static_cast<COLOR16>(v.Color.B() << 8);
        tv.push_back(t);
    }
    std::vector<GRADIENT_TRIANGLE> tri;
    for (auto& t : triangles_)
        tri.push_back({static_cast<ULONG>(t.Vertex1), static_cast<ULONG>(t.Vertex2),
                       static_cast<ULONG>(t.Vertex3)});
    {
        // The block ends the canvas before the pattern brush is made: its disposal deletes the
        // memory DC that holds the bitmap and completes the alpha channel.
        auto canvas = NewCanvasFromImage(**bmp);
        if (!canvas) return std::unexpected(canvas.error());
        if (!::GdiGradientFill((*canvas)->HDC(), tv.data(), static_cast<ULONG>(tv.size()),
                               tri.data(), static_cast<ULONG>(tri.size()), GRADIENT_FILL_TRIANGLE))
            return data::Fail("GradientFill failed");
    }
    return NewBitmapBrush(*bmp);
}

}  // namespace gui
