#pragma once
// The Lanczos resampling done the plain way, as the resampler did it before it worked in bands
// and single precision: every weight worked out in double precision per output pixel, the whole
// image filtered across into one buffer, then down. The tests hold the resampler to it, and the
// benchmark sets it beside the resampler.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "data/PixelImage.h"

namespace data::testing {

inline double PlainLanczos3(double x) {
    if (x == 0) return 1;
    if (x <= -3 || x >= 3) return 0;
    const double pix = std::numbers::pi * x;
    return 3 * std::sin(pix) * std::sin(pix / 3) / (pix * pix);
}

// The normalised weights of output position `i` along an axis, from source index `first`.
inline std::vector<double> PlainWeights(int source, int target, int i, int& first) {
    const double scale = double(source) / double(target);
    const double support = scale > 1 ? scale : 1;
    const double centre = (i + 0.5) * scale - 0.5;
    first = std::max(0, int(std::floor(centre - 3 * support)));
    const int last = std::min(source - 1, int(std::ceil(centre + 3 * support)));
    std::vector<double> weights;
    double sum = 0;
    for (int j = first; j <= last; ++j) {
        weights.push_back(PlainLanczos3((j - centre) / support));
        sum += weights.back();
    }
    for (auto& weight : weights)
        weight /= sum;
    return weights;
}

inline PixelImage PlainResampleLanczos3(const PixelImage& image, int width, int height) {
    PixelImage result{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    std::vector<double> rows(std::size_t(width) * image.height * 4);
    for (int x = 0; x < width; ++x) {
        int first = 0;
        const auto weights = PlainWeights(image.width, width, x, first);
        for (int y = 0; y < image.height; ++y)
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (std::size_t k = 0; k < weights.size(); ++k)
                    sum += weights[k] *
                           image.pixels[(std::size_t(y) * image.width + first + k) * 4 + c];
                rows[(std::size_t(y) * width + x) * 4 + c] = sum;
            }
    }
    for (int y = 0; y < height; ++y) {
        int first = 0;
        const auto weights = PlainWeights(image.height, height, y, first);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (std::size_t k = 0; k < weights.size(); ++k)
                    sum += weights[k] * rows[((first + k) * width + x) * 4 + c];
                result.pixels[(std::size_t(y) * width + x) * 4 + c] =
                    std::uint8_t(std::clamp(std::lround(sum), 0L, 255L));
            }
    }
    return result;
}

// A picture of fine detail, as a photo has: smooth gradients under pseudo-random noise.
inline PixelImage NoisyPicture(int width, int height) {
    PixelImage picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            std::uint8_t* p = &picture.pixels[(std::size_t(y) * width + x) * 4];
            p[0] = std::uint8_t(x * 200 / width + (noise >> 26));
            p[1] = std::uint8_t(y * 200 / height + (noise >> 25 & 31));
            p[2] = std::uint8_t(noise >> 24);
            p[3] = std::uint8_t(x % 7 == 0 ? 128 : 255);
        }
    return picture;
}

}  // namespace data::testing
