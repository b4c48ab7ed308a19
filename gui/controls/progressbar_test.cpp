// Progress bars.

#include <windows.h>

#include <commctrl.h>

#include "gui/controls/progressbar.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;

TEST_F(GuiTest, ProgressBarKeepsRangeAndPositionInTheControl) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* bar = testing::MustNew(ProgressBar::New(*form.ClientComposite()));
    EXPECT_EQ(bar->LayoutFlags(), 21);
    EXPECT_EQ(bar->MinSizeHint(), bar->DialogBaseUnitsToPixels({10, 14}));
    EXPECT_EQ(bar->SizeHint(), bar->DialogBaseUnitsToPixels({50, 14}));
    struct Case {
        int min, max, value, wantValue;
    } cases[] = {
        {0, 100, 40, 40},
        {-50, 50, -20, -20},
        {0, 100000, 70000, 70000},  // beyond the 16-bit range of PBM_SETRANGE
        {10, 20, 99, 20},           // the control keeps the position within its range
    };
    // One bar serves all rows, so the range has to be set before the value: 70000 sent while -50
    // to 50 still applied would be cut to 50.
    for (const auto& c : cases) {
        bar->SetRange(c.min, c.max);
        bar->SetValue(c.value);
        EXPECT_EQ(bar->MinValue(), c.min);
        EXPECT_EQ(bar->MaxValue(), c.max);
        EXPECT_EQ(bar->Value(), c.wantValue);
    }
}

TEST_F(GuiTest, MarqueeModeSwitchesOnAndOff) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* bar = testing::MustNew(ProgressBar::New(*form.ClientComposite()));
    // Create passes no marquee style, so a new bar starts in the ordinary mode.
    EXPECT_FALSE(bar->MarqueeMode());
    ASSERT_TRUE(bar->SetMarqueeMode(true));
    EXPECT_TRUE(bar->MarqueeMode());
    ASSERT_TRUE(bar->SetMarqueeMode(false));
    EXPECT_FALSE(bar->MarqueeMode());
    // Reads the style from the window itself, so the check does not rest on MarqueeMode() alone. A
    // bit left behind would keep the bar from showing its position again.
    EXPECT_FALSE(::GetWindowLongW(bar->Handle(), GWL_STYLE) & PBS_MARQUEE);
}

}  // namespace
}  // namespace gui
