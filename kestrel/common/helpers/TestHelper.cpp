// A small program that the process tests start:
//   args A B ...           prints each argument on a line of its own
//   lines N                prints N numbered lines
//   longline               prints a line, one of 70 KiB, and one more
//   sleep MS               waits MS milliseconds
//   window DELAY LIFETIME  opens a top-level window after DELAY ms and keeps it LIFETIME ms
//   single                 runs the start-up check for another copy, answering No
//   exit CODE              ends with that exit code

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "kestrel/common/Process.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "win/win.h"

namespace {

void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

int Window(int delay, int lifetime) {
    ::Sleep(static_cast<DWORD>(delay));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KestrelHelperWindow";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"kestrel helper window",
                                    WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                    nullptr, windowClass.hInstance, nullptr);
    if (!window) return 2;
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(lifetime);
    while (static_cast<int>(end - ::GetTickCount()) > 0) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
        ::Sleep(10);
    }
    ::DestroyWindow(window);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 1;
    const std::string mode = win::Narrow(argv[1]);
    const auto number = [&](int index) {
        return index < argc ? std::wcstol(argv[index], nullptr, 10) : 0L;
    };
    if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            Print(win::Narrow(argv[i]));
    } else if (mode == "lines") {
        const long count = number(2);
        for (long i = 0; i < count; ++i)
            std::printf("line %ld of the helper's output\n", i);
    } else if (mode == "longline") {
        Print("before");
        Print(std::string(70 * 1024, 'x'));
        Print("after");
    } else if (mode == "sleep") {
        ::Sleep(static_cast<DWORD>(number(2)));
    } else if (mode == "window") {
        return Window(static_cast<int>(number(2)), static_cast<int>(number(3)));
    } else if (mode == "single") {
        kestrel::ScriptedAsker asker(std::vector<kestrel::ScriptedAsker::Answer>{false});
        const data::Status check = kestrel::CheckProcessActive(asker);
        Print(check ? "going on" : check.error().Text());
    } else if (mode == "exit") {
        return static_cast<int>(number(2));
    } else {
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
