#pragma once
// Kestrel.exe started from beside the tests as a user starts it, in a settings folder of its own:
// its windows found by title, its end awaited.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "data/Path.h"
#include "data/Utf.h"
#include "gui/core/inifilesettings.h"
#include "kestrel/common/core/FolderSetAside_test.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/ProgramValues.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"
#include "win/handles.h"

namespace kestrel {

// The prefix's settings folder of Kestrel.exe, emptied for the test; what was there is put back
// afterwards.
class PrivateSettingsFolder {
  public:
    PrivateSettingsFolder()
        : paths_(PrefixPaths()), folder_(data::Wide(paths_.SettingsDir), L".kept-by-tests") {
        std::filesystem::create_directories(folder_.Folder());
    }

    // Writes a settings file of the defaults with the speech switches given.
    void WriteSettings(const SpeechSettings& speech) {
        WriteSettings([&speech](KestrelSettings& record) { record.Speech = speech; });
    }
    // Writes a settings file of the defaults as `fill` changes them.
    void WriteSettings(const std::function<void(KestrelSettings&)>& fill) {
        std::unique_ptr<KestrelSettings> record = NewKestrelSettings();
        fill(*record);
        const std::string previousName = SettingsFileName();
        SetSettingsFileName(paths_.SettingsFile);
        EXPECT_TRUE(record->Save().has_value());
        SetSettingsFileName(previousName);
    }

    const std::string& Folder() const { return paths_.SettingsDir; }
    const std::string& File() const { return paths_.SettingsFile; }

  private:
    static ProgramPaths PrefixPaths() {
        auto appData = gui::AppDataPath();
        EXPECT_TRUE(appData.has_value());
        return MakeProgramPaths(appData ? *appData : std::string());
    }

    ProgramPaths paths_;
    FolderSetAside folder_;
};

struct FoundWindow {
    DWORD process = 0;
    std::wstring_view title;  // the beginning of the title
    HWND window = nullptr;
};

inline BOOL CALLBACK FindWindowOfProcess(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<FoundWindow*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t title[256] = {};
    ::GetWindowTextW(window, title, 256);
    if (process == found->process && ::IsWindowVisible(window) &&
        std::wstring_view(title).starts_with(found->title)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// A started Kestrel.exe, ended by force when a test leaves it running.
struct StartedKestrel {
    win::KernelHandle process, thread;
    DWORD id = 0;
    ~StartedKestrel() {
        if (process && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(process.get(), 1);
            // Bounded: a process that outlives its termination fails the test, it does not hold
            // the test program.
            if (::WaitForSingleObject(process.get(), 30'000) != WAIT_OBJECT_0)
                ADD_FAILURE() << "Kestrel.exe did not end when terminated";
        }
    }
    // The process's visible window whose title begins so, once shown; null when the process
    // ended first or after two minutes (generous: the program shares the machine with builds).
    HWND WaitForWindow(std::wstring_view title) const {
        FoundWindow found{id, title, nullptr};
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!found.window && std::chrono::steady_clock::now() < end &&
               ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
            ::EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&found));
            if (!found.window) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return found.window;
    }
    // Whether the process ended within the time, and with that exit code.
    bool EndsWithin(DWORD milliseconds, DWORD exitCode) const {
        if (::WaitForSingleObject(process.get(), milliseconds) != WAIT_OBJECT_0) return false;
        DWORD code = 0;
        ::GetExitCodeProcess(process.get(), &code);
        EXPECT_EQ(code, exitCode);
        return true;
    }
};

// Starts Kestrel.exe from beside the tests with the words given (each quoted).
inline std::unique_ptr<StartedKestrel> StartKestrel(const std::vector<std::string>& words = {}) {
    std::wstring command = L"\"" + data::Wide(testing::BesideThisProgram("Kestrel.exe")) + L"\"";
    for (const std::string& word : words)
        command += L" \"" + data::Wide(word) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                          nullptr, nullptr, &startup, &started)) {
        ADD_FAILURE() << "Kestrel.exe did not start: " << ::GetLastError();
        return nullptr;
    }
    // Before it speaks: what a former process of its id said is not its own.
    testing::RegisteredRecordingVoice::ForgetFormerProcess(started.dwProcessId);
    ::ResumeThread(started.hThread);
    auto kestrel = std::make_unique<StartedKestrel>();
    kestrel->process.reset(started.hProcess);
    kestrel->thread.reset(started.hThread);
    kestrel->id = started.dwProcessId;
    return kestrel;
}

// Starts Kestrel.exe from beside the tests with the words given, waits for its main window and
// closes it as the user does; returns the process id, 0 when a step failed.
inline DWORD RunKestrelAndClose(const std::vector<std::string>& words = {}) {
    std::unique_ptr<StartedKestrel> kestrel = StartKestrel(words);
    if (!kestrel) return 0;
    HWND window = kestrel->WaitForWindow(L"QVN Kestrel");
    if (!window) {
        ADD_FAILURE() << "Kestrel.exe showed no main window";
        return 0;
    }
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    if (!kestrel->EndsWithin(120'000, 0)) {
        ADD_FAILURE() << "Kestrel.exe did not end after its close";
        return 0;
    }
    return kestrel->id;
}

// The command of the main window's menu entry of that text, found through the window's menu bar
// and its submenus; 0 when there is none.
inline UINT MenuCommand(HMENU menu, std::wstring_view text) {
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        wchar_t buffer[256] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        item.dwTypeData = buffer;
        item.cch = 255;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item)) continue;
        if (item.hSubMenu) {
            if (UINT found = MenuCommand(item.hSubMenu, text)) return found;
        } else if (std::wstring_view(buffer).substr(0, std::wstring_view(buffer).find(L'\t')) ==
                   text) {
            return item.wID;
        }
    }
    return 0;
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

}  // namespace kestrel
