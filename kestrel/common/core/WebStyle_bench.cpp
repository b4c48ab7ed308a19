// Style discovery up a chain of 8 folders of 2,000 files each: the first listing reads the folders
// from disk, later ones within the rescan age only walk the lists.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/Log.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/WebStyle.h"

namespace {

namespace fs = std::filesystem;

// A throwaway tree on disk, its node tree and the node of its deepest folder. The random number in
// the root's name keeps two runs from sharing a folder, and the destructor removes the whole root.
struct Chain {
    fs::path root;
    std::unique_ptr<data::DirTree> tree;
    data::Dir* deepest = nullptr;

    Chain() {
        root = fs::temp_directory_path() /
               ("kestrel-style-bench-" + std::to_string(data::RandomNumber()));
        fs::path folder = root / "D";
        std::string relative = "D";
        for (int level = 0; level < 8; ++level) {
            if (level > 0) {
                folder /= "level" + std::to_string(level);
                relative += "/level" + std::to_string(level);
            }
            fs::create_directories(folder);
            for (int i = 0; i < 2000; ++i)
                std::ofstream(folder / ("file" + std::to_string(i) + ".txt")) << "x";
            // True for levels 0 and 4, so two of the eight folders hold a template, both of the
            // same name.
            if (level % 4 == 0) std::ofstream(folder / "@header.html") << "<p>@from@ @to@</p>";
        }
        std::vector<std::unique_ptr<data::Dir>> tops;
        tops.push_back(data::Dir::NewTop("D", (root / "D").string()));
        // The path grew along with the folders, so it names the last one, "D/level1/level2" and so
        // on down to level7.
        tree = std::make_unique<data::DirTree>(std::move(tops));
        deepest = tree->GetByName(relative);
    }
    ~Chain() { fs::remove_all(root); }
};

// Each round needs a chain of its own: one listed less than 10 s ago would only be walked, not
// read. A round writes 8 x 2,000 = 16,000 plain files first, hence the small fixed number of
// rounds.
void BM_DiscoverStylesFirstScan(benchmark::State& state) {
    data::LogCapture quiet;
    for (auto _ : state) {
        state.PauseTiming();
        Chain chain;
        state.ResumeTiming();
        benchmark::DoNotOptimize(kestrel::DiscoverStyles(chain.deepest));
        state.PauseTiming();
        quiet.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DiscoverStylesFirstScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DiscoverStylesOnceScanned(benchmark::State& state) {
    data::LogCapture quiet;
    Chain chain;
    (void)kestrel::DiscoverStyles(chain.deepest);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::DiscoverStyles(chain.deepest));
        // Drops what was captured in this round, so that it can't pile up over many rounds.
        quiet.Clear();
    }
}
BENCHMARK(BM_DiscoverStylesOnceScanned)->Unit(benchmark::kMillisecond);

}  // namespace
