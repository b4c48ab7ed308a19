/*
 * Climbs from parent to parent until a window without WS_CHILD, and sends the message
 * synchronously to the first ancestor styled with a vertical scroll bar.
 */
#include "gui/core/wheel.h"

#include "win/user32.h"

namespace gui {

bool PassWheelToScrollingAncestor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    for (HWND up = ::GetParent(hwnd); up && (::GetWindowLongW(up, GWL_STYLE) & WS_CHILD);
         up = ::GetParent(up)) {
        if (!(::GetWindowLongW(up, GWL_STYLE) & WS_VSCROLL)) continue;
        win::SendMessage(up, WM_MOUSEWHEEL, wParam, lParam);
        return true;
    }
    return false;
}

}  // namespace gui
