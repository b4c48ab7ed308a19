/*
 * Finds the part of a monitor that windows may cover and fits a rectangle into it, both in the
 * same screen coordinates.
 */
#include "gui/core/workarea.h"

#include <algorithm>

namespace gui {

std::optional<RECT> WorkAreaOf(HWND hwnd) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &mi))
        return std::nullopt;
    return mi.rcWork;
}

gui::Rectangle KeepInsideWorkArea(gui::Rectangle r, const RECT& work) {
    // Size is cut before position, because clamp needs its upper bound, right minus width, to be
    // no less than left.
    r.Width = std::min(r.Width, static_cast<int>(work.right - work.left));
    r.Height = std::min(r.Height, static_cast<int>(work.bottom - work.top));
    r.X = std::clamp(r.X, static_cast<int>(work.left), static_cast<int>(work.right) - r.Width);
    r.Y = std::clamp(r.Y, static_cast<int>(work.top), static_cast<int>(work.bottom) - r.Height);
    return r;
}

}  // namespace gui
