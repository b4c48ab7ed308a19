/*
 * Exercises canvases, fonts, metafiles, gradient brushes and colours against real GDI objects. The
 * drawing tests paint on a small bitmap through a canvas, let the canvas go at the end of an inner
 * scope, then read the pixels back with ToImage. That order matters: a canvas completes its
 * bitmap's alpha only when it is disposed, and alpha is what tells a painted pixel from an
 * untouched one. The metafile test keeps the same order, since recording ends with the canvas.
 */
#include "gui/graphics/canvas.h"

#include "gui/graphics/bitmap.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/font.h"
#include "gui/graphics/metafile.h"
#include "gui/graphics/pen.h"
#include "gui/graphics/testing_test.h"

namespace gui {
namespace {

using GuiTest = testing::GraphicsTest;

// A one-pixel solid pen for the outline operations.
class SolidPen : public Pen {
  public:
    explicit SolidPen(Color c) : h_(::CreatePen(PS_SOLID, 1, c.value)) {}
    // Inside a destructor the call resolves to this class's own Dispose, so the handle is freed
    // even if nobody disposed the pen.
    ~SolidPen() override { Dispose(); }
    void Dispose() override {
        // Nulling the handle in the same step keeps the destructor from deleting it again after an
        // explicit Dispose.
        if (h_) ::DeleteObject(std::exchange(h_, nullptr));
    }
    HPEN Handle() const override { return h_; }
    PenStyle Style() const override { return PenSolid; }
    int Width() const override { return 1; }

