#pragma once
// Scaling of pixel images: the size an image is scaled to when it is fitted into a box, and the
// Lanczos resampling (radius 3) that scales it.

#include <cstdint>
#include <optional>

#include "data/PixelImage.h"

namespace data {

struct PixelSize {
    std::int64_t width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The size an image of `image` pixels gets when it is fitted into `box`, or none when it stays as
// it is. The factor is the smaller of the two box-to-image ratios, at most 4; a factor just above
// 1 (below 1.1) counts as 1; an enlargement is lowered in steps of 0.01 until the result holds at
// most 64,000,000 pixels. Enlarging needs `grow`, shrinking `shrink`. Sides are cut to whole
// pixels but never below one.
std::optional<PixelSize> FitImageSize(PixelSize image, PixelSize box, bool shrink, bool grow);

// The image scaled to width x height (both at least 1) by a Lanczos filter of radius 3, each
// channel on its own. Large images are scaled in bands of rows on a throttle of at most one worker
// a processor (or `maxWorkers`, as data::Throttle counts it), all joined before the call returns;
// the result is the same for any number of workers.
PixelImage ResampleLanczos3(const PixelImage& image, int width, int height, int maxWorkers = 0);

}  // namespace data
