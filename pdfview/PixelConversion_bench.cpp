// A 64-megapixel canvas of the PDF library's pixels into the program's: on the throttle (at most
// one worker a processor) beside one thread.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pdfview/PixelConversion.h"

namespace {

constexpr int kSide = 8000;  // 64,000,000 pixels

void BM_BgraToRgba64Megapixels(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kSide) * kSide * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    const pdfview::BgraBuffer buffer{bytes.data(), kSide, kSide, kSide * 4};
    for (auto _ : state) {
        auto picture = pdfview::BufferAsRGBA(buffer, workers);
        benchmark::DoNotOptimize(picture);
    }
}
// 0: one worker a processor; 1: the calling thread alone.
BENCHMARK(BM_BgraToRgba64Megapixels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into a canvas that exists already, as a grid of pages is drawn: the conversion alone,
// without the new picture's first touch of its memory (which costs more than the conversion on
// some machines).
void BM_BgraIntoCanvas64Megapixels(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kSide) * kSide * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    const pdfview::BgraBuffer buffer{bytes.data(), kSide, kSide, kSide * 4};
    data::PixelImage canvas{kSide, kSide, std::vector<std::uint8_t>(bytes.size(), 1)};
    for (auto _ : state) {
        if (!pdfview::BufferAddRGBA(canvas, 0, 0, buffer, workers)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}
BENCHMARK(BM_BgraIntoCanvas64Megapixels)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
