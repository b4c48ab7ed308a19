#pragma once
// The PDF library's bitmaps into the program's pictures: 32-bit pixels whose little-endian value
// holds blue in bits 0-7, green in 8-15, red in 16-23 and alpha in 24-31, turned into bytes in
// the order red, green, blue, alpha.
//
// Large buffers are converted in bands of rows on a throttle of at most one worker a processor
// (or `maxWorkers`), all joined before the call returns: the buffer need only live for the call.

#include <cstdint>

#include "data/Error.h"
#include "data/PixelImage.h"

namespace pdfview {

// A buffer of `height` rows of `stride` bytes, each row starting with `width` pixels.
struct BgraBuffer {
    const void* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
};

// A new picture of the buffer's size; a buffer whose figures don't hold (no pixels, a side
// below 1, a stride shorter than a row) is refused.
[[nodiscard]] data::Result<data::PixelImage> BufferAsRGBA(const BgraBuffer& buffer,
                                                          int maxWorkers = 0);
// The buffer drawn into `picture` with its top-left corner at left, top; what lies outside the
// picture is left out.
[[nodiscard]] data::Status BufferAddRGBA(data::PixelImage& picture, int left, int top,
                                         const BgraBuffer& buffer, int maxWorkers = 0);

}  // namespace pdfview
