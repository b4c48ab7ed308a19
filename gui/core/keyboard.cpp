/*
 * Turns virtual-key codes and modifier sets into display texts and reads which modifier keys are
 * down. A shortcut's text joins the results of the two lookups, each of which gives the empty text
 * for a value outside its table.
 */
#include "gui/core/keyboard.h"

#include <windows.h>

#include <array>
#include <string_view>

namespace gui {
namespace {

struct Range {
    Key first;
    std::initializer_list<std::string_view> names;
};

// The table is built on the first call and kept for the life of the program, so the returned
// reference stays valid. Codes that no line below fills keep an empty string.
const std::array<std::string, 256>& KeyNames() {
    static const std::array<std::string, 256> names = [] {
        std::array<std::string, 256> table;
        // Names consecutive codes starting at `first`: put(0x08, {"Back", "Tab"}) fills 0x08 and
        // 0x09. A name inserted into a list shifts all those after it, so a gap in the codes needs
        // a new call.
        auto put = [&](Key first, std::initializer_list<std::string_view> list) {
            Key code = first;
            for (auto name : list)
                table[code++] = std::string(name);
        };
        put(0x01, {"LButton", "RButton", "Cancel", "MButton", "XButton1", "XButton2"});
        put(0x08, {"Back", "Tab"});
        put(0x0C, {"Clear", "Return"});
        put(0x10, {"Shift", "Control", "Alt / Menu", "Pause", "Capital", "Kana / Hangul"});
        put(0x17, {"Junja", "Final", "Hanja / Kanji"});
        // 21 names, from 0x1B to 0x2F.
        put(0x1B, {"Escape", "Convert", "Nonconvert", "Accept",   "ModeChange", "Space",  "Prior",
                   "Next",   "End",     "Home",       "Left",     "Up",         "Right",  "Down",
                   "Select", "Print",   "Execute",    "Snapshot", "Insert",     "Delete", "Help"});
        for (int d = 0; d <= 9; ++d)
            table[0x30 + d] = std::string(1, static_cast<char>('0' + d));
        // Letter keys have the codes of the capital letters, 0x41 to 0x5A.
        for (int c = 0; c < 26; ++c)
            table[0x41 + c] = std::string(1, static_cast<char>('A' + c));
        put(0x5B, {"LWin", "RWin", "Apps"});
        put(0x5F, {"Sleep"});
        for (int d = 0; d <= 9; ++d)
            table[0x60 + d] = "Numpad" + std::to_string(d);
        put(0x6A, {"Multiply", "Add", "Separator", "Subtract", "Decimal", "Divide"});
        // f starts at 1, so the base is one below F1: 0x6F + 1 = 0x70, and F24 lands on 0x87.
        for (int f = 1; f <= 24; ++f)
            table[0x6F + f] = "F" + std::to_string(f);
        put(0x90, {"Numlock", "Scroll"});
        put(0xA0, {"LShift",         "RShift",
                   "LControl",       "RControl",
                   "LMenu",          "RMenu",
                   "BrowserBack",    "BrowserForward",
                   "BrowserRefresh", "BrowserStop",
                   "BrowserSearch",  "BrowserFavorites",
                   "BrowserHome",    "VolumeMute",
                   "VolumeDown",     "VolumeUp",
                   "MediaNextTrack", "MediaPrevTrack",
                   "MediaStop",      "MediaPlayPause",
                   "LaunchMail",     "LaunchMediaSelect",
                   "LaunchApp1",     "LaunchApp2"});
        put(0xBA, {"OEM1", "OEMPlus", "OEMComma", "OEMMinus", "OEMPeriod", "OEM2", "OEM3"});
        put(0xDB, {"OEM4", "OEM5", "OEM6", "OEM7", "OEM8"});
        put(0xE2, {"OEM102"});
        put(0xE5, {"ProcessKey"});
        put(0xE7, {"Packet"});
        put(0xF6, {"Attn", "CRSel", "EXSel", "ErEOF", "Play", "Zoom", "NoName", "PA1", "OEMClear"});
        return table;
    }();
    return names;
}

}  // namespace

// Key has 16 bits, so a code such as 0x300 can lie beyond the 256 entries.
std::string KeyText(Key key) {
    return key < 256 ? KeyNames()[key] : std::string();
}

std::string ModifiersText(std::uint8_t modifiers) {
    // Indexed by the sum of the modifier bits, so the order must follow the enum's values:
    // ModControl 2 + ModAlt 4 = 6 gives "Alt+Ctrl".
    static constexpr std::array<std::string_view, 8> names = {
        "", "Shift", "Ctrl", "Ctrl+Shift", "Alt", "Alt+Shift", "Alt+Ctrl", "Alt+Ctrl+Shift"};
    return modifiers < names.size() ? std::string(names[modifiers]) : std::string();
}

// The plus sign depends on the modifiers alone: Alt with the unnamed key 0x07 gives "Alt+".
std::string ShortcutText(const Shortcut& shortcut) {
    std::string mods = ModifiersText(shortcut.Modifiers);
    if (mods.empty()) return KeyText(shortcut.Key);
    return mods + "+" + KeyText(shortcut.Key);
}

// The high bit of GetKeyState means the key is down; the low bit is its toggle state and is masked
// out. The state is that of the thread's last retrieved message, not of the hardware at this
// instant.
bool ShiftDown() {
    return ::GetKeyState(VK_SHIFT) & 0x8000;
}
bool ControlDown() {
    return ::GetKeyState(VK_CONTROL) & 0x8000;
}
bool AltDown() {
    return ::GetKeyState(VK_MENU) & 0x8000;
}

Modifiers ModifiersDown() {
    // Combined as an int, because OR on the enum's values yields an int; the sum stays within 0 to
    // 7.
    int m = 0;
    if (ShiftDown()) m |= ModShift;
    if (ControlDown()) m |= ModControl;
    if (AltDown()) m |= ModAlt;
    return static_cast<Modifiers>(m);
}

}  // namespace gui
