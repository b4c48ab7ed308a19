/*
 * Packs three 8-bit channels into one 32-bit value laid out like a COLORREF, so value can go to
 * GDI as it is. RGB does the packing and the accessors of Color shift and mask the channels out
 * again. The Win32 macro is removed only if it is already defined, so windows.h has to be included
 * before this header, as canvas.h does.
 */
#pragma once
// Colours in the Windows byte order 0x00BBGGRR, and the system colour indexes.

#include <cstdint>

// The toolkit's RGB builds a Color; the Win32 macro of that name would hide it.
#ifdef RGB
#undef RGB
#endif

namespace gui {

struct Color {
    std::uint32_t value = 0;
    constexpr std::uint8_t R() const { return value & 0xFF; }
    constexpr std::uint8_t G() const { return (value >> 8) & 0xFF; }
    constexpr std::uint8_t B() const { return (value >> 16) & 0xFF; }
    // The top byte, which RGB leaves at 0; it is no sign of transparency.
    constexpr std::uint8_t A() const { return (value >> 24) & 0xFF; }
    constexpr bool operator==(const Color&) const = default;
};

// Each channel is widened before its shift. RGB(200, 10, 30) gives 0xC8 | 0x0A00 | 0x1E0000 =
// 0x1E0AC8.
constexpr Color RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Color{static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
                 (static_cast<std::uint32_t>(b) << 16)};
}

// GetSysColor numbering.
enum SystemColor : int {
    SysColorScrollBar = 0,
    SysColorBackground = 1,
    // Some indexes carry two names, so a switch cannot list both.
    SysColorDesktop = 1,
    SysColorActiveCaption = 2,
    SysColorInactiveCaption = 3,
    SysColorMenu = 4,
    SysColorWindow = 5,
    SysColorWindowFrame = 6,
    SysColorMenuText = 7,
    SysColorWindowText = 8,
    SysColorCaptionText = 9,
    SysColorActiveBorder = 10,
    SysColorInactiveBorder = 11,
    SysColorAppWorkspace = 12,
    SysColorHighlight = 13,
    SysColorHighlightText = 14,
    SysColorBtnFace = 15,
    SysColor3DFace = 15,
    SysColorBtnShadow = 16,
    SysColor3DShadow = 16,
    SysColorGrayText = 17,
    SysColorBtnText = 18,
    SysColorInactiveCaptionText = 19,
    SysColorBtnHighlight = 20,
    SysColor3DHighlight = 20,
    SysColor3DDkShadow = 21,
    SysColor3DLight = 22,
    SysColorInfoText = 23,
    SysColorInfoBk = 24,
    SysColorHotLight = 26,
    SysColorGradientActiveCaption = 27,
    SysColorGradientInactiveCaption = 28,
};

}  // namespace gui
