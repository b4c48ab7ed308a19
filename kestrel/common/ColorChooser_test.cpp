/*
 * Drives the real system colour dialog from a second thread while the test thread is blocked in
 * the chooser. One test cancels and the other defines a colour; both then compare the returned
 * colour and the custom colours in the settings.
 */
#include "kestrel/common/ColorChooser.h"

#include <gtest/gtest.h>

#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

using testing::Press;
using testing::WindowDriver;

// The controls of the system colour dialog.
constexpr int kDefineCustomColors = 719, kRed = 706, kGreen = 707, kBlue = 708,
              kAddToCustomColors = 712;

class ColorChooserTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(owner_.Create());
        KestrelSettings& settings = kestrelSettings();
        // The settings object outlives the test, so its colours are put back in TearDown.
        saved_ = settings.CustomColors;
        settings.CustomColors.assign(SettingsFields::kCustomColorCount, 0xFFFFFF);
        // One slot differs from the white rest, which shows whether a cancelled dialog hands back
        // the colours it was given in their places.
        settings.CustomColors[3] = 0x123456;
    }
    void TearDown() override {
        kestrelSettings().CustomColors = saved_;
        owner_.Dispose();
        GuiTest::TearDown();
    }
    gui::FormBase owner_;
    std::vector<Color> saved_;
};

TEST_F(ColorChooserTest, CancelledGivesTheInputAndKeepsTheCustomColours) {
    gui::Color chosen;
    {
        // Must exist before the chooser is called, since that call returns only once the driver
        // has closed the dialog.
        WindowDriver driver({{"Color", [](HWND box) { Press(box, IDCANCEL); }}});
        chosen = ChooseColor(gui::RGB(1, 2, 3), &owner_, kestrelSettings());
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_EQ(chosen, gui::RGB(1, 2, 3));
    EXPECT_EQ(kestrelSettings().CustomColors.size(), SettingsFields::kCustomColorCount);
    EXPECT_EQ(kestrelSettings().CustomColors[3], 0x123456u);
}

TEST_F(ColorChooserTest, ACustomColourDefinedInTheDialogIsKeptInTheSettings) {
    gui::Color chosen;
    {
        // SendMessageW returns after the dialog has handled each message, so the three values are
        // in place before the colour is added. Press only posts, so OK comes last.
        WindowDriver driver({{"Color", [](HWND box) {
                                  ::SendMessageW(box, WM_COMMAND, kDefineCustomColors, 0);
                                  ::SetDlgItemTextW(box, kRed, L"10");
                                  ::SetDlgItemTextW(box, kGreen, L"20");
                                  ::SetDlgItemTextW(box, kBlue, L"30");
                                  ::SendMessageW(box, WM_COMMAND, kAddToCustomColors, 0);
                                  testing::HoldForLook();
                                  Press(box, IDOK);
                              }}});
        chosen = ChooseColor(gui::RGB(1, 2, 3), &owner_, kestrelSettings());
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_EQ(chosen, gui::RGB(10, 20, 30));
    const std::vector<Color>& custom = kestrelSettings().CustomColors;
    // The whole list is searched, so the test doesn't depend on which slot the dialog fills.
    EXPECT_NE(std::find(custom.begin(), custom.end(), gui::RGB(10, 20, 30).value), custom.end());
}

}  // namespace
}  // namespace kestrel
