/*
 * Passes window calls on to user32 in two ways. Procedures that a system may lack are looked up by
 * name through OptionalProc, and their wrappers take a fallback when Get yields null. The wrappers
 * that change or message a window call CheckMessageThread first, then hand their arguments on
 * unchanged.
 */
#include "win/user32.h"

#include "win/assert.h"
#include "win/handles.h"
#include "win/kernel32.h"

namespace win {
namespace {
OptionalProc getDpiForWindow(L"user32.dll", "GetDpiForWindow");
OptionalProc getSystemMetricsForDpi(L"user32.dll", "GetSystemMetricsForDpi");
OptionalProc addClipboardFormatListener(L"user32.dll", "AddClipboardFormatListener");
OptionalProc setThreadDpiAwarenessContext(L"user32.dll", "SetThreadDpiAwarenessContext");
UINT dpiOverride = 0;  // GUI thread only
}  // namespace

void SetDpiForWindowOverride(UINT dpi) {
    dpiOverride = dpi;
}

UINT GetDpiForWindow(HWND hwnd) {
    // The override comes before the lookup, so it also holds where the system procedure is
    // missing.
    if (dpiOverride != 0) return dpiOverride;
    if (auto f = getDpiForWindow.Get<UINT(WINAPI*)(HWND)>()) return f(hwnd);
    WindowDC dc(hwnd);
    // A null device context gives 0, so a caller that divides by the DPI must allow for that.
    return dc ? static_cast<UINT>(::GetDeviceCaps(dc.get(), LOGPIXELSY)) : 0;
}

int GetSystemMetricsForDpi(int index, UINT dpi) {
    if (auto f = getSystemMetricsForDpi.Get<int(WINAPI*)(int, UINT)>()) return f(index, dpi);
    return ::GetSystemMetrics(index);
}

bool AddClipboardFormatListener(HWND hwnd) {
    // A missing procedure and a failed registration both come back as false.
    if (auto f = addClipboardFormatListener.Get<BOOL(WINAPI*)(HWND)>()) return f(hwnd) != FALSE;
    return false;
}

DPI_AWARENESS_CONTEXT SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT context) {
    using F = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    if (auto f = setThreadDpiAwarenessContext.Get<F>()) return f(context);
    return nullptr;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CheckMessageThread();
    return ::SendMessageW(hwnd, msg, wParam, lParam);
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    CheckMessageThread();
    return ::SetWindowPos(hwnd, insertAfter, x, y, cx, cy, flags) != FALSE;
}

bool ShowWindow(HWND hwnd, int cmd) {
    CheckMessageThread();
    // The system reports whether the window was visible before the call, so false does not mean
    // failure.
    return ::ShowWindow(hwnd, cmd) != FALSE;
}

bool SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    CheckMessageThread();
    return ::SetWindowPlacement(hwnd, placement) != FALSE;
}

}  // namespace win
