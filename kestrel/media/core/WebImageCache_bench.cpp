// The picture cache's trim at exit: 5,000 pictures a minute apart trimmed down to the 1,000
// newest (the folder listed again, sorted, 4,000 deleted), beside `rm` of the same 4,000 files.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Dir.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "data/ToolBox.h"
#include "kestrel/media/core/WebImageCache.h"

namespace kestrel::media {
namespace {

namespace fs = std::filesystem;

// At a minute apart the oldest picture is about three and a half days old, far inside the
// two-month limit, so only the count of 1,000 decides what is deleted.
constexpr int kBenchPictures = 5000;

// A folder of 5,000 small pictures named by their age in minutes, made afresh for each round.
struct BenchPictureFolder {
    fs::path folder = fs::temp_directory_path() /
                      ("kestrel-webimage-bench-" + std::to_string(data::RandomNumber()));
    BenchPictureFolder() {
        fs::create_directories(folder);
        const data::Time now = data::Now();
        for (int minutes = 1; minutes <= kBenchPictures; ++minutes) {
            const std::string path = (folder / (std::to_string(minutes) + ".png")).string();
            (void)data::SetFileContent(path, "x");
            (void)data::SetPathModified(path, now.Add(-std::chrono::minutes(minutes)));
        }
    }
    // The error_code overload doesn't throw, so a folder that can't be removed doesn't end the
    // run.
    ~BenchPictureFolder() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

// Only the span given to SetIterationTime is reported, because of UseManualTime below; making,
// counting and removing the files stay out of it.
void BM_WebImageTrimFiveThousandToOneThousand(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BenchPictureFolder pictures;
        data::DirTree tree;
        WebImageServices services;
        services.resolveFolder = [&] { return tree.MakeDirs(pictures.folder.string()); };
        // The failed fetch makes the cache return its placeholder before it writes a file, so the
        // folder still holds exactly 5,000 pictures when the trim starts.
        services.fetch = [](std::string_view) {
            return data::HTTPResult{0, {}, data::Fail("offline")};
        };
        // The request that follows must come before the trim: CleanupWebImages returns at once
        // while no folder is resolved, and all 5,000 files would remain.
        WebImageCache cache(std::move(services));
        (void)cache.DownLoadWebImage("https://bench.test/");  // resolves the folder
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        cache.CleanupWebImages();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        // Counts what is on disk, not the cache's own records, so a delete that failed shows here.
        if (std::distance(fs::directory_iterator(pictures.folder), fs::directory_iterator()) !=
            1000) {
            state.SkipWithError("the trim left other than 1,000 pictures");
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WebImageTrimFiveThousandToOneThousand)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The measured time includes starting the shell and rm, not just the deletions.
void BM_WebImageRmOfTheSameFourThousand(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BenchPictureFolder pictures;
        std::string command = "cd '" + pictures.folder.string() + "' && rm";
        // Names are ages in minutes, so 1001 to 5000 are the very files the trim deletes. The cd
        // keeps each name short in a command of some 36,000 characters.
        for (int minutes = 1001; minutes <= kBenchPictures; ++minutes)
            command += " " + std::to_string(minutes) + ".png";
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("rm failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_WebImageRmOfTheSameFourThousand)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
}  // namespace kestrel::media
