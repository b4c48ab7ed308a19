/*
 * Encodes generated images and checks that the reader gives back the same size and pixels, and
 * that images whose pixel data do not fit their size are refused.
 */
#include <gtest/gtest.h>

#include "data/PngImage.h"

namespace data {
namespace {

PixelImage Pattern(int width, int height, bool translucent) {
    PixelImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.pixels[(std::size_t(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>((x ^ y) * 3);
            p[2] = static_cast<std::uint8_t>(y * 11);
            // Alpha is 0 at (0, 0), so even the 1 x 1 picture is translucent. Pixel (50, 2) gives
            // 250 + 6 = 256, also alpha 0, with a red of 96 that must survive.
            p[3] = translucent ? static_cast<std::uint8_t>(x * 5 + y * 3) : 255;
        }
    }
    return image;
}

// Byte 25 of the file is the colour type: 8 bytes of signature, 8 of chunk length and type, then 9
// into the header body.
TEST(PngWriter, RoundTripsThroughTheReader) {
    for (const bool translucent : {false, true}) {
        for (const auto& [width, height] :
             {std::pair{1, 1}, std::pair{800, 300}, std::pair{33, 7}}) {
            const PixelImage image = Pattern(width, height, translucent);
            const auto file = EncodePng(image);
            ASSERT_TRUE(file);
            // Colour type: RGB for opaque pictures, RGBA otherwise.
            EXPECT_EQ(static_cast<int>((*file)[25]), translucent ? 6 : 2);
            const auto decoded = DecodePng(*file);
            ASSERT_TRUE(decoded) << decoded.error().Text();
            EXPECT_EQ(decoded->width, width);
            EXPECT_EQ(decoded->height, height);
            EXPECT_EQ(decoded->pixels, image.pixels) << width << "x" << height;
        }
    }
}

TEST(PngWriter, RefusesAnImageWithoutPixels) {
    EXPECT_FALSE(EncodePng(PixelImage{}));
    // 15 bytes is one short of 2 * 2 * 4.
    EXPECT_FALSE(EncodePng(PixelImage{2, 2, std::vector<std::uint8_t>(15)}));
}

}  // namespace
}  // namespace data
