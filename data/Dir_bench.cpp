// The folder mirror against find(1) on the same warm tree of 100,000 files in 1,000 folders.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Dir.h"
#include "data/DirTestFolder.h"

namespace data {
namespace {

using testing_support::TempFolder;

// Made at the first benchmark that needs it, and removed again when the program ends.
const TempFolder& GeneratedTree() {
    // Both statics are set up at the first call: the folder first, then its contents through the
    // comma expression, which runs the generator once and yields true. The folder's destructor
    // removes it at program exit.
    static const TempFolder tree;
    static const bool made = (testing_support::MakeGeneratedTree(tree), true);
    (void)made;
    return tree;
}

void Shell(const std::string& command) {
    // A failing command stops the program, so that a quick failure is never reported as a fast
    // run.
    if (std::system(command.c_str()) != 0) std::abort();
}

void BM_FindPrintf(benchmark::State& state) {
    // Size and time in the format make find read each file's metadata, as the mirror must; the
    // plain variant below prints paths alone.
    const std::string command =
        "find '" + GeneratedTree().text + "' -printf '%s %T@ %p\\n' > /dev/null";
    Shell(command);  // warm
    for (auto _ : state)
        Shell(command);
}
BENCHMARK(BM_FindPrintf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindPlain(benchmark::State& state) {
    const std::string command = "find '" + GeneratedTree().text + "' > /dev/null";
    for (auto _ : state)
        Shell(command);
}
BENCHMARK(BM_FindPlain)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tree is made and destroyed inside the timed loop, so each iteration starts without records
// and its time includes building and freeing them.
void BM_MirrorIntoNewTree(benchmark::State& state) {
    const std::string root = GeneratedTree().text;
    std::size_t files = 0;
    for (auto _ : state) {
        DirTree tree(std::make_shared<DirRules>());
        Dir* dir = tree.GetByName(root);
        (void)dir->Open(3);
        benchmark::DoNotOptimize(dir);
        files = 0;
        // The files sit two levels down, so the counter should show 10 x 100 x 100 = 100,000; a
        // lower number means that the mirror missed some.
        for (Dir* a : dir->SubDirs()) {
            for (Dir* b : a->SubDirs())
                files += b->Files().size();
        }
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_MirrorIntoNewTree)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RescanWithoutChange(benchmark::State& state) {
    // The tree and its first listing stay outside the loop, so the timing covers only repeated
    // listings that find nothing new.
    DirTree tree(std::make_shared<DirRules>());
    Dir* dir = tree.GetByName(GeneratedTree().text);
    (void)dir->Open(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(dir->Open(3));
}
BENCHMARK(BM_RescanWithoutChange)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace data
