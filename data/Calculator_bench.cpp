// The calculator on long pasted lines: depth must not multiply the cost of a line's length.

#include <benchmark/benchmark.h>

#include <string>

#include "data/Calculator.h"

namespace {

void Evaluate(benchmark::State& state, const std::string& line) {
    for (auto _ : state) {
        data::Calculator calculator;
        benchmark::DoNotOptimize(calculator.Run({line}));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(line.size()));
}

// "((((1))))" with n brackets on each side.
void BM_CalculatorNestedBrackets(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Evaluate(state, std::string(n, '(') + "1" + std::string(n, ')'));
}
BENCHMARK(BM_CalculatorNestedBrackets)
    ->Arg(200)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// "(1) + (1) + ..." with n groups.
void BM_CalculatorManyGroups(benchmark::State& state) {
    std::string line = "0";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        line += " + (1)";
    Evaluate(state, line);
}
BENCHMARK(BM_CalculatorManyGroups)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// "1^1^1^..." with n operators that group to the right.
void BM_CalculatorOperatorChain(benchmark::State& state) {
    std::string line = "1";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        line += "^1";
    Evaluate(state, line);
}
BENCHMARK(BM_CalculatorOperatorChain)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
