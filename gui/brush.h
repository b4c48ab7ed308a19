#pragma once
// Fill brushes: null, system colour, solid colour and bitmap pattern.

#include <windows.h>

#include <memory>

#include "data/Error.h"
#include "gui/bitmap.h"
#include "gui/color.h"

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

// "GetSysColorBrush failed".
data::Result<std::unique_ptr<SystemColorBrush>> NewSystemColorBrush(SystemColor sysColor);
// "CreateBrushIndirect failed".
data::Result<std::unique_ptr<SolidColorBrush>> NewSolidColorBrush(Color color);
// "bitmap cannot be nil", "CreatePatternBrush failed".
data::Result<std::unique_ptr<BitmapBrush>> NewBitmapBrush(BitmapPtr bitmap);

}  // namespace gui
