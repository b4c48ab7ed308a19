/*
 * Times two steps of the expression library separately: evaluating a short condition that was
 * parsed beforehand, and parsing a long generated chain that is never evaluated. The first answers
 * its variables from a small map through a lookup; the second needs no lookup.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "data/Expression.h"

namespace {

// A condition as a dialog's description writes it, evaluated against four variables.
void BM_ExpressionEvaluateCondition(benchmark::State& state) {
    auto parsed = data::ParseExpression("a && (b || c) && n > 3");
    if (!parsed) {
        state.SkipWithError(parsed.error().Message().c_str());
        return;
    }
    const std::map<std::string, data::Value, std::less<>> values{
        {"a", true}, {"b", false}, {"c", true}, {"n", 5.0}};
    const data::ExpressionLookup lookup =
        [&values](std::string_view name) -> data::Result<data::Value> {
        auto it = values.find(name);
        if (it == values.end()) return data::Fail("unknown ", name);
        return it->second;
    };
    for (auto _ : state) {
        auto value = parsed->Evaluate(lookup);
        // Stops the optimizer from dropping an unused value.
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ExpressionEvaluateCondition);

void BM_ExpressionParseChain(benchmark::State& state) {
    // 8 bytes per link after the leading 0 make 800,001 bytes, built outside the timed loop.
    std::string text = "0";
    for (int i = 0; i < 100'000; ++i)
        text += " + n * 2";
    for (auto _ : state) {
        auto parsed = data::ParseExpression(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ExpressionParseChain);

}  // namespace
