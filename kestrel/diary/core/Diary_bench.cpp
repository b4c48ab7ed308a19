// Ten years of diary entries (36,500: ten a day, 2 KB of text and three sub-topics each): loading
// and saving the diary beside reading and writing the same file as a generic JSON value, and a
// full rebuild of the period tree with all five levels beside a plain sort of the entries.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "data/JsonZipFile.h"
#include "data/Path.h"
#include "kestrel/common/core/JsonNode.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/diary/core/DiaryFile.h"
#include "kestrel/diary/core/DiaryPeriods.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Together 36,500 entries. LoadDiaryFile checks the loaded count against this product, so changing
// either number changes the file and the check alike.
constexpr int kDays = 3650;
constexpr int kEntriesADay = 10;

// About 2 KB of markdown that differs from entry to entry.
std::string Text(int n) {
    // The heading holds n itself. The sentence below depends only on n % 17 and n % 5, so it
    // recurs every 85 entries and stays the same throughout one text.
    std::string text = "# Day " + std::to_string(n) + "\n\n";
    // Whole sentences are added until the size reaches 2,048 bytes, so a text runs over by less
    // than one sentence.
    while (text.size() < 2048) {
        text += "Walked " + std::to_string(n % 17) + " km along the river, met " +
                std::to_string(n % 5) + " friends and wrote *notes* about the weather. ";
    }
    return text;
}

struct Generated {
    std::string folder;
    std::string path;
};

// Writes the diary file once.
const Generated& Generate() {
    // A function-local static runs the lambda on the first call alone. Each benchmark calls
    // Generate before its timed loop, and the library may run a benchmark function several times,
    // so the file is written once and never inside a measurement.
    static const Generated generated = [] {
        Generated out;
        const fs::path folder = fs::temp_directory_path() / "kestrel-diary-bench";
        // Starts from an empty folder, so files saved by an earlier run do not lie beside the new
        // diary.
        fs::remove_all(folder);
        fs::create_directories(folder);
        out.folder = folder.string();
        out.path = DiaryFilePath(out.folder);
        Diary diary;
        for (int day = 0; day < kDays; ++day) {
            for (int i = 0; i < kEntriesADay; ++i) {
                // A running number without gaps from 0 to 36,499: day 2, entry 3 gives 23.
                const int n = day * kEntriesADay + i;
                // The day argument runs from 1 to 3650 within January, so the spread over the
                // years rests on Date carrying the surplus into later months; day 3650 is 28
                // December 2024. The first day's entries are at 8:00, 9:01 and so on to 17:09, so
                // entries are made in rising time order.
                auto entry = NewDiaryEntry(data::Time::Date(2015, 1, 1 + day, 8 + i, n % 60));
                entry->Where = n % 3 ? "Home" : "Gent";
                entry->topic.What = Text(n);
                for (const char* id : {"walk", "friends", "weather"}) {
                    auto topic = std::make_unique<DiaryTopic>();
                    topic->ID = id;
                    topic->What = "about " + std::string(id);
                    entry->topic.Topics.push_back(std::move(topic));
                }
                diary.AddEntry(std::move(entry));
            }
        }
        // Every benchmark needs this file, so there is no point in going on without it.
        if (!WriteDiaryFile(diary, out.path)) std::abort();
        return out;
    }();
    return generated;
}

void LoadDiaryFile(benchmark::State& state) {
    const Generated& file = Generate();
    for (auto _ : state) {
        ScriptedAsker asker;
        // A fixed date just after the last entry keeps the work the same on whatever day the
        // benchmark runs.
        auto diary = LoadDiary(file.folder, data::Time::Date(2025, 1, 1), asker);
        if (diary->Entries.size() != kDays * kEntriesADay) state.SkipWithError("not loaded");
        // Keeps the optimizer from discarding the result. The diary also dies at the end of each
        // pass, so freeing it is part of the time.
        benchmark::DoNotOptimize(diary);
    }
}
BENCHMARK(LoadDiaryFile)->Unit(benchmark::kMillisecond);

void LoadGenericJson(benchmark::State& state) {
    const Generated& file = Generate();
    for (auto _ : state) {
        // A new node for each pass, so that building and freeing the whole tree are timed as they
        // are in LoadDiaryFile.
        JsonNode node;
        if (!data::LoadJSON(file.path, node, true)) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(node);
    }
}
BENCHMARK(LoadGenericJson)->Unit(benchmark::kMillisecond);

void SaveDiaryFile(benchmark::State& state) {
    const Generated& file = Generate();
    ScriptedAsker asker;
    auto diary = LoadDiary(file.folder, data::Time::Date(2025, 1, 1), asker);
    // Saves under another name, so the generated file stays as it was for the benchmarks that load
    // it.
    const std::string path = data::JoinPath(file.folder, "Saved.Diary.kst");
    for (auto _ : state) {
        if (!WriteDiaryFile(*diary, path)) state.SkipWithError("not saved");
    }
}
BENCHMARK(SaveDiaryFile)->Unit(benchmark::kMillisecond);

void SaveGenericJson(benchmark::State& state) {
    const Generated& file = Generate();
    JsonNode node;
    // Loading comes before the timed loop, which then measures the writing alone.
    if (!data::LoadJSON(file.path, node, true)) std::abort();
    const std::string path = data::JoinPath(file.folder, "Generic.Diary.kst");
    for (auto _ : state) {
        if (!data::SaveJSON(path, node, true)) state.SkipWithError("not saved");
    }
}
BENCHMARK(SaveGenericJson)->Unit(benchmark::kMillisecond);

DiaryOption AllLevels() {
    DiaryOption option;
    option.ByYear = option.ByQuarter = option.ByMonth = option.ByWeek = option.ByDay = true;
    option.ShowMonthName = option.ShowDayName = true;
    return option;
}

void RebuildPeriods(benchmark::State& state) {
    const Generated& file = Generate();
    ScriptedAsker asker;
    auto diary = LoadDiary(file.folder, data::Time::Date(2025, 1, 1), asker);
    const DiaryOption option = AllLevels();
    for (auto _ : state) {
        // The same loaded entries serve every pass; building and freeing the periods is what gets
        // timed.
        auto periods = MakeTimePeriods(diary->Entries, option, data::Time::Date(2025, 1, 1));
        benchmark::DoNotOptimize(periods);
    }
}
BENCHMARK(RebuildPeriods)->Unit(benchmark::kMillisecond);

void SortEntriesOnly(benchmark::State& state) {
    const Generated& file = Generate();
    ScriptedAsker asker;
    auto diary = LoadDiary(file.folder, data::Time::Date(2025, 1, 1), asker);
    for (auto _ : state) {
        // Sorts the one list in place, so every pass after the first is timed on entries already
        // in order.
        SortEntries(diary->Entries);
        // Makes the compiler treat the reordered list as observed, since the sort returns nothing
        // to pass to DoNotOptimize.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SortEntriesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel
