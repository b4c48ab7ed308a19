// Sorting the file table's 100,000 rows by each column (the rows as references to their keys, as
// the table holds its files), beside sorting the bare keys of that column, with the same
// comparison, in one vector of values.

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

// The bare keys of each column with the same comparison: the column's text or number and, where
// the column falls back to it, the name, side by side in one vector (no references).
struct BareKey {
    std::string_view text;
    std::int64_t number = 0;
    std::string_view name;
};

void SortBareKeys(benchmark::State& state) {
    const auto column = kestrel::FileColumn(state.range(0));
    const bool numeric = column == kestrel::FileColumn::Size || column == kestrel::FileColumn::Date;
    for (auto _ : state) {
        std::vector<BareKey> keys;
        keys.reserve(Keys().size());
        for (const auto& key : Keys()) {
            switch (column) {
                case kestrel::FileColumn::Name:
                    keys.push_back({key.ID, 0, {}});
                    break;
                case kestrel::FileColumn::Type:
                    keys.push_back({key.ext, 0, key.ID});
                    break;
                case kestrel::FileColumn::Size:
                    keys.push_back({{}, key.size, key.ID});
                    break;
                case kestrel::FileColumn::Date:
                    keys.push_back({{}, key.date.UnixSeconds(), {}});
                    break;
                case kestrel::FileColumn::Label:
                    keys.push_back({key.label, 0, key.ID});
                    break;
                case kestrel::FileColumn::Description:
                    keys.push_back({key.title, 0, key.ID});
                    break;
            }
        }
        std::stable_sort(keys.begin(), keys.end(), [&](const BareKey& a, const BareKey& b) {
            if (numeric) {
                if (a.number != b.number) return a.number < b.number;
            } else if (a.text != b.text) {
                if (int c = data::StringCompare(a.text, b.text, true); c != 0) return c < 0;
            }
            return !a.name.empty() && data::StringCompare(a.name, b.name, true) < 0;
        });
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(SortBareKeys)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
