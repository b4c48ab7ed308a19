#pragma once
// The mouse wheel over a control that would change its value under it (a closed combo box, a
// number): inside a scrolled page the page takes the wheel.

#include <windows.h>

namespace gui {

// Hands a wheel message on to the nearest ancestor that scrolls vertically (a scrolled page).
// False when no ancestor scrolls: the control takes the wheel itself.
bool PassWheelToScrollingAncestor(HWND hwnd, WPARAM wParam, LPARAM lParam);

}  // namespace gui
