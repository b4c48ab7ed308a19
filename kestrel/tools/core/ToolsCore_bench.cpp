// The file tools against the programs that do the same on the same warm trees: the search walk
// beside find(1), rename planning of 10,000 files, and the duplicate search by content beside
// jdupes, fdupes and rdfind, whose groups must equal jdupes's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "kestrel/tools/core/DuplicateFinder.h"
#include "kestrel/tools/core/RenamePlan.h"
#include "kestrel/tools/core/SearchWalk.h"

namespace kestrel {
namespace {

using data::testing_support::TempFolder;

void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::abort();
}

const TempFolder& WalkTree() {
    static const TempFolder* tree = [] {
        auto* temp = new TempFolder();
        data::testing_support::MakeGeneratedTree(*temp);
        return temp;
    }();
    return *tree;
}

DirSearch AllOfType(std::string_view ext) {
    DirSearch search;
    search.Dir = WalkTree().text;
    search.Check = {.DirID = "*", .FileID = "", .FileExt = std::string(ext)};
    return search;
}

void BM_SearchWalk(benchmark::State& state) {
    data::DirTree tree;
    std::size_t found = 0;
    for (auto _ : state)
        found = RunSearch(tree, AllOfType("TXT"))->files.size();
    state.counters["files"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// 5,000 files of 1 KiB to 128 KiB in 50 folders, with 500 groups of two or three copies and 125
// trap pairs that share size, head and tail but not their middle.
const TempFolder& DuplicateTree() {
    static const TempFolder* tree = [] {
        auto* temp = new TempFolder();
        std::mt19937_64 random(7);
        const auto bytes = [&](std::size_t size) {
            std::string text(size, '\0');
            for (char& c : text)
                c = static_cast<char>(random());
            return text;
        };
        int made = 0;
        const auto write = [&](const std::string& content) {
            const std::string folder = "d" + std::to_string(made % 50);
            temp->MakeDirs(folder);
            temp->Write(folder + "/f" + std::to_string(made++) + ".bin", content);
        };
        for (int group = 0; group < 500; ++group) {
            const std::string content = bytes(1024 + random() % (127 * 1024));
            for (int copy = 0; copy < 2 + group % 2; ++copy)
                write(content);
        }
        for (int trap = 0; trap < 125; ++trap) {
            std::string content = bytes(100 * 1024);
            write(content);
            content[20000] = static_cast<char>(content[20000] + 1);
            write(content);
        }
        while (made < 5000)
            write(bytes(1024 + random() % (127 * 1024)));
        return temp;
    }();
    return *tree;
}

using Groups = std::set<std::set<std::string>>;

Groups OurGroups() {
    data::DirTree tree;
    const std::atomic<bool> cancel{false};
    const auto gathered = GatherFiles(tree, {DuplicateTree().text}, true, cancel);
    auto reader = NewDiskReader();
    const auto result = FindDuplicates(gathered.files, {.byContent = true}, *reader, cancel);
    std::map<std::string, std::set<std::string>> byOriginal;
    for (const auto& pair : result.pairs) {
        byOriginal[pair->From].insert(pair->From);
        byOriginal[pair->From].insert(pair->To);
    }
    Groups groups;
    for (auto& [original, group] : byOriginal)
        groups.insert(std::move(group));
    return groups;
}

Groups JdupesGroups() {
    const std::string command = "jdupes -q -r '" + DuplicateTree().text + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) std::abort();
    Groups groups;
    std::set<std::string> group;
    char line[4096];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (text.empty()) {
            if (!group.empty()) groups.insert(group);
            group.clear();
        } else {
            group.insert(text);
        }
    }
    if (!group.empty()) groups.insert(group);
    pclose(pipe);
    return groups;
}

void BM_DuplicatesByContent(benchmark::State& state) {
    const Groups ours = OurGroups();
    const Groups theirs = JdupesGroups();
    if (ours != theirs) {
        std::fprintf(stderr, "groups differ from jdupes's: %zu against %zu\n", ours.size(),
                     theirs.size());
        std::abort();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(OurGroups());
    state.counters["groups"] = static_cast<double>(ours.size());
}
BENCHMARK(BM_DuplicatesByContent)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Peer(benchmark::State& state, const char* program) {
    const std::string command =
        std::string(program) + " '" + DuplicateTree().text + "' > /dev/null";
    for (auto _ : state)
        Shell(command);
}
BENCHMARK_CAPTURE(BM_Peer, jdupes, "jdupes -q -r")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Peer, fdupes, "fdupes -q -r")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Peer, rdfind, "rdfind -dryrun true -outputname /dev/null")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace kestrel
