#pragma once
// A user's hands on a started Kestrel.exe: its windows awaited by title, keys typed through the
// system's input, and the files a save leaves in a folder.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data/FileOps.h"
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

// Waits for the process's window titled so and for the process to wait for input; null after the
// time. Keys typed while the window is shown but its start still runs can be lost, so a test types
// only once the program is idle.
inline HWND WaitForTitle(const StartedKestrel& kestrel, std::wstring_view title) {
    HWND window = kestrel.WaitForWindow(title);
    EXPECT_TRUE(window) << "no window " << data::Utf8(title);
    if (window) ::WaitForInputIdle(kestrel.process.get(), 60'000);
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

// Keys typed into the foreground window as the keyboard types them: each with the modifier held,
// pressed and released in turn, 20 ms apart (the input queue keeps their order; what they open,
// a menu or a dialog, reads the keys that follow from it).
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
    for (WORD key : keys) {
        if (modifier) press(modifier, false);
        press(key, false);
        press(key, true);
        if (modifier) press(modifier, true);
    }
}

// Waits until the folder holds that many files; false after a minute.
// A save writes a temporary beside the file first, which already makes the count: the save is
// done once the count is reached and no temporary is left.
inline bool WaitForFileCount(const std::string& folder, std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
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
