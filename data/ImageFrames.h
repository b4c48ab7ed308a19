#pragma once
// Frame counts of animated images, read from the file structure without decoding pixels: the
// image descriptors of a GIF and the animation control of an animated PNG.

#include <cstdint>
#include <string_view>

namespace data {

// The number of images in GIF data; 0 when it is no GIF or its structure breaks off before the
// trailer (a file cut short after whole frames still counts those frames).
std::int64_t GifFrameCount(std::string_view file);
// The number of frames of PNG data: the "acTL" chunk's count for an animated PNG, 1 for a plain
// one, 0 when it is no PNG.
std::int64_t PngFrameCount(std::string_view file);

}  // namespace data
