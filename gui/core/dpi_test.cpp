// Sizes and fonts at 144 DPI. The DPI of a Windows session is read when a process starts, so the
// test sets LogPixels to 144 in the registry, runs the checks in a child process of this test
// executable and puts the old value back as soon as the child has started its toolkit.

#include <windows.h>

#include <cstdlib>
#include <string>

#include "gui/core/dpichild_test.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/canvas.h"
#include "gui/graphics/font.h"
#include "win/handles.h"
#include "win/user32.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// The height of the GDI font last sent to the window.
LONG FontHeight(const WindowBase& window) {
    HFONT font = window.FontHandle();
    LOGFONTW lf{};
    if (!font || !::GetObjectW(font, sizeof lf, &lf)) return 0;
    return lf.lfHeight;
}

struct DpiForm {
    FormBase form;
    StackLayout* layout = nullptr;
    Composite* child = nullptr;
    DpiForm() {
        EXPECT_TRUE(form.Create());
        auto owned = std::make_unique<StackLayout>();
        layout = owned.get();
        EXPECT_TRUE(form.SetLayout(std::move(owned)));
        EXPECT_TRUE(layout->SetMargins({3, 3, 3, 3}));
        EXPECT_TRUE(layout->SetSpacing(5));
        child = testing::MustNew(Composite::New(*form.ClientComposite()));
        EXPECT_TRUE(child->SetMinMaxSize({10, 30}, {}));
    }
};

// Runs in the child process only.
TEST_F(GuiTest, DpiChild) {
    if (!testing::InDpiChild()) GTEST_SKIP() << "child only";
    DpiForm t;
    testing::TellDpiChildStarted();
    ASSERT_EQ(t.form.DPI(), 144);
    EXPECT_EQ(t.form.IntFrom96DPI(3), 5);  // 4.5, away from zero
    EXPECT_EQ(t.form.IntFrom96DPI(-3), -5);
    EXPECT_EQ(t.form.IntTo96DPI(5), 3);
    EXPECT_EQ(t.form.SizeFrom96DPI({10, 2}), (Size{15, 3}));
    EXPECT_EQ(t.child->MinSizePixels(), (Size{15, 45}));
    EXPECT_EQ(t.layout->MarginsPixels(), (Margins{5, 5, 5, 5}));  // 4.5
    EXPECT_EQ(t.layout->SpacingPixels(), 8);                      // 7.5
    // 8 points at 144 DPI are 16 pixels high.
    EXPECT_EQ(FontHeight(*t.child), -16);
    EXPECT_EQ(FontHeight(t.form), -16);

    // A picture drawn in 1/96 inch on a bitmap fills the bitmap's own pixels: 16 units are 16
    // pixels, not the 24 of the screen's DPI.
    {
        auto bmp = NewBitmap({32, 32});
        ASSERT_TRUE(bmp);
        auto brush = NewSolidColorBrush(RGB(255, 0, 0));
        ASSERT_TRUE(brush);
        auto canvas = NewCanvasFromImage(**bmp);
        ASSERT_TRUE(canvas);
        EXPECT_EQ((*canvas)->DPI(), 96);
        ASSERT_TRUE((*canvas)->FillRectangle(**brush, {0, 0, 16, 16}));
        EXPECT_EQ(::GetPixel((*canvas)->HDC(), 15, 15), RGB(255, 0, 0).value);
        EXPECT_NE(::GetPixel((*canvas)->HDC(), 20, 20), RGB(255, 0, 0).value);
    }

    // Windows moves the form to a screen of this DPI: fonts, margins and layout are applied again
    // and the form takes the suggested rectangle.
    t.form.Show();
    t.layout->passes = 0;
    RECT suggested{50, 40, 50 + 1200, 40 + 900};
    t.form.SendMessage(WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(t.form.BoundsPixels(), (Rectangle{50, 40, 1200, 900}));
    EXPECT_GE(t.layout->passes, 1);
    EXPECT_EQ(t.child->BoundsPixels().Y, 5);
    EXPECT_EQ(t.child->BoundsPixels().Height, 45);
    EXPECT_EQ(FontHeight(*t.child), -16);
}

TEST_F(GuiTest, SizesAndFontsScaleAt144Dpi) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    {
        // At 96 DPI the default font is 11 pixels high, and 1/96 inch is a pixel.
        DpiForm t;
        ASSERT_EQ(t.form.DPI(), 96) << "the test prefix must run at 96 DPI";
        EXPECT_EQ(FontHeight(*t.child), -11);
        EXPECT_EQ(t.child->MinSizePixels(), (Size{10, 30}));
    }
    auto* font = testing::MustNew(Font::New("MS Shell Dlg 2", 8, 0));
    EXPECT_NE(font->HandleForDPI(96), font->HandleForDPI(144));
    EXPECT_EQ(font->HandleForDPI(144), font->HandleForDPI(144));

    testing::ExpectPassesAt144Dpi(L"GuiTest.DpiChild");
}

// Regression: run as one share of its program's tests, a parent started its child with the share
// in its environment, and the child, running nothing, ended as one that passed.
TEST_F(GuiTest, AChildAt144DpiRunsItsTestWhateverShareItsParentRuns) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    const testing::ScopedEnvironmentVariable shares(L"GTEST_TOTAL_SHARDS", L"3");
    const testing::ScopedEnvironmentVariable share(L"GTEST_SHARD_INDEX", L"2");
    testing::ExpectPassesAt144Dpi(L"GuiTest.DpiChild");
}

}  // namespace
}  // namespace gui