  private:
    HPEN h_;
};

// The pixels touched: alpha 255 inside bounds, 0 elsewhere.
void ExpectCovers(const RgbaImage& img, Rectangle r, Color color) {
    for (int y = 0; y < img.Height; ++y) {
        for (int x = 0; x < img.Width; ++x) {
            // Right() and Bottom() are compared inclusively: they name the last column and row
            // inside the rectangle.
            bool inside = x >= r.X && x <= r.Right() && y >= r.Y && y <= r.Bottom();
            const std::uint8_t* p = img.At(x, y);
            // A fatal assertion in a helper leaves only the helper, so the first wrong pixel ends
            // the scan and is the one reported.
            ASSERT_EQ(p[3], inside ? 255 : 0) << "pixel " << x << "," << y;
            if (inside) {
                ASSERT_EQ(p[0], color.R());
                ASSERT_EQ(p[1], color.G());
                ASSERT_EQ(p[2], color.B());
            }
        }
    }
}

// Tries a rectangle in the interior, one that fills the bitmap and a single pixel in the last
// corner, so that an error of one pixel at either edge shows up.
TEST_F(GuiTest, FilledRectangleCoversExactlyItsPixelsOpaque) {
    struct Case {
        Rectangle bounds;
    } cases[] = {{{2, 3, 5, 4}}, {{0, 0, 16, 16}}, {{15, 15, 1, 1}}};
    for (auto& c : cases) {
        // A new bitmap for each case, so pixels painted by an earlier rectangle cannot count for a
        // later one.
        auto bmp = NewBitmapWithTransparentPixels({16, 16});
        ASSERT_TRUE(bmp);
        auto brush = NewSolidColorBrush(RGB(200, 10, 30));
        ASSERT_TRUE(brush);
        {
            // The inner scope disposes the canvas before ToImage reads the alpha.
            auto canvas = NewCanvasFromImage(**bmp);
            ASSERT_TRUE(canvas);
            // At 96 DPI one unit is one pixel, which is what lets the same bounds serve for
            // drawing and for the pixel check.
            ASSERT_EQ((*canvas)->DPI(), 96);
            ASSERT_TRUE((*canvas)->FillRectangle(**brush, c.bounds));
        }
        auto img = (*bmp)->ToImage();
        ASSERT_TRUE(img);
        ExpectCovers(*img, c.bounds, RGB(200, 10, 30));
    }
}

TEST_F(GuiTest, OutlinedRectangleDrawsItsEdgesInsideTheBounds) {
    auto bmp = NewBitmapWithTransparentPixels({12, 12});
    ASSERT_TRUE(bmp);
    SolidPen pen(RGB(0, 0, 255));
    {
        auto canvas = NewCanvasFromImage(**bmp);
        ASSERT_TRUE(canvas);
        ASSERT_TRUE((*canvas)->DrawRectangle(pen, {1, 1, 10, 10}));
    }
    auto img = (*bmp)->ToImage();
    ASSERT_TRUE(img);
    // Ten pixels starting at 1 end at 1 + 10 - 1 = 10, so (10, 10) is the last corner on the
    // outline and (11, 11) lies just outside.
    EXPECT_EQ(img->At(1, 1)[3], 255);
    EXPECT_EQ(img->At(10, 10)[3], 255);
    EXPECT_EQ(img->At(11, 11)[3], 0);
    EXPECT_EQ(img->At(5, 5)[3], 0);  // the null brush leaves the inside alone
}

TEST_F(GuiTest, PlainBitmapEndsOpaqueTransparentBitmapEndsTransparent) {
    for (bool transparent : {false, true}) {
        auto bmp = transparent ? NewBitmapWithTransparentPixels({4, 4}) : NewBitmap({4, 4});
        ASSERT_TRUE(bmp);
        ASSERT_TRUE(NewCanvasFromImage(**bmp));  // made and disposed at once
        auto img = (*bmp)->ToImage();
        ASSERT_TRUE(img);
        // Nothing was drawn, so the alpha found here comes only from making the bitmap and
        // disposing the canvas.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(img->At(x, y)[3], transparent ? 0 : 255);
    }
}

// Reads the height back from the GDI font itself. The structure starts zeroed, so a handle GDI
// cannot describe gives 0, which matches neither expected height.
LONG LogFontHeight(HFONT font) {
    LOGFONTW lf{};
    ::GetObjectW(font, sizeof lf, &lf);
    return lf.lfHeight;
}

TEST_F(GuiTest, TenPointFontHeightPerDPI) {
    auto font = Font::New("Arial", 10, 0);
    ASSERT_TRUE(font);
    // 10 points are 10 * 96 / 72 = 13.33 pixels, rounded to 13, and 10 * 144 / 72 = 20 exactly.
    // The sign is negative because GDI then takes the character height and not the cell height.
    EXPECT_EQ(LogFontHeight((*font)->HandleForDPI(96)), -13);
    EXPECT_EQ(LogFontHeight((*font)->HandleForDPI(144)), -20);
    // Asking again for the same family, size and style must give the same pointer, not an equal
    // font.
    EXPECT_EQ(testing::MustNew(Font::New("Arial", 10, 0)), *font);
    // The four style bits add up to 15, so 16 is the first value refused.
    EXPECT_FALSE(Font::New("Arial", 10, 16));
}

TEST_F(GuiTest, TextMeasuresLargerAt144DPIAndConvertsBack) {
    auto font = Font::New("Arial", 10, 0);
    ASSERT_TRUE(font);
    // The bitmap may be far smaller than the text, because measuring happens on a private metafile
    // and not on this surface.
    auto bmp = NewBitmap({10, 10});
    ASSERT_TRUE(bmp);
    auto canvas = NewCanvasFromImage(**bmp);
    ASSERT_TRUE(canvas);
    const std::string text = "Kestrel books";
    auto at96 = (*canvas)->measureTextForDPI(text, *font, {0, 0, 1000, 1000},
                                             TextCalcRect | TextSingleLine, 96);
    auto at144 = (*canvas)->measureTextForDPI(text, *font, {0, 0, 1000, 1000},
                                              TextCalcRect | TextSingleLine, 144);
    ASSERT_TRUE(at96);
    ASSERT_TRUE(at144);
    // Loose lower bounds, as exact text extents depend on the font the system supplies.
    EXPECT_GT(at96->bounds.Width, 30);
    EXPECT_GE(at96->bounds.Height, 13);
    // 144 / 96 is 1.5. Widths do not scale exactly, since glyph advances are fitted to whole
    // pixels at each size, hence the 15 percent of slack.
    EXPECT_NEAR(at144->bounds.Width, at96->bounds.Width * 1.5, at96->bounds.Width * 0.15);
    EXPECT_NEAR(at144->bounds.Height, at96->bounds.Height * 1.5, 3);
    // The text is plain ASCII, so its byte count equals its character count; other text would need
    // a different expectation.
    EXPECT_EQ(at96->runesFitted, static_cast<int>(text.size()));

    // MeasureText at 144 DPI answers in 1/96 inch: about the 96-DPI size.
    (*canvas)->setDPI(144, 144);
    auto scaled =
        (*canvas)->MeasureText(text, *font, {0, 0, 1000, 1000}, TextCalcRect | TextSingleLine);
    ASSERT_TRUE(scaled);
    EXPECT_NEAR(scaled->bounds.Width, at96->bounds.Width, at96->bounds.Width * 0.1);
}

TEST_F(GuiTest, TextDrawnAt144DPIUsesScaledPixelRectangle) {
    auto bmp = NewBitmapWithTransparentPixels({200, 60});
    ASSERT_TRUE(bmp);
    auto font = Font::New("Arial", 10, 0);
    {
        auto canvas = NewCanvasFromImage(**bmp);
        ASSERT_TRUE(canvas);
        (*canvas)->setDPI(144, 144);
        // {10, 10, 100, 20} at 144 DPI is {15, 15, 150, 30} in pixels.
        ASSERT_TRUE((*canvas)->DrawText("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", *font,
                                        RGB(0, 0, 0), {10, 10, 100, 20}, TextSingleLine));
    }
    auto img = (*bmp)->ToImage();
    ASSERT_TRUE(img);
    // The starting values lie outside the 200 by 60 bitmap, so the first opaque pixel replaces all
    // four.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 0; y < img->Height; ++y)
        for (int x = 0; x < img->Width; ++x)
            if (img->At(x, y)[3] == 255) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    // The scaled rectangle spans columns 15 to 15 + 150 - 1 = 164 and rows 15 to 15 + 30 - 1 = 44.
    // The row of Ms is much wider than 150 pixels, so the right edge depends on clipping.
    EXPECT_GE(minX, 15);
    EXPECT_LE(maxX, 164);  // clipped to the rectangle
    EXPECT_GE(minY, 15);
    EXPECT_LE(maxY, 44);
}

TEST_F(GuiTest, CanvasRefusesIconsAndEmptyPolylineSucceeds) {
    auto bmp = NewBitmap({4, 4});
    ASSERT_TRUE(bmp);
    auto canvas = NewCanvasFromImage(**bmp);
    ASSERT_TRUE(canvas);
    // No points means nothing to draw, which counts as success and not as an error.
    EXPECT_TRUE((*canvas)->DrawPolyline(*NullPen(), {}));
    EXPECT_EQ((*canvas)->DrawImage(nullptr, {}).error().Message(), "no image given");
    EXPECT_EQ(newCanvasFromHDC(nullptr).error().Message(), "invalid hdc");
}

TEST_F(GuiTest, MetafileRecordsAndRefusesAfterDispose) {
    auto bmp = NewBitmap({4, 4});
    // NewMetafile takes an existing canvas as its reference, so one over a small bitmap is made
    // first.
    auto ref = NewCanvasFromImage(**bmp);
    ASSERT_TRUE(ref);
    auto mf = NewMetafile(**ref);
    ASSERT_TRUE(mf);
    auto brush = NewSolidColorBrush(RGB(1, 2, 3));
    {
        // The end of this scope finishes the recording, after which the size can be read.
        auto canvas = NewCanvasFromImage(**mf);
        ASSERT_TRUE(canvas);
        ASSERT_TRUE((*canvas)->FillRectangle(**brush, {0, 0, 20, 10}));
    }
    EXPECT_TRUE((*mf)->ensureFinished());
    EXPECT_GT((*mf)->Size().Width, 0);
    (*mf)->Dispose();
    EXPECT_EQ((*mf)->ensureFinished().error().Message(), "already disposed");
}

TEST_F(GuiTest, GradientBrushCountsAndKind) {
    // With two vertexes and no triangle both counts are too low; the vertex message shows that
    // vertexes are checked first.
    EXPECT_EQ(NewGradientBrush({{0, 0, {}}, {1, 0, {}}}, {}).error().Message(),
              "at least 3 vertexes are required");
    EXPECT_EQ(NewGradientBrush({{0, 0, {}}, {1, 0, {}}, {0, 1, {}}}, {}).error().Message(),
              "at least 1 triangle is required");
    // A coordinate of 1.9 still leaves the brush relative, while the 2 used further down makes it
    // absolute.
    auto relative = NewGradientBrush(
        {{0, 0, RGB(255, 0, 0)}, {1, 0, RGB(0, 255, 0)}, {0.5, 1.9, RGB(0, 0, 255)}}, {{0, 1, 2}});
    ASSERT_TRUE(relative);
    EXPECT_FALSE((*relative)->Absolute());
    EXPECT_EQ((*relative)->mainDelegate(), nullptr);
    // A relative brush has no delegate of its own until it is rendered for a given size, here 20
    // by 10.
    auto rendered = (*relative)->create({20, 10});
    ASSERT_TRUE(rendered);
    EXPECT_EQ((*rendered)->Bitmap()->Size(), (Size{20, 10}));
    auto absolute = NewGradientBrush(
        {{0, 0, RGB(255, 0, 0)}, {2, 0, RGB(0, 255, 0)}, {0, 2, RGB(0, 0, 255)}}, {{0, 1, 2}});
    ASSERT_TRUE(absolute);
    EXPECT_TRUE((*absolute)->Absolute());
    ASSERT_NE((*absolute)->mainDelegate(), nullptr);
    // An absolute brush needs no target size, so it already has a delegate and lends out that
    // delegate's handle.
    EXPECT_EQ((*absolute)->Handle(), (*absolute)->mainDelegate()->Handle());
    EXPECT_FALSE((*absolute)->simple());
}

TEST(ColorTest, BytesInWindowsOrder) {
    Color c = RGB(1, 2, 3);
    EXPECT_EQ(c.value, 0x030201u);
    EXPECT_EQ(c.R(), 1);
    EXPECT_EQ(c.G(), 2);
    EXPECT_EQ(c.B(), 3);
    EXPECT_EQ(c.A(), 0);
}

}  // namespace
}  // namespace gui
