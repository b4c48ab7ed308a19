/*
 * Makes the bar's child window, tells the layout how it may stretch, and colours it only while a
 * drag is on. Orientation and thickness are asked of the splitter at each call, so no copy of them
 * is kept here. Until Create has stored the splitter, both layout queries answer with zero values.
 */
#include "gui/containers/splitterhandle.h"

#include "gui/containers/splitter.h"
#include "gui/core/widgetlayout.h"

namespace gui {

data::Status SplitterHandle::Create(Splitter* splitter) {
    if (!splitter) return data::Fail("no splitter given");
    splitter_ = splitter;
    EnsureWindowClass(L"Gui_SplitterHandle_Class");
    if (auto s = InitWindow(splitter, L"Gui_SplitterHandle_Class", WS_CHILD | WS_VISIBLE, 0); !s)
        return s;
    // Without WS_CLIPSIBLINGS the bar's drawing is not cut off where a sibling window overlaps it.
    LONG style = ::GetWindowLongW(Handle(), GWL_STYLE);
    ::SetWindowLongW(Handle(), GWL_STYLE, style & ~WS_CLIPSIBLINGS);
    return {};
}

gui::LayoutFlags SplitterHandle::LayoutFlags() const {
    if (!splitter_) return 0;
    return splitter_->Orientation() == Orientation::Vertical
               ? ShrinkableHorz | GrowableHorz | GreedyHorz
               : ShrinkableVert | GrowableVert | GreedyVert;
}

gui::Size SplitterHandle::SizeHint() const {
    if (!splitter_) return {};
    // Only the thickness is set: with a handle width of 5, Vertical gives 0 by 5 and Horizontal 5
    // by 0.
    return splitter_->Orientation() == Orientation::Vertical
               ? gui::Size{0, splitter_->HandleWidth()}
               : gui::Size{splitter_->HandleWidth(), 0};
}

void SplitterHandle::SetDragging(bool dragging) {
    if (dragging == dragging_) return;
    dragging_ = dragging;
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT SplitterHandle::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND:
            // The colour is laid down in the erase step, which SetDragging asks for by passing
            // TRUE to InvalidateRect.
            if (dragging_) {
                RECT r;
                ::GetClientRect(hwnd, &r);
                ::FillRect(reinterpret_cast<HDC>(wParam), &r, ::GetSysColorBrush(COLOR_BTNSHADOW));
            }
            return 1;
        case WM_PAINT:
            // BeginPaint and EndPaint mark the area as painted; without them Windows would keep
            // sending WM_PAINT.
            if (!dragging_) {
                // At rest the handle shows the splitter's background.
                PAINTSTRUCT ps;
                ::BeginPaint(hwnd, &ps);
                ::EndPaint(hwnd, &ps);
                return 0;
            }
            break;
        default:
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
