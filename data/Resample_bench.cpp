// A 24-megapixel photo (6000 x 4000) scaled to 1500 x 1000, as the viewer fits it into its area:
// the plain double-precision filtering it replaced, then the resampler on one thread and on one
// worker a processor.
#include <benchmark/benchmark.h>

#include "data/Resample.h"
#include "data/Resample_test.h"
#include "data/Throttle.h"

namespace {

const data::PixelImage& BenchPhoto() {
    static const data::PixelImage photo = data::testing::NoisyPicture(6000, 4000);
    return photo;
}

void PlainLanczosOfAPhoto(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(data::testing::PlainResampleLanczos3(BenchPhoto(), 1500, 1000));
}
BENCHMARK(PlainLanczosOfAPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void LanczosOfAPhoto(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(data::ResampleLanczos3(BenchPhoto(), 1500, 1000, workers));
    state.counters["workers"] = data::Throttle::EffectiveMax(workers, data::Throttle::Processors());
}
BENCHMARK(LanczosOfAPhoto)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
