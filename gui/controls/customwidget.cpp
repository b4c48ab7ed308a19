/*
 * Hands a widget's painting to the program's paint function. WndProc takes the device context from
 * wParam or from BeginPaint, wraps it in a canvas and calls paint_ directly or, in buffered mode,
 * through bufferedPaint, which draws into an off-screen bitmap and copies the result over in one
 * step. The paint mode also decides whether Windows may erase the background. Without a paint
 * function, or when painting fails, the base class handles the message.
 */
#include "gui/controls/customwidget.h"

#include "win/handles.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

data::Status CustomWidget::Create(WindowBase& parent, DWORD style, PaintFunc paint) {
    if (!IsToolkitWindowClass(L"Gui_CustomWidget_Class"))
        MustRegisterWindowClass(L"Gui_CustomWidget_Class");
    paint_ = std::move(paint);
    return InitWidget(parent, L"Gui_CustomWidget_Class", style | WS_VISIBLE, 0);
}

void CustomWidget::SetClearsBackground(bool value) {
    if (value != ClearsBackground()) paintMode_ = value ? PaintNormal : PaintNoErase;
}

data::Status CustomWidget::bufferedPaint(Canvas& canvas, gui::Rectangle u) {
    win::MemoryDC mem(::CreateCompatibleDC(canvas.HDC()));
    if (!mem) return data::Fail("CreateCompatibleDC failed");
    auto buffered = newCanvasFromHDC(mem.get());
    if (!buffered) return std::unexpected(buffered.error());
    int w = std::max(u.Width, 1), h = std::max(u.Height, 1);
    win::Bitmap bmp(::CreateCompatibleBitmap(canvas.HDC(), w, h));
    if (!bmp) return data::Fail(win::LastError("CreateCompatibleBitmap failed"));
    // Declared after mem and bmp, so it is destroyed before them and the bitmap is no longer
    // selected when it is deleted. The two origins set below let the paint function keep using
    // client coordinates: with u at (30, 40), a point drawn at (30, 40) lands on pixel (0, 0) of
    // the bitmap.
    const win::SelectedObject selected(mem.get(), bmp.get());
    if (!selected) return data::Fail("SelectObject failed");
    ::SetViewportOrgEx(mem.get(), -u.X, -u.Y, nullptr);
    ::SetBrushOrgEx(mem.get(), -u.X, -u.Y, nullptr);
    auto painted = paint_(**buffered, u);
    if (!::BitBlt(canvas.HDC(), u.X, u.Y, w, h, mem.get(), u.X, u.Y, SRCCOPY))
        return data::Fail(win::LastError("buffered BitBlt failed"));
    return painted;
}

LRESULT CustomWidget::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
        case WM_SIZING:
            if (invalidatesOnResize_) ::InvalidateRect(hwnd, nullptr, TRUE);
            break;
        case WM_ERASEBKGND:
            if (paintMode_ != PaintNormal) return 1;
            break;
        case WM_PRINTCLIENT:
            win::SendMessage(hwnd, WM_PAINT, wParam, lParam);
            break;
        case WM_PAINT: {
            if (!paint_) break;
            PAINTSTRUCT ps{};
            HDC hdc = reinterpret_cast<HDC>(wParam);
            bool began = false;
            if (!hdc) {
                hdc = ::BeginPaint(hwnd, &ps);
                began = hdc != nullptr;
            }
            if (!hdc) break;
            auto canvas = newCanvasFromHDC(hdc);
            if (!canvas) {
                LRESULT r = WidgetBase::WndProc(hwnd, msg, wParam, lParam);
                if (began) ::EndPaint(hwnd, &ps);
                return r;
            }
            gui::Rectangle u{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                             ps.rcPaint.bottom - ps.rcPaint.top};
            auto s = paintMode_ == PaintBuffered ? bufferedPaint(**canvas, u) : paint_(**canvas, u);
            LRESULT r = 0;
            if (!s) r = WidgetBase::WndProc(hwnd, msg, wParam, lParam);
            (*canvas)->Dispose();
            // Only a BeginPaint made here is paired with EndPaint; a device context from wParam
            // stays with its sender. The canvas is disposed first because it draws on the context
            // that EndPaint releases.
            if (began) ::EndPaint(hwnd, &ps);
            return r;
        }
        default:
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
