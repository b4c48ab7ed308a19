// Sorting the file table's 100,000 rows by each column (the rows as references to their keys, as
// the table holds its files), beside sorting the bare keys of that column with the same text or
// number comparison.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "data/Strings.h"
#include "kestrel/files/core/FileTableSort.h"

namespace {

const std::vector<kestrel::FileSortKey>& Keys() {
    static const std::vector<kestrel::FileSortKey> keys = [] {
        std::mt19937 random(7);
        const char* exts[] = {"jpg", "pdf", "txt", "PNG", "docx", "xlsx"};
        const char* titles[] = {"Picture", "Document", "Text", "", "Letter", "Sheet"};
        std::vector<kestrel::FileSortKey> result;
        for (int i = 0; i < 100'000; ++i) {
            kestrel::FileSortKey key;
            key.ID = "2024-0" + std::to_string(1 + random() % 9) + " scan " +
                     std::to_string(random() % 50'000);
            const int kind = int(random() % 6);
            key.ext = exts[kind];
            key.title = titles[kind];
            key.size = std::int64_t(random() % 5'000'000);
            key.date = data::Time::Unix(1'700'000'000 + std::int64_t(random() % 10'000'000));
            key.label = random() % 4 == 0 ? "label " + std::to_string(random() % 20) : "";
            result.push_back(std::move(key));
        }
        return result;
    }();
    return keys;
}

void SortRows(benchmark::State& state) {
    const auto column = kestrel::FileColumn(state.range(0));
    for (auto _ : state) {
        std::vector<const kestrel::FileSortKey*> rows;
        rows.reserve(Keys().size());
        for (const auto& key : Keys())
            rows.push_back(&key);
        std::stable_sort(rows.begin(), rows.end(), [&](auto a, auto b) {
            return kestrel::FileKeyBefore(column, true, *a, *b);
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(SortRows)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The bare key of each column: the name, type, label or title as text, the size or date as numbers.
void SortBareKeys(benchmark::State& state) {
    const auto column = kestrel::FileColumn(state.range(0));
    for (auto _ : state) {
        if (column == kestrel::FileColumn::Size || column == kestrel::FileColumn::Date) {
            std::vector<std::int64_t> keys;
            keys.reserve(Keys().size());
            for (const auto& key : Keys())
                keys.push_back(column == kestrel::FileColumn::Size ? key.size
                                                                   : key.date.UnixSeconds());
            std::stable_sort(keys.begin(), keys.end());
            benchmark::DoNotOptimize(keys.data());
        } else {
            std::vector<std::string_view> keys;
            keys.reserve(Keys().size());
            for (const auto& key : Keys())
                keys.push_back(column == kestrel::FileColumn::Name    ? key.ID
                               : column == kestrel::FileColumn::Type  ? key.ext
                               : column == kestrel::FileColumn::Label ? key.label
                                                                      : key.title);
            std::stable_sort(keys.begin(), keys.end(),
                             [](auto a, auto b) { return data::StringCompare(a, b, true) < 0; });
            benchmark::DoNotOptimize(keys.data());
        }
    }
}
BENCHMARK(SortBareKeys)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
