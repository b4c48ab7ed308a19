// Sorting a table column of dynamic values, as the table models do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "data/Calculator.h"
#include "data/Value.h"

namespace {

// The fixed seed gives the same column on each run, so timings can be compared. Floats, texts,
// integers and nulls come in roughly equal shares, so many comparisons are settled by kind alone.
std::vector<data::Value> Column(std::size_t rows) {
    std::mt19937 random(1);
    std::vector<data::Value> column;
    column.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        switch (random() % 4) {
            case 0:
                column.emplace_back(double(random()) / 7);
                break;
            case 1:
                column.emplace_back("name " + std::to_string(random() % 100000));
                break;
            case 2:
                column.emplace_back(std::int64_t(random()));
                break;
            default:
                column.emplace_back();
                break;
        }
    }
    return column;
}

void SortValues(benchmark::State& state) {
    const auto column = Column(std::size_t(state.range(0)));
    for (auto _ : state) {
        // Sorting works in place, so each round needs a fresh unsorted copy; the time for copying
        // is part of the result.
        auto copy = column;
        std::sort(copy.begin(), copy.end(),
                  [](const data::Value& a, const data::Value& b) { return data::less(a, b); });
        // Keeps the optimizer from dropping a sort whose result nobody reads.
        benchmark::DoNotOptimize(copy.data());
    }
    // Reports rows per second, which makes the two sizes comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SortValues)->Arg(10'000)->Arg(100'000);

void CalculatorLine(benchmark::State& state) {
    const std::vector<std::string> lines = {"x = 12.5", "total = 1 000 000 + x * 2",
                                            "max(total, 3, sqrt(16)) / (1 + 2)", "="};
    for (auto _ : state) {
        // A new calculator per round keeps variables such as x and total from carrying over; its
        // construction is timed too.
        data::Calculator calculator;
        benchmark::DoNotOptimize(calculator.Run(lines).has_value());
    }
}
BENCHMARK(CalculatorLine);

}  // namespace
