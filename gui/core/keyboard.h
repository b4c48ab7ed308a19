#pragma once
// Keys, modifier sets and shortcuts with their display texts, and the modifier keys held now.

#include <cstdint>
#include <string>

namespace gui {

// A Windows virtual-key code.
using Key = std::uint16_t;

enum Modifiers : std::uint8_t { ModShift = 1, ModControl = 2, ModAlt = 4 };

struct Shortcut {
    Modifiers Modifiers{};
    Key Key = 0;
    bool operator==(const Shortcut&) const = default;
};

// "Alt / Menu" for 0x12; the empty text for a code without a name.
std::string KeyText(Key key);
// "Ctrl+Shift" for ModControl|ModShift; the empty text for 0 or a value above 7.
std::string ModifiersText(std::uint8_t modifiers);
// "Ctrl+Shift+S"; the key alone without modifiers.
std::string ShortcutText(const Shortcut& shortcut);

bool ShiftDown();
bool ControlDown();
bool AltDown();
Modifiers ModifiersDown();

}  // namespace gui
