// The player a play request goes to, over the tabs, the edit window and the permission.

#include "kestrel/media/core/PlayerChoice.h"

#include <gtest/gtest.h>

namespace kestrel::media {
namespace {

// Each way to the internal player is tried by itself, so a condition dropped from ChoosePlayer
// fails its own row.
TEST(PlayerChoice, InternalWhereTheViewerIsAtHandOrNoExternalIsAllowed) {
    // The text is printed with a failed check, since the loop would otherwise not tell which row
    // broke.
    struct Case {
        const char* what;
        PlayerChoiceInputs inputs;
        PlayerKind expected;
    };
    // The inputs are filled by position, in the order the struct declares them; swapping two of
    // its flags would silently change these rows.
    const Case cases[] = {
        {"no external allowed", {false, false, false, false, ""}, PlayerKind::Internal},
        {"Editor page", {true, true, false, false, ""}, PlayerKind::Internal},
        {"Explorer page or another tab", {true, false, false, false, ""}, PlayerKind::External},
        {"edit window", {true, false, false, true, ""}, PlayerKind::Internal},
        {"Play List, in the viewer", {true, false, true, false, "goto"}, PlayerKind::Internal},
        {"Play List, played outside", {true, false, true, false, "play"}, PlayerKind::External},
        {"in the viewer, the Play List hidden",
         {true, false, false, false, "goto"},
         PlayerKind::External},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePlayer(c.inputs), c.expected) << c.what;
}

}  // namespace
}  // namespace kestrel::media
