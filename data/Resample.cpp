#include "data/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "data/Throttle.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Output rows a band of the vertical pass holds at most: each band also filters the source rows
// its first and last rows reach into, so bands much smaller than this would filter many rows
// twice, and much larger ones keep a large buffer per worker.
constexpr int kMaxBandRows = 64;
// Bands a worker gets on average, so that a worker slowed by the machine holds up little.
constexpr int kBandsPerWorker = 2;
// Below this many output pixels the workers cost more than they save.
constexpr std::int64_t kPixelsForResampleWorkers = 128 * 1024;

double Lanczos3(double x) {
    if (x == 0) return 1;
    if (x <= -kRadius || x >= kRadius) return 0;
    const double pix = std::numbers::pi * x;
    return kRadius * std::sin(pix) * std::sin(pix / kRadius) / (pix * pix);
}

// For each output position along one axis: the first source index, the number of source pixels
// it reads and their normalised weights, `stride` apart in one flat list.
struct Taps {
    std::vector<int> first, count;
    std::vector<float> weights;
    int stride = 0;

    const float* WeightsOf(int i) const { return weights.data() + std::size_t(i) * stride; }
};

Taps MakeTaps(int source, int target) {
    Taps taps;
    const double scale = double(source) / double(target);
    // When shrinking, the filter widens so that every source pixel contributes.
    const double support = scale > 1 ? scale : 1;
    taps.stride = int(std::ceil(kRadius * support)) * 2 + 2;
    taps.first.resize(target);
    taps.count.resize(target);
    taps.weights.assign(std::size_t(target) * taps.stride, 0.0f);
    std::vector<double> weights;
    for (int i = 0; i < target; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int low = std::max(0, int(std::floor(centre - kRadius * support)));
        const int high = std::min(source - 1, int(std::ceil(centre + kRadius * support)));
        weights.clear();
        double sum = 0;
        for (int j = low; j <= high; ++j) {
            const double weight = Lanczos3((j - centre) / support);
            weights.push_back(weight);
            sum += weight;
        }
        if (sum != 0)
            for (auto& weight : weights)
                weight /= sum;
        taps.first[i] = low;
        taps.count[i] = int(weights.size());
        std::copy(weights.begin(), weights.end(),
                  taps.weights.begin() + std::size_t(i) * taps.stride);
    }
    return taps;
}

std::uint8_t ToByte(float value) {
    // Rounds halves up, as the values are never below 0 here.
    return std::uint8_t(std::clamp(value, 0.0f, 255.0f) + 0.5f);
}

#if defined(__SSE2__)

// Two pixels' four channels each, as floats.
void PixelPairAsFloats(const std::uint8_t* pixels, __m128& first, __m128& second) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i words =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels)), zero);
    first = _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
    second = _mm_cvtepi32_ps(_mm_unpackhi_epi16(words, zero));
}

// The weighted sum of `count` pixels from `pixels` on, per channel, into to[0..3].
void WeightedPixels(const std::uint8_t* pixels, const float* weights, int count, float* to) {
    // Two sums, so that each addition need not wait for the one before.
    __m128 even = _mm_setzero_ps(), odd = _mm_setzero_ps();
    int k = 0;
    for (; k + 1 < count; k += 2, pixels += 8) {
        __m128 first, second;
        PixelPairAsFloats(pixels, first, second);
        even = _mm_add_ps(even, _mm_mul_ps(_mm_set1_ps(weights[k]), first));
        odd = _mm_add_ps(odd, _mm_mul_ps(_mm_set1_ps(weights[k + 1]), second));
    }
    if (k < count) {
        std::int32_t last;
        std::memcpy(&last, pixels, 4);
        const __m128i zero = _mm_setzero_si128();
        const __m128 channels = _mm_cvtepi32_ps(
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(last), zero), zero));
        even = _mm_add_ps(even, _mm_mul_ps(_mm_set1_ps(weights[k]), channels));
    }
    _mm_storeu_ps(to, _mm_add_ps(even, odd));
}

