// The player a play request goes to, over the tabs, the edit window and the permission.

#include "kestrel/media/core/PlayerChoice.h"

#include <gtest/gtest.h>

namespace kestrel::media {
namespace {

TEST(PlayerChoice, InternalWhereTheViewerIsAtHandOrNoExternalIsAllowed) {
    struct Case {
        const char* what;
        PlayerChoiceInputs inputs;
        PlayerKind expected;
    };
    const Case cases[] = {
        {"no external allowed", {false, 3, 0, false, ""}, PlayerKind::Internal},
        {"Editor page", {true, 0, 1, false, ""}, PlayerKind::Internal},
        {"Explorer page", {true, 0, 0, false, ""}, PlayerKind::External},
        {"edit window", {true, 3, 0, true, ""}, PlayerKind::Internal},
        {"Play List, in the viewer", {true, 0, 2, false, "goto"}, PlayerKind::Internal},
        {"Play List, played outside", {true, 0, 2, false, "play"}, PlayerKind::External},
        {"Editor page index on another main tab", {true, 2, 1, false, ""}, PlayerKind::External},
        {"before the tabs exist", {true, -1, -1, false, ""}, PlayerKind::External},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePlayer(c.inputs), c.expected) << c.what;
}

}  // namespace
}  // namespace kestrel::media
