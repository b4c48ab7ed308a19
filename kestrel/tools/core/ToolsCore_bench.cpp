// The file tools against the programs that do the same on the same warm trees: the search walk
// beside find(1), rename planning of 10,000 files, the disk-usage gathering beside du(1), the
// duplicate search by content beside jdupes, fdupes and rdfind, whose groups must equal jdupes's
// and whose every pair must hold the same bytes, and a photograph import beside cp(1).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/files/core/DirTotal.h"
#include "kestrel/tools/core/PhotoImport.h"
#include "kestrel/tools/core/PhotoImportRun.h"
#include "kestrel/tools/core/RenamePlan.h"
#include "kestrel/tools/core/SearchWalk.h"
#include "kestrel/tools/core/duplicate_oracle_test.h"

namespace kestrel {
namespace {

using data::testing_support::TempFolder;

void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::abort();
}

// 100,000 files in 1,000 folders.
const TempFolder& WalkTree() {
    // Objects of their own, so that the trees are removed when the program ends.
    static const TempFolder tree;
    static const bool made = (data::testing_support::MakeGeneratedTree(tree), true);
    (void)made;
    return tree;
}

DirSearch AllOfType(std::string_view ext) {
    DirSearch search;
    search.Dir = WalkTree().text;
    search.Check = {.DirID = "*", .FileID = "", .FileExt = std::string(ext)};
    return search;
}

// The tree's files all have the one extension, so every walk finds all 100,000, as find does.
void BM_SearchWalkIntoNewMirror(benchmark::State& state) {
    const DirSearch search = AllOfType("TXT");  // the tree is made before the clock runs
    std::size_t found = 0;
    for (auto _ : state) {
        data::DirTree tree;
        found = RunSearch(tree, search)->files.size();
    }
    state.counters["files"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchWalkIntoNewMirror)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchWalkOverKnownMirror(benchmark::State& state) {
    const DirSearch search = AllOfType("TXT");
    data::DirTree tree;
    std::size_t found = RunSearch(tree, search)->files.size();
    for (auto _ : state)
        found = RunSearch(tree, search)->files.size();
    state.counters["files"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchWalkOverKnownMirror)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindIname(benchmark::State& state) {
    const std::string command = "find '" + WalkTree().text + "' -iname '*.txt' > /dev/null";
    Shell(command);  // warm
    for (auto _ : state)
        Shell(command);
}
BENCHMARK(BM_FindIname)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlanRenames(benchmark::State& state) {
    data::DirTree tree;
    auto run = RunSearch(tree, AllOfType("txt"));
    run->files.resize(10000);
    DirRename rename;
    rename.Search.Check = {.DirID = "*", .FileID = "file*", .FileExt = "*"};
    rename.ChangeTo = {.DirID = "*", .FileID = "photo_*", .FileExt = "*", .Digits = 3};
    std::size_t planned = 0;
    for (auto _ : state)
        planned = PlanRenames(rename, run->top->Title.Str(), run->files).size();
    state.counters["planned"] = static_cast<double>(planned);
}
BENCHMARK(BM_PlanRenames)->Unit(benchmark::kMillisecond)->Iterations(3);

// The disk-usage dialog's walk: every folder read afresh, its total and its files listed.
std::int64_t GatherDiskUsage(data::DirTree& tree, const std::string& path) {
    data::Dir* top = tree.GetByName(path);
    std::vector<std::pair<std::int64_t, const void*>> items;
    const DirTotal total = Total(*top, 0, [&](data::Dir& dir, const DirTotal& own) {
        items.emplace_back(own.Size, &dir);
        for (data::File* file : dir.Files())
            if (file->Exists()) items.emplace_back(file->Size(), file);
        return true;
    });
    benchmark::DoNotOptimize(items.data());
    return total.Size;
}

void BM_DiskUsageIntoNewMirror(benchmark::State& state) {
    const std::string top = WalkTree().text;
    std::int64_t size = 0;
    for (auto _ : state) {
        data::DirTree tree;
        size = GatherDiskUsage(tree, top);
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_DiskUsageIntoNewMirror)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DiskUsageOverKnownMirror(benchmark::State& state) {
    const std::string top = WalkTree().text;
    data::DirTree tree;
    std::int64_t size = GatherDiskUsage(tree, top);
    for (auto _ : state)
        size = GatherDiskUsage(tree, top);
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_DiskUsageOverKnownMirror)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DuApparentSize(benchmark::State& state) {
    const std::string command = "du -s --apparent-size '" + WalkTree().text + "' > /dev/null";
    Shell(command);  // warm
    for (auto _ : state)
        Shell(command);
}
BENCHMARK(BM_DuApparentSize)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20,000 files of 1 KiB to 4 MiB (most small; about 3 GB) shaped as the oracle test's tree.
const TempFolder& DuplicateTree() {
    static const TempFolder tree;
    static const bool made = (testing::DuplicateTreeMaker(tree, {.largest = 4 << 20}).Make(), true);
    (void)made;
    return tree;
}

std::string WholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void BM_DuplicatesByContent(benchmark::State& state) {
    const std::string top = DuplicateTree().text;
    const testing::FirstNames names(top);
    const testing::PathGroups theirs = testing::JdupesGroups(top, names);
    testing::PathGroups ours = testing::FinderGroups(top, names);
    if (ours != theirs) {
        std::fprintf(stderr, "groups differ from jdupes's: %zu against %zu\n", ours.size(),
                     theirs.size());
        std::abort();
    }
    for (const auto& group : ours) {
        const std::string first = WholeFile(*group.begin());
        for (const std::string& other : group)
            if (WholeFile(other) != first) {
                std::fprintf(stderr, "a reported pair differs: %s\n", other.c_str());
                std::abort();
            }
    }
    for (auto _ : state)
        ours = testing::FinderGroups(top, names);
    state.counters["groups"] = static_cast<double>(ours.size());
}
BENCHMARK(BM_DuplicatesByContent)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DuplicatePeer(benchmark::State& state, const char* program) {
    const std::string command =
        std::string(program) + " '" + DuplicateTree().text + "' > /dev/null";
    Shell(command);  // warm
    for (auto _ : state)
        Shell(command);
}
BENCHMARK_CAPTURE(BM_DuplicatePeer, jdupes, "jdupes -q -r")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_DuplicatePeer, fdupes, "fdupes -q -r")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_DuplicatePeer, rdfind, "rdfind -dryrun true -outputname /dev/null")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 1,000 photographs of 2 MB, each named by its own minute of 2023, beside a storage tree of
// 20,000 files in 200 day folders.
struct PhotoTrees {
    PhotoTrees();
    TempFolder temp;
    std::string import = temp / "import", storage = temp / "S";
};

PhotoTrees::PhotoTrees() {
    std::mt19937_64 random(2023);
    std::string photo(2000000, '\0');
    for (char& byte : photo)
        byte = static_cast<char>(random());
    temp.MakeDirs("import");
    for (int n = 0; n < 1000; ++n) {
        std::copy_n(reinterpret_cast<const char*>(&n), sizeof n, photo.data());
        char name[64];
        std::snprintf(name, sizeof name, "import/IMG_2023%02d%02d_%02d%02d00.jpg", 1 + n % 12,
                      1 + n % 28, n / 60 % 24, n % 60);
        temp.Write(name, photo);
    }
    for (int day = 0; day < 200; ++day) {
        char folder[64];
        std::snprintf(folder, sizeof folder, "S/Year2022/2022-%02d-%02d", 1 + day % 12,
                      1 + day / 12);
        temp.MakeDirs(folder);
        for (int n = 0; n < 100; ++n)
            temp.Write(std::string(folder) + "/old" + std::to_string(n) + ".jpg",
                       "stored " + std::to_string(day * 100 + n));
    }
}

const PhotoTrees& PhotoTree() {
    static const PhotoTrees trees;
    return trees;
}

// The user and system seconds of this process's threads, or of its ended children.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The originals are kept, so both sides copy; the copies are removed after each run.
void BM_PhotoImportNoDoubles(benchmark::State& state) {
    const PhotoTrees& trees = PhotoTree();
    ScriptedAsker asker;
    RecordingAssist speech;
    const PhotographSettings settings{.ImportDir = trees.import,
                                      .StorageDir = trees.storage,
                                      .Since = DefaultSince(),
                                      .Until = DefaultUntil(),
                                      .KeepOriginal = true,
                                      .NoDoubles = true};
    int stored = 0;
    double cpu = 0;
    for (auto _ : state) {
        asker.Push(true);
        const double before = CpuSeconds(RUSAGE_SELF);
        data::DirTree tree;
        const std::atomic<bool> cancel{false};
        stored = RunPhotoImport(tree, settings, {}, asker, speech, cancel).stored;
        cpu += CpuSeconds(RUSAGE_SELF) - before;
        state.PauseTiming();
        std::filesystem::remove_all(data::JoinPath(trees.storage, "Year2023"));
        state.ResumeTiming();
    }
    state.counters["stored"] = stored;
    // Every thread of the run, the flushing ones too.
    state.counters["cpu_s"] = cpu;
}
BENCHMARK(BM_PhotoImportNoDoubles)->Unit(benchmark::kMillisecond)->Iterations(1);

// A plain cp, and one whose copies are then on disk as the program's are (each file synced).
void BM_CpPhotos(benchmark::State& state, bool synced) {
    const PhotoTrees& trees = PhotoTree();
    const std::string target = data::JoinPath(trees.storage, "Year2023");
    std::string command =
        "mkdir '" + target + "' && cp '" + trees.import + "'/*.jpg '" + target + "'";
    if (synced) command += " && sync '" + target + "'/*.jpg";
    double cpu = 0;
    for (auto _ : state) {
        const double before = CpuSeconds(RUSAGE_CHILDREN);
        Shell(command);
        cpu += CpuSeconds(RUSAGE_CHILDREN) - before;
        state.PauseTiming();
        std::filesystem::remove_all(target);
        state.ResumeTiming();
    }
    state.counters["cpu_s"] = cpu;
}
BENCHMARK_CAPTURE(BM_CpPhotos, plain, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_CpPhotos, synced, true)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kestrel
