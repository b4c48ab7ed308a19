// What showing and hiding a window publishes, on the window and inside it: once a call each.

#include "gui/core/testing_test.h"

namespace gui {
namespace {

using VisibilityTest = testing::NestedWindowsTest;

TEST_F(VisibilityTest, AChangePublishesVisibleChangedOnceOnTheWindowAndOnceInside) {
    form.Show();
    int outerSeen = 0, innerSeen = 0;
    outer->VisibleChanged().Attach([&] { ++outerSeen; });
    inner->VisibleChanged().Attach([&] { ++innerSeen; });

    outer->SetVisible(false);
    EXPECT_EQ(outerSeen, 1);
    EXPECT_EQ(innerSeen, 1);
    EXPECT_FALSE(outer->Visible());

    outer->SetVisible(true);
    EXPECT_EQ(outerSeen, 2);
    EXPECT_EQ(innerSeen, 2);
    EXPECT_TRUE(outer->Visible());
}

TEST_F(VisibilityTest, HidingInsideAHiddenFormStillPublishesOnce) {
    int outerSeen = 0;
    outer->VisibleChanged().Attach([&] { ++outerSeen; });
    outer->SetVisible(false);
    EXPECT_EQ(outerSeen, 1);
}

// Regression: switching the drawing off and on again around a change showed a hidden window (a tab
// page built while another page showed lay over it).
TEST_F(VisibilityTest, ASuspensionLeavesTheWindowShownOrHiddenAsItWas) {
    form.Show();
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        outer->SetVisible(shown);
        outer->SetSuspended(true);
        EXPECT_TRUE(outer->Suspended());
        outer->SetSuspended(false);
        EXPECT_FALSE(outer->Suspended());
        EXPECT_EQ(outer->Visible(), shown);
        EXPECT_EQ((::GetWindowLongW(outer->Handle(), GWL_STYLE) & WS_VISIBLE) != 0, shown);
    }
    // Hidden while its drawing is off, it stays hidden after.
    outer->SetSuspended(true);
    outer->SetVisible(false);
    outer->SetSuspended(false);
    EXPECT_FALSE(outer->Visible());
}

}  // namespace
}  // namespace gui
