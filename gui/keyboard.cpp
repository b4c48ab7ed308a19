/*
 * Turns Windows virtual-key codes and modifier bits into readable shortcut text, and reports which
 * modifier keys are held. Key names come from one constant table, modifier names from a small
 * array indexed by the bits, and ShortcutString joins the two. The held-key queries share one
 * helper over GetKeyState, and ModifiersDown packs their answers into a value that ModifiersString
 * can name. Nothing changes between calls apart from the keyboard state itself, so no order of
 * calls is needed.
 */
#include "gui/keyboard.h"

#include <windows.h>

#include <map>

namespace gui {
namespace {

// Hands out a reference to one table that is built on the first call and lives until the program
// ends. The values point to string literals, so no entry owns memory.
const std::map<Key, const char*>& keyTable() {
    static const std::map<Key, const char*> table{
        {0x01, "LButton"},
        {0x02, "RButton"},
        {0x03, "Cancel"},
        {0x04, "MButton"},
        {0x05, "XButton1"},
        {0x06, "XButton2"},
        {0x08, "Back"},
        {0x09, "Tab"},
        {0x0C, "Clear"},
        {0x0D, "Return"},
        {0x10, "Shift"},
        {0x11, "Control"},
        {0x12, "Alt / Menu"},
        {0x13, "Pause"},
        {0x14, "Capital"},
        {0x15, "Kana / Hangul"},
        {0x17, "Junja"},
        {0x18, "Final"},
        {0x19, "Hanja / Kanji"},
        {0x1B, "Escape"},
        {0x1C, "Convert"},
        {0x1D, "Nonconvert"},
        {0x1E, "Accept"},
        {0x1F, "ModeChange"},
        {0x20, "Space"},
        {0x21, "Prior"},
        {0x22, "Next"},
        {0x23, "End"},
        {0x24, "Home"},
        {0x25, "Left"},
        {0x26, "Up"},
        {0x27, "Right"},
        {0x28, "Down"},
        {0x29, "Select"},
        {0x2A, "Print"},
        {0x2B, "Execute"},
        {0x2C, "Snapshot"},
        {0x2D, "Insert"},
        {0x2E, "Delete"},
        {0x2F, "Help"},
        {0x30, "0"},
        {0x31, "1"},
        {0x32, "2"},
        {0x33, "3"},
        {0x34, "4"},
        {0x35, "5"},
        {0x36, "6"},
        {0x37, "7"},
        {0x38, "8"},
        {0x39, "9"},
        {0x41, "A"},
        {0x42, "B"},
        {0x43, "C"},
        {0x44, "D"},
        {0x45, "E"},
        {0x46, "F"},
        {0x47, "G"},
        {0x48, "H"},
        {0x49, "I"},
        {0x4A, "J"},
        {0x4B, "K"},
        {0x4C, "L"},
        {0x4D, "M"},
        {0x4E, "N"},
        {0x4F, "O"},
        {0x50, "P"},
        {0x51, "Q"},
        {0x52, "R"},
        {0x53, "S"},
        {0x54, "T"},
        {0x55, "U"},
        {0x56, "V"},
        {0x57, "W"},
        {0x58, "X"},
        {0x59, "Y"},
        {0x5A, "Z"},
        {0x5B, "LWin"},
        {0x5C, "RWin"},
        {0x5D, "Apps"},
        {0x5F, "Sleep"},
        {0x60, "Numpad0"},
        {0x61, "Numpad1"},
        {0x62, "Numpad2"},
        {0x63, "Numpad3"},
        {0x64, "Numpad4"},
        {0x65, "Numpad5"},
        {0x66, "Numpad6"},
        {0x67, "Numpad7"},
        {0x68, "Numpad8"},
        {0x69, "Numpad9"},
        {0x6A, "Multiply"},
        {0x6B, "Add"},
        {0x6C, "Separator"},
        {0x6D, "Subtract"},
        {0x6E, "Decimal"},
        {0x6F, "Divide"},
        {0x70, "F1"},
        {0x71, "F2"},
        {0x72, "F3"},
        {0x73, "F4"},
        {0x74, "F5"},
        {0x75, "F6"},
        {0x76, "F7"},
        {0x77, "F8"},
        {0x78, "F9"},
        {0x79, "F10"},
        {0x7A, "F11"},
        {0x7B, "F12"},
        {0x7C, "F13"},
        {0x7D, "F14"},
        {0x7E, "F15"},
        {0x7F, "F16"},
        {0x80, "F17"},
        {0x81, "F18"},
        {0x82, "F19"},
        {0x83, "F20"},
        {0x84, "F21"},
        {0x85, "F22"},
        {0x86, "F23"},
        {0x87, "F24"},
        {0x90, "Numlock"},
        {0x91, "Scroll"},
        {0xA0, "LShift"},
        {0xA1, "RShift"},
        {0xA2, "LControl"},
        {0xA3, "RControl"},
        {0xA4, "LMenu"},
        {0xA5, "RMenu"},
        {0xA6, "BrowserBack"},
        {0xA7, "BrowserForward"},
        {0xA8, "BrowserRefresh"},
        {0xA9, "BrowserStop"},
        {0xAA, "BrowserSearch"},
        {0xAB, "BrowserFavorites"},
        {0xAC, "BrowserHome"},
        {0xAD, "VolumeMute"},
        {0xAE, "VolumeDown"},
        {0xAF, "VolumeUp"},
        {0xB0, "MediaNextTrack"},
        {0xB1, "MediaPrevTrack"},
        {0xB2, "MediaStop"},
        {0xB3, "MediaPlayPause"},
        {0xB4, "LaunchMail"},
        {0xB5, "LaunchMediaSelect"},
        {0xB6, "LaunchApp1"},
        {0xB7, "LaunchApp2"},
        {0xBA, "OEM1"},
        {0xBB, "OEMPlus"},
        {0xBC, "OEMComma"},
        {0xBD, "OEMMinus"},
        {0xBE, "OEMPeriod"},
        {0xBF, "OEM2"},
        {0xC0, "OEM3"},
        {0xDB, "OEM4"},
        {0xDC, "OEM5"},
        {0xDD, "OEM6"},
        {0xDE, "OEM7"},
        {0xDF, "OEM8"},
        {0xE2, "OEM102"},
        {0xE5, "ProcessKey"},
        {0xE7, "Packet"},
        {0xF6, "Attn"},
        {0xF7, "CRSel"},
        {0xF8, "EXSel"},
        {0xF9, "ErEOF"},
        {0xFA, "Play"},
        {0xFB, "Zoom"},
        {0xFC, "NoName"},
        {0xFD, "PA1"},
        {0xFE, "OEMClear"},
    };
    return table;
}

// GetKeyState reports "held" in the high bit of a 16-bit result and the toggle state (as for Caps
// Lock) in the low bit. The mask keeps only the high bit, so a lock that is on but not pressed
// does not count as down. The answer follows the keyboard messages the calling thread has taken
// from its queue, not the hardware at this instant.
bool down(int vk) {
    return (static_cast<unsigned short>(::GetKeyState(vk)) & 0x8000) != 0;
}

}  // namespace

// A code without an entry gives an empty string: 0x41 gives "A", while 0x07 is not in the table
// and gives "".
std::string KeyString(Key key) {
    auto& table = keyTable();
    auto it = table.find(key);
    return it == table.end() ? std::string() : std::string(it->second);
}

// The bits are the index, so the order of the names is fixed: 1 is Shift, 2 is Ctrl, 4 is Alt, and
// sums are combinations. For example, 5 = 4 + 1 selects "Alt+Shift". A reordered name would
// mislabel every shortcut that uses it.
std::string ModifiersString(Modifiers modifiers) {
    static const char* const names[] = {"",    "Shift",     "Ctrl",     "Ctrl+Shift",
                                        "Alt", "Alt+Shift", "Alt+Ctrl", "Alt+Ctrl+Shift"};
    unsigned m = modifiers;
    // Being unsigned, one comparison guards both ends of the eight names; a value outside them
    // reads as no modifiers.
    return m < 8 ? names[m] : "";
}

// Modifiers 3 with key 0x53 gives "Ctrl+Shift+S". Without modifier text the key name stands alone,
// with no leading plus: key 0x70 gives "F1".
std::string ShortcutString(Shortcut shortcut) {
    std::string mods = ModifiersString(shortcut.Modifiers);
    if (mods.empty()) return KeyString(shortcut.Key);
    return mods + "+" + KeyString(shortcut.Key);
}

bool ShiftDown() {
    // VK_SHIFT answers for the left and the right key alike, as do VK_CONTROL and VK_MENU below.
    return down(VK_SHIFT);
}
bool ControlDown() {
    return down(VK_CONTROL);
}
bool AltDown() {
    // VK_MENU is the Windows name for the Alt key.
    return down(VK_MENU);
}

// Asks for the three keys one after another and collects them in a plain unsigned, converting to
// Modifiers once at the end. With none held the result is 0.
Modifiers ModifiersDown() {
    unsigned m = 0;
    if (ShiftDown()) m |= ModShift;
    if (ControlDown()) m |= ModControl;
    if (AltDown()) m |= ModAlt;
    return static_cast<Modifiers>(m);
}

}  // namespace gui
