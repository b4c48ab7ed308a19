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

}  // namespace
}  // namespace gui
