#include "data/Resample.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "data/Resample_test.h"

namespace data {
namespace {

TEST(Resample, FitImageSize) {
    struct Case {
        PixelSize image, box;
        bool shrink, grow;
        std::optional<PixelSize> result;
    };
    const Case cases[] = {
        {{100, 50}, {1000, 1000}, true, true, PixelSize{400, 200}},  // capped at 4
        {{100, 50}, {105, 105}, true, true, std::nullopt},           // 1.05 counts as 1
        {{100, 50}, {1000, 1000}, true, false, std::nullopt},        // growing not allowed
        {{1000, 500}, {320, 240}, true, false, PixelSize{320, 160}},
        {{1000, 500}, {320, 240}, false, true, std::nullopt},  // shrinking not allowed
        {{100, 50}, {200, 200}, false, true, PixelSize{200, 100}},
        {{0, 50}, {200, 200}, true, true, std::nullopt},
        {{100000, 1}, {10, 10}, true, true, PixelSize{10, 1}},  // never below one pixel
        // Above 64,000,000 pixels already: the lowering steps stop at 1, not just below it.
        {{10000, 10000}, {100000, 100000}, true, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitImageSize(c.image, c.box, c.shrink, c.grow), c.result)
            << c.image.width << "x" << c.image.height << " into " << c.box.width << "x"
            << c.box.height;
}

TEST(Resample, EnlargingStopsAt64MillionPixels) {
    auto size = FitImageSize({6000, 4000}, {20000, 20000}, true, true);
    ASSERT_TRUE(size);
    EXPECT_LE(size->width * size->height, 64'000'000);
    // One step of 0.01 more would have been allowed by the limit no longer.
    EXPECT_GT(double(size->width + 60) * double(size->height + 40), 64'000'000);
    EXPECT_LT(size->width, 20000);
}

TEST(Resample, Lanczos3KeepsFlatColourAndScales) {
    PixelImage flat{10, 6, {}};
    for (int i = 0; i < 60; ++i)
        flat.pixels.insert(flat.pixels.end(), {10, 120, 250, 255});
    for (auto [w, h] : {std::pair{20, 12}, {3, 2}, {1, 1}, {37, 5}}) {
        auto scaled = ResampleLanczos3(flat, w, h);
        ASSERT_EQ(scaled.width, w);
        ASSERT_EQ(scaled.height, h);
        ASSERT_EQ(scaled.pixels.size(), std::size_t(w) * h * 4);
        for (std::size_t i = 0; i < scaled.pixels.size(); i += 4) {
            EXPECT_EQ(scaled.pixels[i], 10);
            EXPECT_EQ(scaled.pixels[i + 1], 120);
            EXPECT_EQ(scaled.pixels[i + 2], 250);
            EXPECT_EQ(scaled.pixels[i + 3], 255);
        }
    }
}

TEST(Resample, Lanczos3KeepsAnEdgeInPlace) {
    // Left half black, right half white: the halves stay dark and light after doubling.
    PixelImage edge{8, 1, {}};
    for (int x = 0; x < 8; ++x) {
        const std::uint8_t v = x < 4 ? 0 : 255;
        edge.pixels.insert(edge.pixels.end(), {v, v, v, 255});
    }
    auto scaled = ResampleLanczos3(edge, 16, 1);
    EXPECT_LT(scaled.pixels[0], 10);
    EXPECT_LT(scaled.pixels[5 * 4], 40);
    EXPECT_GT(scaled.pixels[10 * 4], 215);
    EXPECT_GT(scaled.pixels[15 * 4], 245);
}

// The largest difference of one channel of one pixel between two images of one size.
int LargestDifference(const PixelImage& a, const PixelImage& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return largest;
}

// Bands, single precision and workers change nothing one can see: the result is that of the plain
// double-precision filtering within one value a channel, and the same for any number of workers
// (the larger cases are split among them, the smaller ones run on the caller's thread).
TEST(Resample, Lanczos3InBandsMatchesThePlainFilteringForAnyNumberOfWorkers) {
    struct Case {
        int width, height, toWidth, toHeight;
    };
    const Case cases[] = {
        {320, 360, 80, 90},    // a quarter, two bands on one thread
        {720, 360, 480, 280},  // shrunk by 1.5 and 1.3, on workers
        {160, 120, 400, 330},  // enlarged 2.5 times, on workers
        {640, 10, 640, 70},    // one side kept, the other enlarged 7 times, two bands
        {37, 5, 3, 200},       // odd sizes
        {300, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight);
        const PixelImage picture = data::testing::NoisyPicture(c.width, c.height);
        const PixelImage plain =
            data::testing::PlainResampleLanczos3(picture, c.toWidth, c.toHeight);
        const PixelImage alone = ResampleLanczos3(picture, c.toWidth, c.toHeight, 1);
        ASSERT_EQ(alone.width, c.toWidth);
        ASSERT_EQ(alone.height, c.toHeight);
        ASSERT_EQ(alone.pixels.size(), plain.pixels.size());
        EXPECT_LE(LargestDifference(alone, plain), 1);
        for (int workers : {3, 0})
            EXPECT_EQ(ResampleLanczos3(picture, c.toWidth, c.toHeight, workers).pixels,
                      alone.pixels)
                << workers << " workers";
    }
}

}  // namespace
}  // namespace data
