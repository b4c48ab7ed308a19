#pragma once
// A window as the screen shows it, saved for a look: the pictures a look run (KESTREL_LOOK_DIR
// set) leaves of the pages a test opened, whichever process owns the window.

#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/PixelImage.h"
#include "data/PngImage.h"

namespace kestrel {

// Where a look saves its pictures: KESTREL_LOOK_DIR, or none.
inline std::string LookFolder() {
    const char* folder = std::getenv("KESTREL_LOOK_DIR");
    return folder ? folder : "";
}

// The window as the screen shows it, in red, green, blue and alpha bytes.
inline data::PixelImage ScreenPicture(HWND window) {
    RECT placed{};
    ::GetWindowRect(window, &placed);
    data::PixelImage image{placed.right - placed.left, placed.bottom - placed.top, {}};
    if (image.width <= 0 || image.height <= 0) return {};
    // What is still to be painted is painted first.
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, image.width, image.height);
    HGDIOBJ before = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, image.width, image.height, screen, placed.left, placed.top, SRCCOPY);
    ::SelectObject(memory, before);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), image.width, -image.height, 1, 32, BI_RGB};
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    ::GetDIBits(memory, bitmap, 0, image.height, image.pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        std::swap(image.pixels[i], image.pixels[i + 2]);  // blue, green, red to red, green, blue
        image.pixels[i + 3] = 255;
    }
    return image;
}

// Saves the window's picture as "<name>.png" in the look's folder; nothing without a look.
inline void SavePicture(HWND window, const std::string& name) {
    const std::string folder = LookFolder();
    if (folder.empty()) return;
    if (auto png = data::EncodePng(ScreenPicture(window))) {
        std::string file = name;
        for (char& c : file)
            if (c == '/' || c == ' ') c = '_';
        (void)data::WriteNewFile(data::JoinPath(folder, file + ".png"), *png);
    }
}

}  // namespace kestrel
