#include "data/Resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace data {

std::optional<PixelSize> FitImageSize(PixelSize image, PixelSize box, bool shrink, bool grow) {
    if (image.width <= 0 || image.height <= 0 || box.width <= 0 || box.height <= 0)
        return std::nullopt;
    const double w = double(image.width), h = double(image.height);
    double factor = std::min(double(box.width) / w, double(box.height) / h);
    if (factor > 4) factor = 4;
    if (factor > 1 && factor < 1.1) factor = 1;
    if (factor > 1) {
        while (factor > 1 && (w * factor) * (h * factor) > 64'000'000)
            factor -= 0.01;
        // An image that already holds more pixels than that is not shrunk by the steps' rounding.
        if (factor <= 1) factor = 1;
    }
    if (factor == 1 || (factor > 1 && !grow) || (factor < 1 && !shrink)) return std::nullopt;
    return PixelSize{std::max<std::int64_t>(1, std::int64_t(w * factor)),
                     std::max<std::int64_t>(1, std::int64_t(h * factor))};
}

namespace {

constexpr double kRadius = 3;

double Lanczos3(double x) {
    if (x == 0) return 1;
    if (x <= -kRadius || x >= kRadius) return 0;
    const double pix = std::numbers::pi * x;
    return kRadius * std::sin(pix) * std::sin(pix / kRadius) / (pix * pix);
}

// For each output position along one axis: the first source index and the normalised weights.
struct Taps {
    std::vector<int> first;
    std::vector<std::vector<double>> weights;
};

Taps MakeTaps(int source, int target) {
    Taps taps;
    const double scale = double(source) / double(target);
    // When shrinking, the filter widens so that every source pixel contributes.
    const double support = scale > 1 ? scale : 1;
    for (int i = 0; i < target; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int low = std::max(0, int(std::floor(centre - kRadius * support)));
        const int high = std::min(source - 1, int(std::ceil(centre + kRadius * support)));
        std::vector<double> weights;
        double sum = 0;
        for (int j = low; j <= high; ++j) {
            const double weight = Lanczos3((j - centre) / support);
            weights.push_back(weight);
            sum += weight;
        }
        if (sum != 0)
            for (auto& weight : weights)
                weight /= sum;
        taps.first.push_back(low);
        taps.weights.push_back(std::move(weights));
    }
    return taps;
}

std::uint8_t Clamp(double value) {
    return std::uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

PixelImage ResampleLanczos3(const PixelImage& image, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    PixelImage result{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < std::size_t(image.width) * image.height * 4)
        return result;
    // Horizontal pass into a buffer of full precision, then the vertical pass.
    const Taps across = MakeTaps(image.width, width), down = MakeTaps(image.height, height);
    std::vector<double> rows(std::size_t(width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                const auto& weights = across.weights[x];
                for (std::size_t k = 0; k < weights.size(); ++k)
                    sum +=
                        weights[k] *
                        image.pixels[(std::size_t(y) * image.width + across.first[x] + k) * 4 + c];
                rows[(std::size_t(y) * width + x) * 4 + c] = sum;
            }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                const auto& weights = down.weights[y];
                for (std::size_t k = 0; k < weights.size(); ++k)
                    sum += weights[k] * rows[((down.first[y] + k) * width + x) * 4 + c];
                result.pixels[(std::size_t(y) * width + x) * 4 + c] = Clamp(sum);
            }
    return result;
}

}  // namespace data