// sums[i] += weight * row[i] for `count` values, a multiple of 4.
void AddWeightedRow(float* sums, const float* row, float weight, std::size_t count) {
    const __m128 factor = _mm_set1_ps(weight);
    for (std::size_t i = 0; i < count; i += 4)
        _mm_storeu_ps(sums + i, _mm_add_ps(_mm_loadu_ps(sums + i),
                                           _mm_mul_ps(factor, _mm_loadu_ps(row + i))));
}

#else

void WeightedPixels(const std::uint8_t* pixels, const float* weights, int count, float* to) {
    float c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    for (int k = 0; k < count; ++k, pixels += 4) {
        const float weight = weights[k];
        c0 += weight * float(pixels[0]);
        c1 += weight * float(pixels[1]);
        c2 += weight * float(pixels[2]);
        c3 += weight * float(pixels[3]);
    }
    to[0] = c0;
    to[1] = c1;
    to[2] = c2;
    to[3] = c3;
}

void AddWeightedRow(float* sums, const float* row, float weight, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        sums[i] += weight * row[i];
}

#endif

// One band of output rows, [firstRow, endRow): the source rows they reach are filtered
// horizontally into a buffer of the band's own, which the vertical pass then reads.
struct Band {
    const PixelImage& image;
    const Taps& across;
    const Taps& down;
    PixelImage& result;

    void Run(int firstRow, int endRow) const {
        const int width = result.width;
        const std::size_t rowFloats = std::size_t(width) * 4;
        const int low = down.first[firstRow];
        const int high = down.first[endRow - 1] + down.count[endRow - 1];
        std::vector<float> rows(std::size_t(high - low) * rowFloats);
        for (int y = low; y < high; ++y)
            FilterRow(image.pixels.data() + std::size_t(y) * image.width * 4,
                      rows.data() + std::size_t(y - low) * rowFloats);
        std::vector<float> sums(rowFloats);
        for (int y = firstRow; y < endRow; ++y) {
            std::fill(sums.begin(), sums.end(), 0.0f);
            const float* weights = down.WeightsOf(y);
            for (int k = 0; k < down.count[y]; ++k) {
                const float weight = weights[k];
                const float* row = rows.data() + std::size_t(down.first[y] + k - low) * rowFloats;
                AddWeightedRow(sums.data(), row, weight, rowFloats);
            }
            std::uint8_t* out = result.pixels.data() + std::size_t(y) * rowFloats;
            for (std::size_t i = 0; i < rowFloats; ++i)
                out[i] = ToByte(sums[i]);
        }
    }

    // One source row scaled across, the four channels of a pixel side by side.
    void FilterRow(const std::uint8_t* source, float* to) const {
        for (int x = 0; x < result.width; ++x, to += 4)
            WeightedPixels(source + std::size_t(across.first[x]) * 4, across.WeightsOf(x),
                           across.count[x], to);
    }
};

}  // namespace

PixelImage ResampleLanczos3(const PixelImage& image, int width, int height, int maxWorkers) {
    width = std::max(1, width);
    height = std::max(1, height);
    PixelImage result{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < std::size_t(image.width) * image.height * 4)
        return result;
    const Taps across = MakeTaps(image.width, width), down = MakeTaps(image.height, height);
    const Band band{image, across, down, result};
    int workers = Throttle::EffectiveMax(maxWorkers, Throttle::Processors());
    if (std::int64_t{width} * height < kPixelsForResampleWorkers) workers = 1;
    const int bands = std::max((height + kMaxBandRows - 1) / kMaxBandRows,
                               std::min(height, workers * kBandsPerWorker));
    const int rowsPerBand = (height + bands - 1) / bands;
    if (workers <= 1) {
        for (int from = 0; from < height; from += rowsPerBand)
            band.Run(from, std::min(height, from + rowsPerBand));
        return result;
    }
    // Each band writes rows of its own; the throttle's end joins every worker.
    Throttle throttle(workers);
    for (int from = 0; from < height; from += rowsPerBand) {
        const int to = std::min(height, from + rowsPerBand);
        throttle.Go([&band, from, to] { band.Run(from, to); });
    }
    throttle.Wait();
    return result;
}

}  // namespace data
