#pragma once
// user32 procedures with logic of their own: the optional ones with their fallbacks, and the ones
// that assert the GUI thread before they touch a window.

#include <windows.h>

namespace win {

// The DPI of a window; without the system procedure, LOGPIXELSY of the window's device context.
UINT GetDpiForWindow(HWND hwnd);
// While not 0, GetDpiForWindow answers this DPI for every window: tests move windows between DPIs
// with it, which a virtual display cannot do. 0 asks the system again.
void SetDpiForWindowOverride(UINT dpi);
// A system metric at a DPI; without the system procedure, the unscaled GetSystemMetrics value.
int GetSystemMetricsForDpi(int index, UINT dpi);
// False when the system lacks the procedure.
bool AddClipboardFormatListener(HWND hwnd);
// Sets the calling thread's DPI awareness; returns the previous context, or null when the system
// lacks the procedure.
DPI_AWARENESS_CONTEXT SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT context);

// These assert the GUI thread (CheckMessageThread) before the call.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool ShowWindow(HWND hwnd, int cmd);
bool SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

}  // namespace win
