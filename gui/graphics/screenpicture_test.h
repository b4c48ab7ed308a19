#pragma once
// What the screen shows of a rectangle, the way a user sees it, read in one copy: a test that
// reads pixel after pixel of the screen pays a round trip to the display for each under Wine.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "data/Error.h"
#include "gui/graphics/bitmap.h"

namespace gui::testing {

// The screen's pixels within `place` (screen coordinates).
inline data::Result<RgbaImage> ScreenPicture(const RECT& place) {
    const int width = place.right - place.left, height = place.bottom - place.top;
    if (width <= 0 || height <= 0) return data::Fail("empty rectangle");
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const bool copied =
        bitmap && ::BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
    RgbaImage image;
    if (copied) {
        image.Width = width;
        image.Height = height;
        const auto* bgra = static_cast<const std::uint8_t*>(bits);
        image.Pix.resize(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < image.Pix.size(); i += 4) {
            image.Pix[i] = bgra[i + 2];
            image.Pix[i + 1] = bgra[i + 1];
            image.Pix[i + 2] = bgra[i];
            image.Pix[i + 3] = 255;
        }
    }
    ::SelectObject(memory, old);
    if (bitmap) ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    if (!copied) return data::Fail("BitBlt");
    return image;
}

// What the screen shows of the window.
inline data::Result<RgbaImage> ScreenPicture(HWND window) {
    RECT place{};
    if (!::GetWindowRect(window, &place)) return data::Fail("GetWindowRect");
    return ScreenPicture(place);
}

}  // namespace gui::testing
