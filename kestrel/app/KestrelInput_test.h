#pragma once
// A user's hands on a started Kestrel.exe: its windows awaited by title, keys typed through the
// system's input, and the files a save leaves in a folder.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data/FileOps.h"
#include "data/Strings.h"
#include "data/Utf.h"
#include "kestrel/app/StartedKestrel_test.h"

namespace kestrel {

// The folder's file names, sorted.
inline std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const data::DirEntry& entry :
         data::ListDirectory(folder).value_or(std::vector<data::DirEntry>{})) {
        if (!entry.IsDir) names.push_back(entry.Name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Returns once the GUI thread of the window has handled what came before: its queued input and
// what the X server told it. Wine reads the X server's events when the thread goes to wait for
// messages, so two round trips are needed: after the first the thread goes back to its wait and
// reads them, the second comes back after that. A thread busy for longer than 10 s is not
// waited for any more: what comes next waits for what it needs.
inline void ProgramIdle(HWND window) {
    for (int trip = 0; trip < 2; ++trip) {
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10'000, &answer);
    }
}

// Waits for the process's window titled so and for the process to wait for input; null after the
// time. Keys typed while the window is shown but its start still runs can be lost, so a test types
// only once the program is idle.
inline HWND WaitForTitle(const StartedKestrel& kestrel, std::wstring_view title) {
    HWND window = kestrel.WaitForWindow(title);
    EXPECT_TRUE(window) << "no window " << data::Utf8(title);
    if (window) {
        ::WaitForInputIdle(kestrel.process.get(), 60'000);
        ProgramIdle(window);
    }
    return window;
}

// Waits until the process no longer shows a window titled so.
inline bool WaitForNoWindow(const StartedKestrel& kestrel, std::wstring_view title) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        FoundWindow found{kestrel.id, title, nullptr};
        ::EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&found));
        if (!found.window) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// One move or press of the mouse at the point of the screen. Every event carries the point: a
// press at "where the pointer is" would land where a late motion from the X server put it.
inline void SendPointer(POINT point, DWORD flags) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((point.x * 65535 + width / 2) / std::max(1, width - 1));
    input.mi.dy = static_cast<LONG>((point.y * 65535 + height / 2) / std::max(1, height - 1));
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    ::SendInput(1, &input, sizeof input);
}

// Moves the pointer to the point; once more when a late motion from the X server moved it away.
inline void MovePointer(POINT point) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        SendPointer(point, 0);
        POINT at{};
        if (::GetCursorPos(&at) && at.x == point.x && at.y == point.y) return;
    }
}

// Moves the pointer to a corner of the screen no window covers. Wine lines a program's key state
// up with the X server's keyboard, which knows nothing of keys pressed through SendInput, each
// time the pointer enters one of its windows, also when a window (a menu, a dialog) opens under
// the resting pointer or one above it closes: a modifier held then is let go.
inline void ParkPointer() {
    const int right = ::GetSystemMetrics(SM_CXSCREEN) - 1,
              bottom = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    for (const POINT corner : {POINT{right, bottom}, POINT{0, bottom}, POINT{right, 0}}) {
        HWND below = ::WindowFromPoint(corner);
        if (!below || below == ::GetDesktopWindow()) {
            MovePointer(corner);
            return;
        }
    }
}

// Whether the modifier is down for the system.
inline bool ModifierHeld(WORD modifier) {
    return (::GetAsyncKeyState(modifier) & 0x8000) != 0;
}

// Keys typed into the foreground window as the keyboard types them: each with the modifier held,
// pressed and released in turn, 20 ms apart (the input queue keeps their order; what they open,
// a menu or a dialog, reads the keys that follow from it). A modifier is held with the pointer
// parked where no window opens (see ParkPointer) and only once the program has handled what came
// before, and it is checked before the key goes down and before it comes up (the mail list acts
// on the key's release): a Shift or Ctrl let go is pressed again; Alt never is (a second Alt ends
// the menu the first one began), it must hold.
inline void Type(HWND window, WORD modifier, std::initializer_list<WORD> keys) {
    ::SetForegroundWindow(window);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::GetForegroundWindow() != window && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(::GetForegroundWindow(), window) << "the window to type into is not in front";
    const auto press = [](WORD key, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &input, sizeof input);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    if (modifier) ParkPointer();
    // Whether the modifier still holds once the program has handled what came before; a Shift or
    // Ctrl let go is pressed again.
    const auto taken = [] {
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(::GetForegroundWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 10'000, &answer);
    };
    const auto holds = [&] {
        taken();
        for (int attempt = 0; attempt < 5 && modifier != VK_MENU && !ModifierHeld(modifier);
             ++attempt) {
            press(modifier, false);
            taken();
        }
        return ModifierHeld(modifier);
    };
    for (WORD key : keys) {
        if (modifier) {
            ProgramIdle(window);
            press(modifier, false);
            EXPECT_TRUE(holds()) << "the modifier " << modifier << " was let go";
        }
        press(key, false);
        // What Alt and the key open reads no Alt any more.
        if (modifier && modifier != VK_MENU) {
            EXPECT_TRUE(holds()) << "the modifier " << modifier << " was let go";
        }
        press(key, true);
        if (modifier) press(modifier, true);
    }
}

// Whether a menu of the process shows: a popup menu's window.
inline bool MenuShows(DWORD process) {
    struct Found {
        DWORD process;
        bool shows = false;
    } found{process};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<Found*>(data);
            wchar_t name[16] = {};
            DWORD owner = 0;
            ::GetClassNameW(window, name, 16);
            ::GetWindowThreadProcessId(window, &owner);
            found->shows = owner == found->process && ::IsWindowVisible(window) &&
                           std::wstring_view(name) == L"#32768";
            return !found->shows;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.shows;
}

// Opens the menu of the window's menu bar by Alt and its letter and returns once it shows, so
// that the keys after it go to the menu. When none came, the menu bar is left by Escape and the
// keys are typed again (a held Alt is never pressed a second time). False when no menu came.
inline bool OpenMenu(const StartedKestrel& kestrel, HWND window, WORD letter) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        Type(window, VK_MENU, {letter});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (MenuShows(kestrel.id)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
        wchar_t focus[64] = {};
        ::GetClassNameW(info.hwndFocus, focus, 64);
        std::fprintf(stderr, "no menu after Alt+%c (focus on %ls, flags %lx): typed again\n",
                     static_cast<char>(letter), focus, info.flags);
        Type(window, 0, {VK_ESCAPE, VK_ESCAPE});
    }
    ADD_FAILURE() << "no menu opened by Alt+" << static_cast<char>(letter);
    return false;
}

