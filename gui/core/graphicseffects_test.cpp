#include "gui/core/graphicseffects.h"

#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;

// The box of the pixels an effect drew around {20, 30, 100, 24}; none may fall inside it.
struct Painted {
    int minX = 1000, minY = 1000, maxX = -1, maxY = -1, inside = 0;
};

Painted PaintAround(WidgetGraphicsEffectBase& effect) {
    Painted p;
    auto bmp = NewBitmapWithTransparentPixels({160, 80});
    {
        auto canvas = NewCanvasFromImage(**bmp);
        EXPECT_TRUE(effect.drawAround(**canvas, {20, 30, 100, 24}));
    }
    auto img = (*bmp)->ToImage();
    for (int y = 0; y < img->Height; ++y)
        for (int x = 0; x < img->Width; ++x) {
            if (img->At(x, y)[3] == 0) continue;
            if (x >= 20 && x < 120 && y >= 30 && y < 54) ++p.inside;
            p.minX = std::min(p.minX, x), p.maxX = std::max(p.maxX, x);
            p.minY = std::min(p.minY, y), p.maxY = std::max(p.maxY, y);
        }
    return p;
}

TEST_F(GuiTest, BorderGlowSurroundsTheWidgetAndDropShadowOnlyRightAndBelow) {
    auto glow = NewBorderGlowEffect(RGB(0, 120, 215));
    ASSERT_TRUE(glow);
    Painted g = PaintAround(**glow);
    EXPECT_EQ(g.inside, 0);
    EXPECT_GE(g.minX, 15);
    EXPECT_GE(g.minY, 25);
    EXPECT_LE(g.maxX, 124);
    EXPECT_LE(g.maxY, 58);
    EXPECT_LT(g.minX, 20);  // it reaches out on every side
    EXPECT_LT(g.minY, 30);
    EXPECT_GE(g.maxX, 120);
    EXPECT_GE(g.maxY, 54);

    auto shadow = NewDropShadowEffect(RGB(0, 0, 0));
    ASSERT_TRUE(shadow);
    Painted s = PaintAround(**shadow);
    EXPECT_EQ(s.inside, 0);
    EXPECT_GE(s.minX, 25);  // starts 5 pixels right of the left side at the bottom
    EXPECT_GE(s.minY, 35);  // and 5 pixels below the top on the right
    EXPECT_GE(s.maxX, 120);
    EXPECT_GE(s.maxY, 54);
}

TEST_F(GuiTest, EffectListRefusesNullAndKeepsDuplicates) {
    WidgetGraphicsEffectList list;
    EXPECT_EQ(list.Add(nullptr).error().Message(), "no effect given");
    auto glow = NewBorderGlowEffect(RGB(255, 0, 0));
    ASSERT_TRUE(list.Add(*glow));
    ASSERT_TRUE(list.Add(*glow));
    EXPECT_EQ(list.Len(), 2);
    EXPECT_EQ(list.Index(glow->get()), 0);
    ASSERT_TRUE(list.Remove(glow->get()));
    EXPECT_EQ(list.Len(), 1);
}

}  // namespace
}  // namespace gui
