// Holds the Wine session's desktop for the test run. The first program of a session that asks for
// the desktop starts it (explorer.exe /desktop), which inherits that program's output and keeps it
// open until the desktop ends, a few seconds after its last user: ctest, reading the program's
// output to its end, counts that wait as the program's, and a program running beside it kept its
// slot for the whole run. Started first, with no terminal, this program starts the desktop itself
// and stays one of its users until the session is ended (wineserver -k), so no test program
// starts it. It says "ready" on its output once the desktop stands.
#include <windows.h>

#include <cstdio>

namespace {

// A window of no screen, so that the program is a user of the desktop and answers what is sent
// to it, without anything shown.
class MessageWindow {
  public:
    MessageWindow()
        : window_(::CreateWindowExW(0, L"STATIC", L"Desktop keeper", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, nullptr, nullptr)) {}
    ~MessageWindow() {
        if (window_) ::DestroyWindow(window_);
    }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    explicit operator bool() const { return window_ != nullptr; }

  private:
    HWND window_;
};

}  // namespace

int wmain() {
    if (!::GetDesktopWindow()) return 1;
    const MessageWindow window;
    if (!window) return 1;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&message);
    return 0;
}
