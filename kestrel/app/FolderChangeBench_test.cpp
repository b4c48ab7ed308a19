// What entering a folder costs in a fresh main window: the first folder made current after the
// window opened, then folders entered one after another, each timed on the GUI thread until its
// reactions are done, and once more with the queued posts and painting drained. Each round opens a
// new window, the first of them the first of the process. Disabled in normal runs; run it with
// (one command line)
//   /work/bin/wine-test <worktree> kestrel_app_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter='FolderChangeBench.*'
// and compare two builds by running them in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/core/Dispatch.h"
#include "win/win.h"

namespace kestrel {
namespace {
namespace folder_bench {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Dispatches what the thread has queued, painting included, until nothing is left.
void Drain() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// One window's folder changes: the time of each until its reactions returned, and until the
// window had drawn it.
struct Round {
    std::vector<double> told, drawn;
};

Round EnterFolders(const std::vector<std::string>& folders) {
    Round round;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        // The start-up's own posts (the folder tree's first folder among them) done first.
        OnGui([] { Drain(); });
        for (const std::string& folder : folders) {
            OnGui([&] {
                const Clock::time_point start = Clock::now();
                GotoDir(program.context.current, folder);
                round.told.push_back(MsSince(start));
                Drain();
                round.drawn.push_back(MsSince(start));
            });
        }
        GUA([&] { CloseProgram(program.context.window); });
    });
    program.RunWindow();
    task.join();
    return round;
}

TEST(FolderChangeBench, DISABLED_BenchFirstAndLaterFolderChanges) {
    data::testing_support::TempFolder temp;
    std::vector<std::string> folders;
    for (const char* name : {"first", "second folder", "third", "the fourth one"}) {
        temp.MakeDirs(name);
        temp.Write(std::string(name) + "/a.txt");
        folders.push_back(temp / name);
    }
    folders.push_back(folders[0]);
    folders.push_back(folders[1]);
    constexpr int kRounds = 5;
    for (int r = 0; r < kRounds; ++r) {
        const Round round = EnterFolders(folders);
        ASSERT_EQ(round.told.size(), folders.size());
        std::printf("round %d  told:", r);
        for (double ms : round.told)
            std::printf(" %7.1f", ms);
        std::printf("  drawn:");
        for (double ms : round.drawn)
            std::printf(" %7.1f", ms);
        std::printf("  ms\n");
    }
}

}  // namespace folder_bench
}  // namespace
}  // namespace kestrel
