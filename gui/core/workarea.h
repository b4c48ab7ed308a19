#pragma once
// The work area of a monitor (the screen without the task bar) and windows kept inside it.

#include <windows.h>

#include <optional>

#include "gui/layout/geometry.h"

namespace gui {

// The work area of the monitor that holds most of the window (the primary one when none).
std::optional<RECT> WorkAreaOf(HWND hwnd);
// A window's rectangle kept inside a work area: never larger, and moved in where it stands out.
gui::Rectangle KeepInsideWorkArea(gui::Rectangle r, const RECT& work);

}  // namespace gui
