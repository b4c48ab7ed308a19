// Button images and control sizes at 144 DPI, checked in a child process of this test executable
// started with LogPixels at 144 (the DPI of a session is read when a process starts).

#include <windows.h>

#include <string>

#include "gui/controls/imageview.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/slider.h"
#include "gui/core/dpichild_test.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/bitmap.h"
#include "win/handles.h"

namespace gui {
namespace {

using testing::GuiTest;

gui::Size BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info)) return {};
    return {info.bmWidth, info.bmHeight};
}

// An image of a fixed size in 1/96 inch that draws nothing.
class BlankImage : public Image {
  public:
    void Dispose() override {}
    gui::Size Size() const override { return {32, 32}; }
    data::Status draw(HDC, gui::Point) override { return {}; }
    data::Status drawStretched(HDC, gui::Rectangle) override { return {}; }
};

// An image of 32 by 32 (1/96 inch) that records where it was drawn, in pixels.
class PlacementRecordingImage : public BlankImage {
  public:
    gui::Rectangle drawn;
    data::Status draw(HDC, gui::Point at) override {
        drawn = {at.X, at.Y, 0, 0};
        return {};
    }
    data::Status drawStretched(HDC, gui::Rectangle bounds) override {
        drawn = bounds;
        return {};
    }
};

// Runs in the child process only.
TEST_F(GuiTest, ControlsDpiChild) {
    if (!testing::InDpiChild()) GTEST_SKIP() << "child only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    testing::TellDpiChildStarted();
    ASSERT_EQ(form.DPI(), 144);
    auto* button = testing::MustNew(PushButton::New(*form.ClientComposite()));
    ASSERT_TRUE(button->SetImage(*NewBitmap({16, 16})));
    // The button shows the image's bitmap made for its DPI.
    auto shown = reinterpret_cast<HBITMAP>(button->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0));
    EXPECT_EQ(BitmapSize(shown), (gui::Size{24, 24}));
    EXPECT_EQ(button->MinSizeHint(), button->DialogBaseUnitsToPixels({50, 14}));
    auto* slider = testing::MustNew(Slider::New(*form.ClientComposite()));
    EXPECT_EQ(slider->MinSizeHint(), slider->DialogBaseUnitsToPixels({20, 20}));
    auto* view = testing::MustNew(ImageView::New(*form.ClientComposite()));
    ASSERT_TRUE(view->SetMargin(4));
    ASSERT_TRUE(view->SetImage(std::make_shared<BlankImage>(), false));
    EXPECT_EQ(view->SizeHint(), (gui::Size{60, 60}));  // 48 and twice a margin of 6
    // It paints the image at that size too, centred in its 100 pixels.
    auto recording = std::make_shared<PlacementRecordingImage>();
    ASSERT_TRUE(view->SetImage(recording, false));
    view->SetMode(ImageViewModeCenter);
    ASSERT_TRUE(view->SetBoundsPixels({0, 0, 100, 100}));
    form.Show();
    ::RedrawWindow(view->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(recording->drawn, (gui::Rectangle{26, 26, 48, 48}));
}

TEST_F(GuiTest, ControlsScaleAt144Dpi) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    testing::ExpectPassesAt144Dpi(L"GuiTest.ControlsDpiChild");
}

}  // namespace
}  // namespace gui