// Text typed into the foreground window as the keyboard's character input gives it (each
// UTF-16 unit as one key, so that "@", ":" or "\\" need no keyboard layout).
inline void TypeText(HWND window, std::string_view utf8) {
    Type(window, 0, {});
    for (wchar_t unit : data::Wide(utf8)) {
        for (const DWORD flags :
             {DWORD{KEYEVENTF_UNICODE}, DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = unit;
            input.ki.dwFlags = flags;
            ::SendInput(1, &input, sizeof input);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A click of the mouse's button at the point of the screen, as the user clicks: the pointer
// moved there first.
inline void ClickAt(POINT point, bool right = false) {
    MovePointer(point);
    SendPointer(point, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SendPointer(point, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A click in the middle of the window (a field, a button), its top-level window brought to the
// front first.
inline void Click(HWND window, bool right = false) {
    HWND top = ::GetAncestor(window, GA_ROOT);
    if (top && ::GetForegroundWindow() != top) Type(top, 0, {});
    RECT rect{};
    ::GetWindowRect(window, &rect);
    ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, right);
}

// Clicks into the field (an edit, a combo box's edit, a list) until it has the keyboard's focus,
// since a click that comes while the window still handles the last one can go astray; false
// when the field never took the focus.
inline bool ClickInto(HWND field) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        Click(field);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
            if (::GetGUIThreadInfo(::GetWindowThreadProcessId(field, nullptr), &info) &&
                (info.hwndFocus == field || ::IsChild(field, info.hwndFocus)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ADD_FAILURE() << "the field never took the focus";
    return false;
}

// Clicks the button until its press was taken: the button took the focus (a press does), its
// window closed or another window came to the front (what the press opened). A click that comes
// while the window still handles earlier input can go astray; one that was taken is never
// repeated, so a press acts once. False when no click was taken.
inline bool PressButton(HWND button) {
    HWND top = ::GetAncestor(button, GA_ROOT);
    for (int attempt = 0; button && attempt < 3; ++attempt) {
        Click(button);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
            if (!::IsWindow(button) || ::GetForegroundWindow() != top ||
                (::GetGUIThreadInfo(::GetWindowThreadProcessId(button, nullptr), &info) &&
                 info.hwndFocus == button))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ADD_FAILURE() << "the button never took a press";
    return false;
}

// The visible child windows of that class below the window, in the order of the window list
// (a dialog's fields in the order they were made).
inline std::vector<HWND> ChildWindows(HWND parent, std::wstring_view className) {
    struct Found {
        std::wstring_view className;
        std::vector<HWND> windows;
    } found{className, {}};
    ::EnumChildWindows(
        parent,
        [](HWND window, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<Found*>(data);
            wchar_t name[64] = {};
            ::GetClassNameW(window, name, 64);
            if (::IsWindowVisible(window) && found->className == name)
                found->windows.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

// The text of another process's window (a field, a button), as WM_GETTEXT gives it.
inline std::string WindowText(HWND window) {
    const auto length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return data::Utf8(text);
}

// The visible button below the window whose text reads so (blanks around it and the mnemonic's
// "&" ignored); null when there is none.
inline HWND ButtonOf(HWND parent, std::string_view text) {
    for (HWND button : ChildWindows(parent, L"Button")) {
        std::string shown = WindowText(button);
        std::erase(shown, '&');
        if (data::TrimSpace(shown) == data::TrimSpace(text)) return button;
    }
    return nullptr;
}

// Waits until the folder holds that many files; false after the wait.
// A save writes a temporary beside the file first, which already makes the count: the save is
// done once the count is reached and no temporary is left.
inline bool WaitForFileCount(const std::string& folder, std::size_t count,
                             std::chrono::seconds wait = std::chrono::minutes(1)) {
    const auto end = std::chrono::steady_clock::now() + wait;
    const auto saving = [](const std::vector<std::string>& names) {
        return std::ranges::any_of(names, [](const std::string& name) {
            return name.starts_with('~') && name.ends_with(".tmp");
        });
    };
    for (std::vector<std::string> names = Names(folder); names.size() != count || saving(names);
         names = Names(folder)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace kestrel
