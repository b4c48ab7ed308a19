// Kestrel's entry point.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    MessageBoxW(nullptr, L"Kestrel's main window is not built yet.", L"Kestrel",
                MB_OK | MB_ICONINFORMATION);
    return 0;
}
