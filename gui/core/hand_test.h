#pragma once
// The user's hand for tests that click through the system's input, from a thread of the test
// while the GUI thread runs what the clicks open: the pointer moved and a button pressed and
// released a moment apart, as a hand does.

#include <windows.h>

#include <chrono>
#include <functional>
#include <thread>

namespace gui::testing {

// Moves the pointer to the screen point, then presses and releases the button there.
inline void ClickOnScreen(POINT at, bool right = false) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = ::MulDiv(at.x, 65535, width - 1);
    input.mi.dy = ::MulDiv(at.y, 65535, height - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof input);
    for (DWORD flag : {right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN,
                       right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        input.mi = {};
        input.mi.dwFlags = flag;
        ::SendInput(1, &input, sizeof input);
    }
}

inline POINT CentreOnScreen(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Waits (polling, off the GUI thread) until `done` holds; false after `ms`.
inline bool WaitFor(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline bool Shown(HWND window) {
    return ::IsWindow(window) && ::IsWindowVisible(window);
}

// Clicks the window's centre once it shows laid out, as the user clicks what they see: a dialog
// shows a moment before its layout has placed its fields (longer on a loaded machine), so the
// click waits until the point under it is the window itself.
inline void ClickWhenShown(HWND window) {
    (void)WaitFor(
        [window] {
            RECT r{};
            if (!Shown(window) || !::GetWindowRect(window, &r) || r.right <= r.left ||
                r.bottom <= r.top)
                return false;
            const HWND hit = ::WindowFromPoint(CentreOnScreen(window));
            return hit == window || ::IsChild(window, hit);
        },
        5000);
    ClickOnScreen(CentreOnScreen(window));
}

// Clicks the button until the window `gone` is gone: the clicks it took (0: still there after
// two).
inline int ClicksUntilGone(HWND gone, HWND button) {
    for (int clicks = 1; clicks <= 2; ++clicks) {
        ClickWhenShown(button);
        if (WaitFor([gone] { return !Shown(gone); }, 3000)) return clicks;
    }
    return 0;
}

// Once a popup menu shows, clicks its entry at the index: false when no menu showed.
inline bool ClickMenuEntry(HMENU menu, UINT index) {
    if (!WaitFor([] { return Shown(::FindWindowW(L"#32768", nullptr)); }, 5000)) return false;
    RECT item{};
    ::GetMenuItemRect(nullptr, menu, index, &item);
    ClickOnScreen({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    return true;
}

// The window of the GUI thread that has the keyboard focus.
inline HWND FocusOf(DWORD guiThread) {
    GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
    return ::GetGUIThreadInfo(guiThread, &info) ? info.hwndFocus : nullptr;
}

}  // namespace gui::testing
