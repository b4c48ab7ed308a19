/*
 * Checks the display texts of keys, modifiers and shortcuts, with single codes at the edges of the
 * name table and a count over all of it.
 */
#include "gui/core/keyboard.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

TEST(Keyboard, TextsOfKeysModifiersAndShortcuts) {
    struct Case {
        Key key;
        const char* text;
    };
    // Many cases sit where a run of names ends, since a missing or extra name shows there: 0x2F
    // ends the list begun at 0x1B, and 0x88 follows F24.
    const Case keys[] = {{0x07, ""},           {0x12, "Alt / Menu"}, {0x41, "A"},
                         {0x74, "F5"},         {0x87, "F24"},        {0x88, ""},
                         {0xBB, "OEMPlus"},    {0x69, "Numpad9"},    {0xFE, "OEMClear"},
                         {0xFF, ""},           {0x1B, "Escape"},     {0x2F, "Help"},
                         {0xB7, "LaunchApp2"}, {0xE2, "OEM102"},     {0x300, ""}};
    for (const auto& c : keys)
        EXPECT_EQ(KeyText(c.key), c.text) << c.key;
    EXPECT_EQ(ModifiersText(0), "");
    EXPECT_EQ(ModifiersText(ModControl | ModShift), "Ctrl+Shift");
    EXPECT_EQ(ModifiersText(7), "Alt+Ctrl+Shift");
    EXPECT_EQ(ModifiersText(8), "");
    EXPECT_EQ(ShortcutText({static_cast<Modifiers>(ModControl | ModShift), 0x53}), "Ctrl+Shift+S");
    EXPECT_EQ(ShortcutText({Modifiers{}, 0x74}), "F5");
    EXPECT_EQ(ShortcutText({ModAlt, 0x07}), "Alt+");
}

// Catches a name dropped or added anywhere in the table, including codes the cases above do not
// touch.
TEST(Keyboard, TableHas170Names) {
    int named = 0;
    for (int k = 0; k < 256; ++k)
        named += KeyText(static_cast<Key>(k)).empty() ? 0 : 1;
    EXPECT_EQ(named, 170);
}

}  // namespace
}  // namespace gui
