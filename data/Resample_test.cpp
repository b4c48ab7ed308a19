#include "data/Resample.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace data
