#pragma once
// A raster image in memory, as the image readers, the resampler and the codecs pass it around.

#include <cstdint>
#include <vector>

namespace data {

// An image of 4 bytes a pixel (any channel order), rows top to bottom without padding.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
};

}  // namespace data
