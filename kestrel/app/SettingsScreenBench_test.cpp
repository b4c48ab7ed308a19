// What the Settings page costs a user who opens it, step by step: the page built into a dialog,
// laid out at its size, shown and painted, resized, sized again to the same size, and closed, with
// the windows it made counted. Disabled in normal runs; run it with (one command line)
//   /work/bin/wine-test <worktree> kestrel_app_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter='*DISABLED_Bench*'
// and compare two builds by running them in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "kestrel/app/SettingsScreen.h"
#include "kestrel/app/SettingsTestServices_test.h"
#include "kestrel/shell/InitGui.h"

namespace kestrel {
namespace {

namespace decl = gui::decl;
using Clock = std::chrono::steady_clock;

// Dispatches what the thread has queued, painting included, until nothing is left.
void Drain() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// The windows under `parent` by class name.
std::map<std::wstring, int> CountWindows(HWND parent) {
    std::map<std::wstring, int> count;
    ::EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM counter) -> BOOL {
            wchar_t name[64] = L"";
            ::GetClassNameW(hwnd, name, 64);
            ++(*reinterpret_cast<std::map<std::wstring, int>*>(counter))[name];
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

enum Step { kBuild, kLayout, kShow, kResize, kSameSize, kClose, kSteps };
constexpr std::array<const char*, kSteps> kStepNames = {"build",  "layout", "show+paint",
                                                        "resize", "same",   "close"};

struct Round {
    std::array<double, kSteps> ms{};
    std::map<std::wstring, int> windows;
};

Round OpenThePage() {
    SettingsTestServices program;
    const SettingsPageServices& services = program.services;
    Round round;
    auto made = decl::Dialog{.Layout = decl::VBox{}}.Create(nullptr);
    EXPECT_TRUE(made);
    if (!made) return round;
    std::unique_ptr<gui::Dialog> dialog = std::move(*made);
    Drain();
    auto step = [&](Step which, auto&& action) {
        const auto start = Clock::now();
        action();
        round.ms[which] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    step(kBuild, [&] {
        EXPECT_TRUE(
            SettingsScreen::BuildInto(*dialog->ClientComposite(), ProgramSettingsGroups(services)));
    });
    step(kLayout, [&] { EXPECT_TRUE(dialog->SetClientSizePixels({1200, 700})); });
    step(kShow, [&] {
        dialog->Show();
        ::RedrawWindow(dialog->Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Drain();
    });
    step(kResize, [&] {
        EXPECT_TRUE(dialog->SetClientSizePixels({1000, 700}));
        Drain();
    });
    step(kSameSize, [&] {
        EXPECT_TRUE(dialog->SetClientSizePixels({1000, 700}));
        Drain();
    });
    round.windows = CountWindows(dialog->Handle());
    step(kClose, [&] {
        dialog->Dispose();
        dialog.reset();
        Drain();
    });
    return round;
}

TEST(SettingsScreenBench, DISABLED_BenchOpeningThePage) {
    InitGui();
    (void)OpenThePage();  // warm caches (classes, fonts, the settings record)
    constexpr int kRounds = 7;
    std::vector<Round> rounds;
    for (int i = 0; i < kRounds; ++i)
        rounds.push_back(OpenThePage());
    auto median = [&](auto&& of) {
        std::vector<double> values;
        for (const Round& r : rounds)
            values.push_back(of(r));
        std::ranges::sort(values);
        return values[values.size() / 2];
    };
    for (int s = 0; s < kSteps; ++s) {
        std::printf("%-12s %8.1f ms\n", kStepNames[s],
                    median([s](const Round& r) { return r.ms[s]; }));
    }
    std::printf("%-12s %8.1f ms\n", "total", median([](const Round& r) {
                    double sum = 0;
                    for (double ms : r.ms)
                        sum += ms;
                    return sum;
                }));
    int windows = 0;
    for (const auto& [name, count] : rounds.front().windows) {
        std::printf("%-12ls %8d\n", name.c_str(), count);
        windows += count;
    }
    std::printf("%-12s %8d\n", "windows", windows);
}

}  // namespace
}  // namespace kestrel
