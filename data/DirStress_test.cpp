// One task lists a folder tree over and over while another makes and removes files and folders
// in it and renames files; four readers walk the lists and read the fields meanwhile. Run under
// AddressSanitizer and ThreadSanitizer, it shows that readers never see a torn list or field.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/Dir.h"
#include "data/DirTestFolder.h"

namespace data {
namespace {

using testing_support::SwitchedRules;
using testing_support::TempFolder;

// Adds up the lengths and flags it reads and descends into each subfolder. A title that does not
// begin with `root` fails the test, which is how a half-written string would show; the sum gives
// the reads a result that is used.
std::size_t WalkAndRead(Dir* dir, const std::string& root) {
    std::size_t seen = 0;
    for (File* file : dir->Files()) {
        const std::string_view title = file->Title.View();
        EXPECT_EQ(title.substr(0, root.size()), root);
        seen += file->ID.View().size() + file->Ext.View().size() + file->Label.View().size();
        // The two flags count as 0 or 1 each, so this adds the size plus at most 2.
        seen += static_cast<std::size_t>(file->Size() + file->Exists() + file->IsHidden());
        (void)file->Modified();
    }
    for (Dir* sub : dir->SubDirs()) {
        (void)sub->Exists();
        (void)sub->Modified();
        seen += sub->ID.View().size() + WalkAndRead(sub, root);
    }
    return seen;
}

// The scanner, the changer and the readers share one tree and take no lock of their own here, so
// whatever keeps them apart must lie in the mirror itself.
TEST(DirStress, ListingWhileFilesComeAndGoAndReadersWalk) {
    TempFolder temp;
    auto rules = std::make_shared<SwitchedRules>();
    DirTree tree(rules);
    Dir* top = tree.MakeDirs(temp.text);
    ASSERT_NE(top, nullptr);
    // The four folders exist before the threads start, because Write opens a file but makes no
    // folder for it.
    for (int i = 0; i < 4; ++i)
        temp.MakeDirs("sub" + std::to_string(i));
    // Taken from the mirror's own title rather than from temp.text, so the prefix check compares
    // with the spelling that the other titles are built on.
    const std::string root = top->Title.Str();

    constexpr int kRounds = 200;
    std::atomic<bool> done{false};
    std::thread scanner([&] {
        for (int round = 0; round < kRounds; ++round) {
            (void)top->Open(1);
            // Every tenth round also drops records of deleted entries, so lists shrink as well as
            // grow under the readers.
            if (round % 10 == 0) (void)top->PurgeDeleted();
        }
    });
    std::thread changer([&] {
        for (int round = 0; round < kRounds; ++round) {
            const std::string folder = "sub" + std::to_string(round % 4);
            // The round number is also the length, so sizes differ from file to file: round 0
            // writes an empty file, round 199 one of 199 bytes.
            temp.Write(folder + "/f" + std::to_string(round) + ".txt", std::string(round, 'x'));
            temp.Write("top" + std::to_string(round % 7) + ".dat", std::to_string(round));
            if (round % 3 == 0) {
                std::error_code error;
                std::filesystem::remove(temp.Fs(folder + "/f" + std::to_string(round - 3) + ".txt"),
                                        error);
            }
            if (round % 20 == 0) temp.MakeDirs("made" + std::to_string(round) + "/deeper");
            if (round % 25 == 0) {
                std::error_code error;
                std::filesystem::remove_all(temp.Fs("made" + std::to_string(round - 20)), error);
            }
            if (round % 5 == 0) {
                // Looks for the file written a few lines above: round 10 wrote top3.dat, which
                // becomes renamed10.dat. The look-up may give nothing, hence the check before the
                // rename.
                if (File* file = top->FindFile("top" + std::to_string(round % 7), "dat", false)) {
                    (void)file->SetIDE("renamed" + std::to_string(round) + ".dat");
                }
            }
        }
    });
    std::vector<std::thread> readers;
    std::atomic<std::size_t> total{0};
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            // Readers have no round count; they go on until `done` is set, so they overlap the
            // whole run of the two writers.
            while (!done) {
                total += WalkAndRead(top, root);
                (void)top->FindFile("f*", "txt", true);
                (void)top->IsEmpty(true);
            }
        });
    }
    // The writers are joined before `done` is set and the readers after it. Joining a reader
    // earlier would wait forever.
    scanner.join();
    changer.join();
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    (void)top->Open(1);
    // With the threads finished and one more listing done, the walk must still find something, so
    // an emptied mirror cannot pass.
    EXPECT_GT(WalkAndRead(top, root), 0u);
}

// The mirror of a generated tree of 100,000 files, timed where Google Benchmark does not run
// (under Wine): run with --gtest_also_run_disabled_tests.
TEST(DirBench, DISABLED_MirrorOfAGeneratedTree) {
    TempFolder temp;
    testing_support::MakeGeneratedTree(temp);
    for (int run = 0; run < 3; ++run) {
        // Each run gets a new tree, so the first Open builds every record and the second one only
        // compares. The files lie two levels below the folder, which a depth of 3 covers.
        DirTree tree(std::make_shared<DirRules>());
        // The steady clock never goes back, so a change of the system time cannot distort the
        // differences.
        const auto start = std::chrono::steady_clock::now();
        Dir* dir = tree.GetByName(temp.text);
        (void)dir->Open(3);
        const auto mirrored = std::chrono::steady_clock::now();
        (void)dir->Open(3);
        const auto rescanned = std::chrono::steady_clock::now();
        std::printf(
            "mirror %lld ms, rescan without change %lld ms\n",
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(mirrored - start).count()),
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(rescanned - mirrored)
                    .count()));
    }
}

}  // namespace
}  // namespace data
