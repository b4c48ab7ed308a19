// Drives Kestrel's windows from outside, for screenshots and the start-up benchmark:
//   WindowTool close <title>                 closes the window and waits until it has gone
//   WindowTool keys <title> <key>...         sends keys ("ctrl+N", "F6", "enter") to it
//   WindowTool bench <runs> <program> <bare> [<program>...]
//                                            starts the bare window program and each program in
//                                            turn; a program's times run to its window shown
//                                            and to its window answering (its loop running, so
//                                            its started handler has run)
// A window is found by the beginning of its title.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Search {
    std::wstring title;
    DWORD process = 0;  // 0: any
    HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (!::IsWindowVisible(window)) {
        return TRUE;
    }
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (search->process != 0 && process != search->process) {
        return TRUE;
    }
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    if (std::wstring(text).rfind(search->title, 0) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindShown(const std::wstring& title, DWORD process = 0) {
    Search search{title, process, nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindow(const std::wstring& title, DWORD process, int seconds) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (HWND window = FindShown(title, process)) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

int Close(const std::wstring& title) {
    HWND window = WaitForWindow(title, 0, 30);
    if (!window) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    HANDLE handle = ::OpenProcess(SYNCHRONIZE, FALSE, process);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    if (handle) {
        ::WaitForSingleObject(handle, 60000);
        ::CloseHandle(handle);
    }
    return 0;
}

void Press(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof input);
}

WORD KeyCode(const std::wstring& name) {
    if (name == L"enter") {
        return VK_RETURN;
    }
    if (name.size() == 1) {
        return static_cast<WORD>(std::towupper(name[0]));
    }
    if (name[0] == L'F') {
        return static_cast<WORD>(VK_F1 + std::wcstol(name.c_str() + 1, nullptr, 10) - 1);
    }
    return 0;
}

int Keys(const std::wstring& title, int count, wchar_t** keys) {
    HWND window = WaitForWindow(title, 0, 30);
    if (!window) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    ::SetForegroundWindow(window);
    for (int i = 0; i < count; ++i) {
        std::wstring key = keys[i];
        std::vector<WORD> modifiers;
        for (auto [prefix, code] : {std::pair{L"ctrl+", VK_CONTROL}, {L"alt+", VK_MENU}}) {
            if (key.rfind(prefix, 0) == 0) {
                modifiers.push_back(static_cast<WORD>(code));
                key = key.substr(std::wcslen(prefix));
            }
        }
        for (WORD modifier : modifiers) {
            Press(modifier, false);
        }
        Press(KeyCode(key), false);
        Press(KeyCode(key), true);
        for (WORD modifier : modifiers) {
            Press(modifier, true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return 0;
}

PROCESS_INFORMATION Start(const std::wstring& program) {
    std::wstring line = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &started)) {
        std::fprintf(stderr, "cannot start\n");
    }
    return started;
}

double Milliseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One program's times over the runs: to its window shown and to its window answering.
struct Measured {
    std::wstring program;
    std::vector<double> shown, answering;
};

// Starts the program and waits for its main window; both times are pushed (the answering one the
// same as the shown one when no window came).
void MeasureStart(Measured& measured) {
    auto start = Clock::now();
    PROCESS_INFORMATION started = Start(measured.program);
    HWND window = WaitForWindow(L"QVN Kestrel", started.dwProcessId, 60);
    measured.shown.push_back(Milliseconds(start));
    if (window) {
        // A sent message is answered once the program's thread takes messages again.
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
        measured.answering.push_back(Milliseconds(start));
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    } else {
        measured.answering.push_back(measured.shown.back());
    }
    ::WaitForSingleObject(started.hProcess, 60000);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
}

// The programs and the bare window take turns in every run, so that a change in the machine's
// load falls on all of them alike.
int Bench(int runs, const std::vector<std::wstring>& programs, const std::wstring& bare) {
    std::vector<Measured> measured;
    for (const std::wstring& program : programs) {
        measured.push_back({program, {}, {}});
    }
    std::vector<double> bareTimes;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        PROCESS_INFORMATION yardstick = Start(bare);
        ::WaitForSingleObject(yardstick.hProcess, 60000);
        bareTimes.push_back(Milliseconds(start));
        ::CloseHandle(yardstick.hThread);
        ::CloseHandle(yardstick.hProcess);
        std::printf("run %d:", run + 1);
        for (Measured& one : measured) {
            MeasureStart(one);
            std::printf(" program %.0f ms (answering %.0f ms),", one.shown.back(),
                        one.answering.back());
        }
        std::printf(" bare %.0f ms\n", bareTimes.back());
        std::fflush(stdout);
    }
    const double bareMedian = Median(bareTimes);
    for (const Measured& one : measured) {
        const double shown = Median(one.shown), answering = Median(one.answering);
        std::printf("median: program %.0f ms (answering %.0f ms), bare %.0f ms, ratio %.2f (%.2f)",
                    shown, answering, bareMedian, shown / bareMedian, answering / bareMedian);
        std::printf(measured.size() > 1 ? ": %ls\n" : "\n", one.program.c_str());
    }
    return 0;
}

}  // namespace

int wmain(int count, wchar_t** words) {
    if (count >= 3 && std::wstring(words[1]) == L"close") {
        return Close(words[2]);
    }
    if (count >= 4 && std::wstring(words[1]) == L"keys") {
        return Keys(words[2], count - 3, words + 3);
    }
    if (count >= 5 && std::wstring(words[1]) == L"bench") {
        std::vector<std::wstring> programs{words[3]};
        programs.insert(programs.end(), words + 5, words + count);
        return Bench(std::max(1, static_cast<int>(std::wcstol(words[2], nullptr, 10))), programs,
                     words[4]);
    }
    std::fprintf(stderr, "usage: WindowTool close|keys|bench ...\n");
    return 2;
}
