// Kestrel.exe started at 144 DPI on a screen of 1280×1024: every dialog its menus open lies
// inside the monitor's work area, none keeps the corner of its 96-DPI size and runs off the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/Utf.h"
#include "gui/core/dpichild_test.h"
#include "kestrel/app/KestrelInput_test.h"
#include "kestrel/app/StartedKestrel_test.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"

namespace kestrel {
namespace {

// The process's visible windows with a caption, the main window among them.
std::vector<HWND> CaptionedWindowsOf(DWORD process) {
    struct Walk {
        DWORD process;
        std::vector<HWND> found;
    } walk{process, {}};
    ::EnumWindows(
        [](HWND window, LPARAM data) {
            auto* w = reinterpret_cast<Walk*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == w->process && ::IsWindowVisible(window) &&
                (::GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
                w->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.found;
}

// The first captioned window of the process other than `main`; null after the wait.
HWND WaitForDialogBeside(const StartedKestrel& kestrel, HWND main, std::chrono::seconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
        for (HWND window : CaptionedWindowsOf(kestrel.id))
            if (window != main) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
}

// Waits until the program has handled what it had to do on showing the window (a dialog that
// grows once its content is in is placed again then) or on taking it to the front.
void SettleDialog(const StartedKestrel& kestrel, HWND window) {
    ::WaitForInputIdle(kestrel.process.get(), 30'000);
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 30'000, &ignored);
    ::WaitForInputIdle(kestrel.process.get(), 30'000);
}

std::string TitleOf(HWND window) {
    wchar_t title[256] = {};
    ::GetWindowTextW(window, title, 256);
    return data::Utf8(title);
}

// Checks every window other than `main` the process shows and closes it as the user does, until
// none is left; returns how many were checked.
int CheckAndCloseDialogs(const StartedKestrel& kestrel, HWND main, HWND window,
                         const std::string& entry) {
    int checked = 0;
    while (window && checked < 5) {
        SettleDialog(kestrel, window);
        RECT bounds{};
        ::GetWindowRect(window, &bounds);
        MONITORINFO monitor{.cbSize = sizeof(MONITORINFO)};
        EXPECT_TRUE(
            ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor));
        const RECT& work = monitor.rcWork;
        EXPECT_TRUE(bounds.left >= work.left && bounds.top >= work.top &&
                    bounds.right <= work.right && bounds.bottom <= work.bottom)
            << entry << " opened \"" << TitleOf(window) << "\" at (" << bounds.left << ","
            << bounds.top << ") " << bounds.right - bounds.left << "x" << bounds.bottom - bounds.top
            << ", the work area ends at " << work.right << "," << work.bottom;
        ++checked;
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::IsWindow(window) && ::IsWindowVisible(window) &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(::IsWindow(window) && ::IsWindowVisible(window))
            << "\"" << TitleOf(window) << "\" stayed open after its close";
        ::WaitForInputIdle(kestrel.process.get(), 30'000);
        // What closing it opened or left (a question after the dialog, its owner) is checked too.
        window = nullptr;
        for (HWND left : CaptionedWindowsOf(kestrel.id))
            if (left != main) window = left;
    }
    return checked;
}

// Regression: at 144 DPI dialogs kept the top-left corner of their 96-DPI size and ran off the
// screen of 1280×1024 (the manage dialogs, the calculator, the message boxes; About ▸ Weather
// without a place shows its warning here, its dialog is checked at 144 DPI by its own tests).
TEST(KestrelDialogs, EveryDialogOfTheMenusLiesInsideTheWorkAreaAt144Dpi) {
    testing::RegisteredRecordingVoice voice;
    PrivateSettingsFolder settings;
    gui::testing::ScopedLogPixels144 dpi;
    std::unique_ptr<StartedKestrel> kestrel = StartKestrel();
    ASSERT_TRUE(kestrel);
    HWND main = WaitForTitle(*kestrel, L"QVN Kestrel");
    dpi.Restore();
    ASSERT_TRUE(main) << "Kestrel.exe showed no main window";

    // Through the menus from the keyboard, as a user opens them (the menus live in the other
    // process): the menu, then its entries by their letters or, where they have none, by their
    // places from the top (a menu opened so has its first entry selected).
    struct Entry {
        const char* name;
        WORD menu;
        std::vector<WORD> keys;
    };
    const auto down = [](int steps) {
        std::vector<WORD> keys(static_cast<std::size_t>(steps), VK_DOWN);
        keys.push_back(VK_RETURN);
        return keys;
    };
    const Entry entries[] = {
        {"About > Weather", 'A', down(1)},
        {"About > Calculator", 'A', down(8)},
        {"About > Software version", 'A', down(12)},
        {"File > Manage > Photographs", 'F', {'M', 'P'}},
        {"File > Manage > Search", 'F', {'M', 'S'}},
        {"File > Manage > Rename", 'F', {'M', 'R'}},
        {"File > Manage > Backup", 'F', {'M', 'B'}},
        {"File > Manage > Duplicates", 'F', {'M', 'D'}},
        {"File > Manage > Disk Usage", 'F', {'M', 'U'}},
    };
    for (const Entry& entry : entries) {
        // Keys typed while the main window is still taking the activation back from the dialog
        // before are lost: it must be in front and have handled what came before.
        ::SetForegroundWindow(main);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::GetForegroundWindow() != main && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SettleDialog(*kestrel, main);
        // The Alt of the entry before, released as its dialog closed, leaves the menu bar
        // selected: Escape ends that first, or the keys below go to it.
        Type(main, 0, {VK_ESCAPE, VK_ESCAPE});
        EXPECT_TRUE(OpenMenu(*kestrel, main, entry.menu)) << entry.name;
        for (WORD key : entry.keys)
            Type(main, 0, {key});
        HWND dialog = WaitForDialogBeside(*kestrel, main, std::chrono::seconds(20));
        EXPECT_GE(CheckAndCloseDialogs(*kestrel, main, dialog, entry.name), 1)
            << entry.name << " showed no dialog";
    }
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kestrel->EndsWithin(120'000, 0));
    voice.Forget(kestrel->id);
}

}  // namespace
}  // namespace kestrel
