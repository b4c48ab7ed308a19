// Natural-order sorting and wildcard matching of a million file names, against a plain byte-wise
// sort of the same names as the yardstick.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "data/Strings.h"
#include "data/WildCard.h"

namespace data {
namespace {

// File names as a disk holds them: photos named by date and counter, numbered documents in
// mixed letter case, tracks, and scans with long digit runs.
const std::vector<std::string>& FileNames() {
    // Built on the first call and shared by the benchmarks, which work on copies or only read it.
    // The fixed seed gives repeated runs of one build the same names.
    static const std::vector<std::string> names = [] {
        std::mt19937 random(42);
        std::uniform_int_distribution<int> kind(0, 4);
        std::uniform_int_distribution<int> number(0, 99999);
        std::uniform_int_distribution<int> small(1, 120);
        const char* const words[] = {"Invoice", "invoice", "Report", "notes", "Scan", "Budget"};
        const char* const extensions[] = {"pdf", "jpg", "txt", "mp3", "docx"};
        std::vector<std::string> list;
        list.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i) {
            std::string name;
            switch (kind(random)) {
                case 0:
                    // The part after 2024 runs from 1008 to 1960 in steps of 8. It has four digits
                    // throughout, so these runs are equally long and StringCompare has to decide
                    // by their digits.
                    name = "IMG_2024" + std::to_string(1000 + small(random) * 8) + "_" +
                           std::to_string(number(random)) + ".jpg";
                    break;
                case 1:
                    // The range 1 to 120 divides evenly by 6 and by 5, so the remainders pick each
                    // word and each extension with equal chance.
                    name = std::string(words[small(random) % 6]) + " " +
                           std::to_string(small(random)) + " (" + std::to_string(small(random)) +
                           ")." + extensions[small(random) % 5];
                    break;
                case 2:
                    name = "Track" + std::to_string(small(random)) + " - Song " +
                           std::to_string(number(random)) + ".mp3";
                    break;
                case 3:
                    // Three unpadded numbers join into one run of 3 to 15 digits, so that
                    // StringCompare often decides by length alone.
                    name = "scan" + std::to_string(number(random)) +
                           std::to_string(number(random)) + std::to_string(number(random)) + ".pdf";
                    break;
                default:
                    // The '_' in place of the blank lets these names split into three fields, but
                    // keeps them out of the "invoice *.pdf" matches.
                    name = std::string(words[small(random) % 6]) + "_" +
                           std::to_string(small(random)) + "." + extensions[small(random) % 5];
                    break;
            }
            list.push_back(std::move(name));
        }
        return list;
    }();
    return names;
}

template <class Less>
void SortNames(benchmark::State& state, Less less) {
    for (auto _ : state) {
        state.PauseTiming();
        // Each round needs a fresh unsorted copy, or later rounds would sort sorted names. Copying
        // happens while the clock is stopped, as does building the list if this is the first call
        // of FileNames.
        std::vector<std::string> names = FileNames();
        state.ResumeTiming();
        std::sort(names.begin(), names.end(), less);
        // Makes the sorted data count as used, so that the compiler cannot drop the sort.
        benchmark::DoNotOptimize(names.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(FileNames().size()));
}

void BM_SortBytes(benchmark::State& state) {
    SortNames(state, [](const std::string& a, const std::string& b) { return a < b; });
}
BENCHMARK(BM_SortBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortNatural(benchmark::State& state) {
    SortNames(state, [](const std::string& a, const std::string& b) { return StringLT(a, b); });
}
BENCHMARK(BM_SortNatural)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same comparison without folding. The distance to BM_SortNatural shows the cost of ignoring
// case, though the resulting order differs too.
void BM_SortNaturalCaseSensitive(benchmark::State& state) {
    SortNames(state, [](const std::string& a, const std::string& b) {
        return StringCompare(a, b, false) < 0;
    });
}
BENCHMARK(BM_SortNaturalCaseSensitive)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three fields: a name split at its first '_' and its last '.'.
void BM_WildcardThreeFields(benchmark::State& state) {
    // Fetched before the loop, so building the list is not timed.
    const auto& names = FileNames();
    for (auto _ : state) {
        std::size_t matched = 0;
        for (const std::string& name : names) {
            // Only the IMG names and the last kind contain a '_', so about two fifths of the names
            // can count. "IMG_20241008_5.jpg" gives IMG, 20241008_5 and jpg.
            if (const auto fields = IsWildcard(name, "*_**.*")) matched += fields->size() == 3;
        }
        benchmark::DoNotOptimize(matched);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_WildcardThreeFields)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WildcardIgnoringCase(benchmark::State& state) {
    const auto& names = FileNames();
    for (auto _ : state) {
        std::size_t matched = 0;
        // Matches come from the second kind with either spelling of invoice and the extension pdf:
        // 1/5 times 1/3 times 1/5, about 13,000 of the million names.
        for (const std::string& name : names)
            matched += IsWildcardIC(name, "invoice *.pdf");
        benchmark::DoNotOptimize(matched);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_WildcardIgnoringCase)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace data
