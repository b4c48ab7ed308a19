/*
 * Holds the mode table to its contract through both lookups: each mode's text, its single check
 * mark, and the table's letters and numbers.
 */
#include "kestrel/viewer/core/EditorModes.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(EditorModes, EachModeChecksItsOwnEntryAlone) {
    const struct {
        EditorMode mode;
        const char* text;
        std::array<bool, 4> checks;
    } cases[] = {
        {EditorMode::Navigate, "Navigate", {true, false, false, false}},
        {EditorMode::Note, "Note", {false, true, false, false}},
        {EditorMode::Book, "Book", {false, false, true, false}},
        {EditorMode::Margins, "Margins", {false, false, false, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditorModeText(c.mode), c.text);
        EXPECT_EQ(EditorModeChecks(c.mode), c.checks) << c.text;
    }
}

TEST(EditorModes, TheEntriesTakeCtrlNEBAndM) {
    std::string keys;
    for (const EditorModeEntry& entry : kEditorModes)
        keys += entry.key;
    // The letters are joined in table order, so swapped entries fail here as well as a changed
    // letter.
    EXPECT_EQ(keys, "NEBM");
    EXPECT_EQ(static_cast<int>(kEditorModes[0].mode), 1);
    // Numbering starts at 1, one ahead of the table index.
    EXPECT_EQ(static_cast<int>(kEditorModes[3].mode), 4);
}

}  // namespace
}  // namespace kestrel
