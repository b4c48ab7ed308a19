// A small program that the shell's tests start:
//   window TITLE LIFETIME  opens a top-level window titled TITLE and keeps it LIFETIME ms (or
//                          until it is closed)
//   anything else          records its arguments, one a line, in the file "<its own path>.args"
//                          (the update tests' stand-in for an installer)

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A window without a caption, so that the system puts no least size on it.
int Window(const wchar_t* title, int lifetime) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM w, LPARAM l) -> LRESULT {
        if (message == WM_DESTROY) ::PostQuitMessage(0);
        return ::DefWindowProcW(window, message, w, l);
    };
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"KestrelShellHelperWindow";
    ::RegisterClassW(&windowClass);
    HWND window =
        ::CreateWindowExW(0, windowClass.lpszClassName, title, WS_POPUP | WS_BORDER | WS_VISIBLE,
                          20, 20, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return 2;
    ::SetTimer(window, 1, static_cast<UINT>(lifetime),
               [](HWND w, UINT, UINT_PTR, DWORD) { ::DestroyWindow(w); });
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}

int RecordArguments(int count, wchar_t** arguments) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring target = std::wstring(self) + L".args";
    const std::wstring partial = target + L".part";
    FILE* out = _wfopen(partial.c_str(), L"wb");
    if (!out) return 2;
    for (int i = 1; i < count; ++i) {
        char line[1024] = {};
        ::WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, line, sizeof line - 1, nullptr,
                              nullptr);
        std::fprintf(out, "%s\n", line);
    }
    std::fclose(out);
    // The file appears whole, so a test never reads half of it.
    return ::MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 3;
}

}  // namespace

int wmain(int count, wchar_t** arguments) {
    if (count == 4 && std::wstring(arguments[1]) == L"window") {
        return Window(arguments[2], _wtoi(arguments[3]));
    }
    return RecordArguments(count, arguments);
}
