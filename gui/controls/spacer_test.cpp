/*
 * Checks that a spacer made from a configuration struct reports the values in it and that its
 * window is not visible.
 */
#include "gui/controls/spacer.h"

#include "gui/core/widgetlayout_test.h"

namespace gui {
namespace {

using testing::GuiTest;

TEST_F(GuiTest, SpacerMadeFromACfgAnswersItsValuesAndStaysHidden) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    SpacerCfg cfg{ShrinkableVert | GrowableVert | GreedyVert, {0, 12}, true};
    auto spacer = Spacer::NewWithCfg(*form.ClientComposite(), cfg);
    ASSERT_TRUE(spacer);
    // ShrinkableVert | GrowableVert is 10 and GreedyVert adds 32.
    EXPECT_EQ((*spacer)->LayoutFlags(), 42);
    EXPECT_EQ((*spacer)->SizeHint(), (Size{0, 12}));
    EXPECT_EQ((*spacer)->MinSizeHint(), (Size{0, 12}));
    EXPECT_TRUE((*spacer)->GreedyLocallyOnly());
    EXPECT_FALSE(OwnVisible(**spacer));
}

}  // namespace
}  // namespace gui
