/*
 * Checks the viewer's sizing rules against worked numbers. Tables of pictures and pages run
 * through FitPicture and FitPages, while the ratio cap, the rounding to percent and the decode
 * limit are also called directly. The sizes that come back are measured against kMaxShownPixels
 * too, so a wrong expected size in a table cannot let a bitmap beyond the cap pass.
 */
#include "kestrel/viewer/core/ViewerScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kestrel {
namespace {

// The sides are converted before they are multiplied, so that large ones cannot overflow an
// integer product.
double ShownPixels(const data::PixelSize& size) {
    return static_cast<double>(size.width) * static_cast<double>(size.height);
}

struct PictureCase {
    std::string what;
    data::PixelSize picture, area;
    bool autoScale;
    int scale;
    int expectedScale;
    bool resize;
    data::PixelSize shown;
};

// The capped rows show the steps at work. From 4.0 the ratio goes down by 0.01 at a time and stops
// a hair under 0.8, so a side of 10000 comes out as 7999 and not 8000, while the scale still
// rounds to 80. An area of 0 x 0 gives a ratio of 0, which the lower bound raises to 0.25: 400 x
// 300 is shown as 100 x 75.
TEST(ViewerScale, PicturesFitOrTakeTheChosenScale) {
    const PictureCase cases[] = {
        {"fitted, larger than the area",
         {2000, 1000},
         {1000, 1000},
         true,
         100,
         50,
         true,
         {1000, 500}},
        {"fitted, 1.1 times smaller than the area",
         {1000, 500},
         {1100, 550},
         true,
         100,
         100,
         false,
         {1000, 500}},
        {"fitted, 1.2 times smaller: enlarged",
         {1000, 500},
         {1200, 600},
         true,
         100,
         120,
         true,
         {1200, 600}},
        {"fitted 5000 x 5000 into 1000 x 1000: the lower bound",
         {5000, 5000},
         {1000, 1000},
         true,
         100,
         25,
         true,
         {1250, 1250}},
        {"fitted, tiny picture: the upper bound",
         {10, 10},
         {1000, 1000},
         true,
         100,
         400,
         true,
         {40, 40}},
        {"chosen 150 %", {400, 300}, {100, 100}, false, 150, 150, true, {600, 450}},
        {"chosen 100 %: shown as decoded",
         {400, 300},
         {100, 100},
         false,
         100,
         100,
         false,
         {400, 300}},
        {"chosen 400 % of 10000 x 10000: capped",
         {10000, 10000},
         {1000, 1000},
         false,
         400,
         80,
         true,
         {7999, 7999}},
        {"chosen 100 % of 16000 x 16000: capped below 1",
         {16000, 16000},
         {1000, 1000},
         false,
         100,
         50,
         true,
         {8000, 8000}},
        {"fitted without an area", {400, 300}, {0, 0}, true, 100, 25, true, {100, 75}},
    };
    for (const PictureCase& c : cases) {
        const PictureFit fit = FitPicture(c.picture, c.area, c.autoScale, c.scale);
        EXPECT_EQ(fit.scale, c.expectedScale) << c.what;
        EXPECT_EQ(fit.resize, c.resize) << c.what;
        EXPECT_EQ(fit.size, c.shown) << c.what;
        EXPECT_LE(ShownPixels(fit.size), kMaxShownPixels) << c.what;
    }
}

// The cap used to stop at ratio 2 for chosen scales and at 1 for fitted pictures, so 10000 x 10000
// at 400 % made a 400-megapixel bitmap.
TEST(ViewerScale, NoShownBitmapExceedsTheCapWhateverTheRatio) {
    // Each of these is above the cap at ratio 1, the 8001 x 8001 one by only 16001 pixels. In the
    // strip one pixel wide, the width still counts as one at ratio 0.25, so the height of 64000000
    // alone fills the cap exactly.
    const data::PixelSize pictures[] = {{10000, 10000}, {16000, 16000}, {30000, 4000},
                                        {8001, 8001},   {1, 256000000}, {12000, 9000}};
    for (const data::PixelSize& picture : pictures) {
        for (int scale : {25, 100, 150, 200, 400}) {
            for (bool autoScale : {false, true}) {
                const PictureFit fit = FitPicture(picture, {1920, 1080}, autoScale, scale);
                EXPECT_LE(ShownPixels(fit.size), kMaxShownPixels)
                    << picture.width << "x" << picture.height << " at " << scale;
                EXPECT_GE(fit.size.width, 1);
                EXPECT_GE(fit.size.height, 1);
            }
        }
    }
}

TEST(ViewerScale, CapLowersInStepsOfOneHundredth) {
    EXPECT_DOUBLE_EQ(CapShownRatio(3.0, 100, 100), 3.0);
    // 8000 x 8000 is exactly the cap.
    EXPECT_DOUBLE_EQ(CapShownRatio(1.0, 8000, 8000), 1.0);
    // 8001 x 8001 is 64016001 pixels, so one step is needed; at 0.99 a side is about 7921 and the
    // area about 62.7 million.
    EXPECT_NEAR(CapShownRatio(1.0, 8001, 8001), 0.99, 1e-12);
    EXPECT_NEAR(CapShownRatio(4.0, 10000, 10000), 0.80, 1e-12);
    // Far beyond the steps: the ratio at which the area just fits.
    const double tiny = CapShownRatio(0.25, 1e7, 1e7);
    // Steps of 0.01 would reach zero before this area fits: even at 0.01 a side is 100000 pixels.
    // The ratio sought is close to 8000 / 1e7 = 0.0008.
    EXPECT_GT(tiny, 0);
    EXPECT_LE(std::floor(1e7 * tiny) * std::floor(1e7 * tiny), kMaxShownPixels);
    // A ratio far too small would also keep to the cap, so the side must come close to the 8000
    // that just fits.
    EXPECT_GT(std::floor(1e7 * tiny), 7990);
    // A side below one pixel is drawn as one: the other side alone must fit.
    EXPECT_NEAR(CapShownRatio(1.0, 1, 256000000), 0.25, 1e-12);
}

TEST(ViewerScale, ScaleRoundsHalfAwayFromZero) {
    // 0.255 gives 25.5 and goes up to 26, 0.2549 gives 25.49 and goes down to 25. The last ratio
    // is far beyond an int, and the result stops at the largest int.
    const struct {
        double ratio;
        int percent;
    } cases[] = {{1.0, 100}, {0.255, 26}, {0.2549, 25},       {0.7999999999999998, 80},
                 {4.0, 400}, {0.005, 1},  {1e300, 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(ScalePercent(c.ratio), c.percent) << c.ratio;
}

struct PageCase {
    std::string what;
    PointSize page;
    data::PixelSize area;
    bool autoScale;
    int scale;
    bool multiplePages;
    int expectedScale;
    data::PixelSize cell;
    int columns, rows;
};

// A fitted page takes no step to 1: 612 x 792 in 2000 x 800 is drawn at 800 / 792, about 1.01, so
// a cell is 618 x 800 and three whole columns fit into 2000.
TEST(ViewerScale, PagesAndTheirGrid) {
    // Pages of zero, negative or non-finite size end at the upper ratio with a cell of one pixel,
    // so the grid stays finite: 100 x 40 cells in an area of 100 x 40.
    const PageCase cases[] = {
        {"letter at 100 %", {612, 792}, {1000, 800}, false, 100, false, 100, {612, 792}, 1, 1},
        {"letter fitted", {612, 792}, {1000, 792}, true, 100, false, 100, {612, 792}, 1, 1},
        {"portrait pages side by side",
         {612, 792},
         {2000, 800},
         true,
         100,
         true,
         101,
         {618, 800},
         3,
         1},
        {"several pages off", {612, 792}, {2000, 800}, true, 100, false, 101, {618, 800}, 1, 1},
        {"chosen scale clamped above",
         {100, 100},
         {100, 100},
         false,
         800,
         false,
         400,
         {400, 400},
         1,
         1},
        {"chosen scale clamped below",
         {400, 400},
         {100, 100},
         false,
         10,
         false,
         25,
         {100, 100},
         1,
         1},
        {"a page larger than the area",
         {612, 792},
         {300, 300},
         false,
         100,
         true,
         100,
         {612, 792},
         1,
         1},
        {"a page below one pixel counts as one",
         {0.5, 0.5},
         {100, 40},
         false,
         25,
         true,
         25,
         {1, 1},
         100,
         40},
        {"a page of 0.5 points fitted",
         {0.5, 0.5},
         {100, 40},
         true,
         100,
         true,
         400,
         {2, 2},
         50,
         20},
        {"a page without size", {0, -3}, {100, 40}, true, 100, true, 400, {1, 1}, 100, 40},
        {"a page of no number", {NAN, INFINITY}, {100, 40}, true, 100, true, 400, {1, 1}, 100, 40},
        {"a huge page at 400 %",
         {10000, 10000},
         {1000, 1000},
         false,
         400,
         true,
         80,
         {7999, 7999},
         1,
         1},
    };
    for (const PageCase& c : cases) {
        const PageFit fit = FitPages(c.page, c.area, c.autoScale, c.scale, c.multiplePages);
        EXPECT_EQ(fit.scale, c.expectedScale) << c.what;
        EXPECT_EQ(fit.cell, c.cell) << c.what;
        EXPECT_EQ(fit.columns, c.columns) << c.what;
        EXPECT_EQ(fit.rows, c.rows) << c.what;
        EXPECT_LE(ShownPixels(fit.cell), kMaxShownPixels) << c.what;
    }
}

TEST(ViewerScale, PicturesAbove256MegapixelsAreNotDecoded) {
    EXPECT_TRUE(IsDecodablePicture({16000, 16000}));
    EXPECT_TRUE(IsDecodablePicture({256000000, 1}));
    EXPECT_FALSE(IsDecodablePicture({16001, 16000}));
    EXPECT_FALSE(IsDecodablePicture({100000, 100000}));
    // 2^80 pixels do not fit in 64 bits, and a product that wrapped would come out as 0 and look
    // small, so the answer must not rest on a plain 64-bit multiplication.
    EXPECT_FALSE(IsDecodablePicture({std::int64_t{1} << 40, std::int64_t{1} << 40}));
    EXPECT_EQ(PictureTooLargeNote({20000, 15000}), "!Picture too large: 20000 x 15000 pixels");
}

}  // namespace
}  // namespace kestrel
