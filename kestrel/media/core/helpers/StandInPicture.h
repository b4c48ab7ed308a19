#pragma once
// The stand-in's picture, on Windows: without a window to draw into ("wid") it opens a window of
// its own once something plays, titled from the "title" option as the engine does; given one, it
// draws a test pattern into a child of that window and sends the window a message from its own
// thread, as the engine's render thread does. Each picture has a thread with a message loop.

#ifdef _WIN32

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace standin {

// The "title" option with the engine's two media-title conditions filled in.
inline std::string ExpandTitle(std::string option, const std::string& mediaTitle) {
    auto replace = [&option](const std::string& what, const std::string& with) {
        if (const auto at = option.find(what); at != std::string::npos)
            option.replace(at, what.size(), with);
    };
    replace("${?media-title:${media-title}}", mediaTitle);
    replace("${!media-title:No file}", mediaTitle.empty() ? "No file" : "");
    return option;
}

inline std::wstring WideText(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(),
                                           static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return wide;
}

// Colour bars with the stand-in's name, filling the client area.
inline void PaintPattern(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    const COLORREF bars[] = {RGB(192, 192, 192), RGB(192, 192, 0), RGB(0, 192, 192), RGB(0, 192, 0),
                             RGB(192, 0, 192),   RGB(192, 0, 0),   RGB(0, 0, 192)};
    const int count = static_cast<int>(std::size(bars));
    for (int i = 0; i < count; ++i) {
        RECT bar{area.left + (area.right - area.left) * i / count, area.top,
                 area.left + (area.right - area.left) * (i + 1) / count, area.bottom};
        HBRUSH brush = CreateSolidBrush(bars[i]);
        FillRect(dc, &bar, brush);
        DeleteObject(brush);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, L"stand-in engine", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
}

inline LRESULT CALLBACK PictureProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT:
            PaintPattern(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, w, l);
    }
}

constexpr const wchar_t* kPictureClass = L"KestrelStandInPicture";

// The class of the pictures' windows, with this load's procedure (a class outlives an unloaded
// library, whose procedure is then gone); the library's module, null when there is no class.
inline HMODULE RegisterPictureClass() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&PictureProcedure), &module);
    WNDCLASSW form{};
    if (GetClassInfoW(module, kPictureClass, &form)) {
        if (form.lpfnWndProc == PictureProcedure) return module;
        UnregisterClassW(kPictureClass, module);
    }
    form = {};
    form.lpfnWndProc = PictureProcedure;
    form.hInstance = module;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.lpszClassName = kPictureClass;
    return RegisterClassW(&form) != 0 ? module : nullptr;
}

class Picture {
  public:
    // `parent` 0: a window of its own titled `title`.
    Picture(std::uint64_t parent, const std::string& title)
        : own_(parent == 0),
          thread_([this, parent, title = WideText(title)] { Run(parent, title); }) {}
    ~Picture() {
        HWND window = Window();
        if (window) PostMessageW(window, WM_CLOSE, 0, 0);
        thread_.join();
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Only a window of its own shows a title.
    void SetTitle(const std::string& title) {
        if (HWND window = own_ ? Window() : nullptr)
            SetWindowTextW(window, WideText(title).c_str());
    }

  private:
    // The window once made (at most 5 s wait); null when it could not be made.
    HWND Window() {
        std::unique_lock lock(mutex_);
        made_.wait_for(lock, std::chrono::seconds(5), [this] { return ready_; });
        return window_;
    }

    void Run(std::uint64_t parent, const std::wstring& title) {
        HMODULE kind = RegisterPictureClass();
        HWND owner = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(parent));
        HWND window = nullptr;
        if (kind && owner) {
            RECT area{};
            GetClientRect(owner, &area);
            // No parent notifications: the parent's thread may be waiting for the engine.
            window =
                CreateWindowExW(WS_EX_NOPARENTNOTIFY, kPictureClass, L"", WS_CHILD | WS_VISIBLE, 0,
                                0, area.right, area.bottom, owner, nullptr, kind, nullptr);
        } else if (kind) {
            window =
                CreateWindowExW(0, kPictureClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                80, 60, 640, 360, nullptr, nullptr, kind, nullptr);
        }
        {
            std::lock_guard lock(mutex_);
            window_ = window;
            ready_ = true;
        }
        made_.notify_all();
        if (!window) return;
        if (owner) {
            // The engine's render thread asks its window for something and waits for the answer.
            SendMessageTimeoutW(owner, WM_NULL, 0, 0, SMTO_NORMAL, 10000, nullptr);
        }
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    std::mutex mutex_;
    std::condition_variable made_;
    HWND window_ = nullptr;
    bool ready_ = false;
    const bool own_;
    std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace standin

#endif
