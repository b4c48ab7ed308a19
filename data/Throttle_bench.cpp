// The throttle's own cost: 10,000 actions of 1 ms with at most 8 at once take ideally 1.25 s;
// the figure beside it says how close the throttle comes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "data/Throttle.h"

namespace {

void ThrottledActions(benchmark::State& state) {
    constexpr int kActions = 10000;
    constexpr int kMax = 8;
    for (auto _ : state) {
        data::Throttle throttle(kMax);
        for (int i = 0; i < kActions; ++i)
            throttle.Go([] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
        throttle.Wait();
    }
    state.counters["ideal_s"] = kActions / kMax / 1000.0;
}
BENCHMARK(ThrottledActions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
