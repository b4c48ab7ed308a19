// Item images at 144 DPI, checked in a child process of this test executable started with
// LogPixels at 144 (the DPI of a session is read when a process starts).

#include <windows.h>

#include <commctrl.h>

#include "gui/core/dpichild_test.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/bitmap.h"
#include "gui/itemviews/itemimages.h"

namespace gui {
namespace {

using testing::GuiTest;

// Runs in the child process only.
TEST_F(GuiTest, ItemImagesDpiChild) {
    if (!testing::InDpiChild()) GTEST_SKIP() << "child only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    testing::TellDpiChildStarted();
    ASSERT_EQ(form.DPI(), 144);
    // Small icons of 16 pixels at 96 DPI are 24 at 144, scaled once.
    std::shared_ptr<Image> image = *NewBitmap({16, 16});
    auto list = imageListForImage(PropertyValue(image), 144);
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->second);
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(list->first, &cx, &cy);
    EXPECT_EQ(cx, 24);
    EXPECT_EQ(cy, 24);
    ::ImageList_Destroy(list->first);
}

TEST_F(GuiTest, ItemImagesScaleOnceAt144Dpi) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    testing::ExpectPassesAt144Dpi(L"GuiTest.ItemImagesDpiChild");
}

}  // namespace
}  // namespace gui
