#pragma once
// Shared pieces of the layout tests: a plain bordered block widget with settable size needs, and a
// form whose client area has a given size.

#include "gui/core/testing_test.h"
#include "gui/core/widgetlayout.h"

namespace gui::testing {

// A leaf widget with a border, its minimum size hint, size hint and layout flags set by the test.
class Block : public WidgetBase {
  public:
    data::Status Create(ContainerBase& parent, gui::Size minHint = {10, 10},
                        gui::LayoutFlags flags = GrowableHorz | GrowableVert, gui::Size hint = {}) {
        minHint_ = minHint;
        hint_ = hint == gui::Size{} ? minHint : hint;
        flags_ = flags;
        EnsureWindowClass(L"Gui_TestBlock_Class");
        return InitWidget(parent, L"Gui_TestBlock_Class", WS_VISIBLE | WS_BORDER, 0);
    }
    gui::Size MinSizeHint() const override { return minHint_; }
    gui::Size SizeHint() const override { return hint_; }
    gui::LayoutFlags LayoutFlags() const override { return flags_; }

    // Paints its text centred, so that a look at the screen tells the blocks apart.
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd, &ps);
            RECT r;
            ::GetClientRect(hwnd, &r);
            ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_WINDOW));
            HGDIOBJ old = ::SelectObject(dc, FontHandle());
            ::SetBkMode(dc, TRANSPARENT);
            wchar_t text[64];
            int n = ::GetWindowTextW(hwnd, text, 64);
            ::DrawTextW(dc, text, n, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            ::SelectObject(dc, old);
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
    }

  private:
    gui::Size minHint_, hint_;
    gui::LayoutFlags flags_ = 0;
};

inline Block* NewBlock(ContainerBase& parent, gui::Size minHint = {10, 10},
                       gui::LayoutFlags flags = GrowableHorz | GrowableVert, gui::Size hint = {}) {
    auto block = gui::New<Block>(parent, minHint, flags, hint);
    EXPECT_TRUE(block);
    return block ? *block : nullptr;
}

// Bounds relative to the parent window's client area.
inline gui::Rectangle Placed(const WindowBase& w) {
    return const_cast<WindowBase&>(w).AsWidget()->BoundsPixels();
}

}  // namespace gui::testing
