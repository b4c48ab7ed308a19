#pragma once
// Fill brushes: null, system colour, solid colour, bitmap pattern and gradient.

#include <windows.h>

#include <memory>
#include <vector>

#include "data/Error.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/color.h"

namespace gui {

class Brush {
  public:
    virtual ~Brush() { Dispose(); }
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    HBRUSH Handle() const { return hBrush_; }
    // Deletes the GDI brush; a second call does nothing.
    virtual void Dispose();
    // True for the uniform brushes (null, system colour, solid).
    virtual bool simple() const { return true; }

  protected:
    explicit Brush(HBRUSH handle) : hBrush_(handle) {}
    HBRUSH hBrush_;
};

// The shared hollow brush, made at toolkit start-up; its Dispose does nothing.
Brush* NullBrush();
// The same brush as a shared pointer that owns nothing, for SetBackground.
std::shared_ptr<Brush> SharedNullBrush();

class SystemColorBrush : public Brush {
  public:
    SystemColorBrush(HBRUSH handle, SystemColor sysColor) : Brush(handle), sysColor_(sysColor) {}
    // The system owns the handle.
    void Dispose() override { hBrush_ = nullptr; }
    gui::Color Color() const;
    gui::SystemColor SystemColor() const { return sysColor_; }

  private:
    gui::SystemColor sysColor_;
};

class SolidColorBrush : public Brush {
  public:
    SolidColorBrush(HBRUSH handle, gui::Color color) : Brush(handle), color_(color) {}
    gui::Color Color() const { return color_; }

  private:
    gui::Color color_;
};

class BitmapBrush : public Brush {
  public:
    BitmapBrush(HBRUSH handle, BitmapPtr bitmap) : Brush(handle), bitmap_(std::move(bitmap)) {}
    const BitmapPtr& Bitmap() const { return bitmap_; }
    bool simple() const override { return false; }

  private:
    BitmapPtr bitmap_;
};

// One vertex of a gradient: a position (pixels, or fractions of a window's client size for a
// relative brush) and its colour.
struct GradientVertex {
    double X = 0, Y = 0;
    gui::Color Color;
};

// Three indexes into the vertexes.
struct GradientTriangle {
    int Vertex1 = 0, Vertex2 = 0, Vertex3 = 0;
};

// A gradient of triangles. When every vertex lies within 0..1 on both axes the brush is relative
// to the size it is rendered at; otherwise it is absolute and rendered once at the size its
// vertexes span.
class GradientBrush : public Brush {
  public:
    bool simple() const override { return false; }
    // The handle is the main delegate's; it goes with the delegate.
    void Dispose() override {
        hBrush_ = nullptr;
        mainDelegate_.reset();
    }
    bool Absolute() const { return absolute_; }
    const std::vector<GradientVertex>& Vertexes() const { return vertexes_; }
    const std::vector<GradientTriangle>& Triangles() const { return triangles_; }
    // The pattern brush of an absolute gradient; null for a relative one.
    BitmapBrush* mainDelegate() const { return mainDelegate_.get(); }
    // Renders the gradient at a size in pixels ("GradientFill failed").
    data::Result<std::unique_ptr<BitmapBrush>> create(gui::Size size) const;

  private:
    friend data::Result<std::unique_ptr<GradientBrush>> NewGradientBrush(
        std::vector<GradientVertex> vertexes, std::vector<GradientTriangle> triangles);
    GradientBrush() : Brush(nullptr) {}
    std::vector<GradientVertex> vertexes_;
    std::vector<GradientTriangle> triangles_;
    std::unique_ptr<BitmapBrush> mainDelegate_;
    bool absolute_ = false;
};

// "at least 3 vertexes are required", "at least 1 triangle is required".
data::Result<std::unique_ptr<GradientBrush>> NewGradientBrush(
    std::vector<GradientVertex> vertexes, std::vector<GradientTriangle> triangles);

// "GetSysColorBrush failed".
data::Result<std::unique_ptr<SystemColorBrush>> NewSystemColorBrush(SystemColor sysColor);
// "CreateBrushIndirect failed".
data::Result<std::unique_ptr<SolidColorBrush>> NewSolidColorBrush(Color color);
// "no bitmap given", "CreatePatternBrush failed".
data::Result<std::unique_ptr<BitmapBrush>> NewBitmapBrush(BitmapPtr bitmap);

}  // namespace gui
