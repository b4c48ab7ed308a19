#pragma once
// A widget whose content the program paints itself: every WM_PAINT goes to a paint function with a
// canvas and the area to repaint, directly or through an off-screen bitmap.

#include <functional>

#include "gui/core/widget.h"
#include "gui/graphics/canvas.h"

namespace gui {

// Paints the update area (pixels of the widget's client area).
using PaintFunc = std::function<data::Status(Canvas& canvas, gui::Rectangle updateBounds)>;

enum PaintMode : int {
    PaintNormal = 0,    // Windows erases the background first
    PaintNoErase = 1,   // the paint function covers the area
    PaintBuffered = 2,  // painted into an off-screen bitmap, then copied
};

class CustomWidget : public WidgetBase {
  public:
    data::Status Create(WindowBase& parent, DWORD style, PaintFunc paint);

    gui::LayoutFlags LayoutFlags() const override { return static_cast<gui::LayoutFlags>(63); }
    gui::Size SizeHint() const override { return {100, 100}; }
    gui::Size MinSizeHint() const override { return {10, 10}; }
    gui::PaintMode PaintMode() const { return paintMode_; }
    void SetPaintMode(gui::PaintMode mode) { paintMode_ = mode; }
    bool InvalidatesOnResize() const { return invalidatesOnResize_; }
    void SetInvalidatesOnResize(bool b) { invalidatesOnResize_ = b; }
    bool ClearsBackground() const { return paintMode_ != PaintNormal; }
    void SetClearsBackground(bool value);

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    data::Status bufferedPaint(Canvas& canvas, gui::Rectangle updateBounds);

    PaintFunc paint_;
    bool invalidatesOnResize_ = false;
    gui::PaintMode paintMode_ = PaintNormal;
};

}  // namespace gui
