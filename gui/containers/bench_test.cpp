// Speed figures of the toolkit under Wine, where Google Benchmark is not available. Disabled in
// normal runs; run them with (one command line)
//   scripts/wine-run build/windows/gui_containers_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter='*DISABLED_Bench*'

#include <chrono>
#include <cstdio>
#include <thread>

#include "gui/containers/boxlayout.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;
using Clock = std::chrono::steady_clock;

using testing::Milliseconds;

TEST_F(GuiTest, DISABLED_BenchSynchronize100000FromAWorker) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    form.Show();
    constexpr int kCalls = 100'000;
    int ran = 0;
    Clock::time_point start;
    testing::Workers workers;
    form.Starting().Attach([&] {
        start = Clock::now();
        workers.Start([&] {
            for (int i = 0; i < kCalls; ++i) {
                form.Synchronize([&] {
                    if (++ran == kCalls) form.SendMessage(WM_CLOSE, 0, 0);
                });
            }
        });
    });
    form.Run();
    auto elapsed = Clock::now() - start;
    ASSERT_EQ(ran, kCalls);
    std::printf("synchronize: %d calls from a worker drained in %.1f ms (%.2f us per call)\n",
                kCalls, Milliseconds(elapsed), Milliseconds(elapsed) * 1000 / kCalls);
}

TEST_F(GuiTest, DISABLED_BenchLayoutPassOver1000Widgets) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto owned = std::make_unique<StackLayout>();
    StackLayout* layout = owned.get();
    ASSERT_TRUE(form.SetLayout(std::move(owned)));
    form.SetSuspended(true);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(Composite::New(*form.ClientComposite()));
    form.SetSuspended(false);
    ASSERT_TRUE(form.SetBoundsPixels({0, 0, 800, 600}));
    if (!::GetEnvironmentVariableW(L"KESTREL_BENCH_HIDDEN", nullptr, 0)) form.Show();
    constexpr int kPasses = 10;
    auto start = Clock::now();
    for (int i = 0; i < kPasses; ++i) {
        // Alternate the margins so that every pass moves every widget.
        ASSERT_TRUE(layout->SetMargins({i % 2, 0, 0, 0}));
    }
    auto elapsed = Clock::now() - start;
    std::printf("layout: %d passes over 1000 widgets in %.1f ms (%.2f ms per pass)\n", kPasses,
                Milliseconds(elapsed), Milliseconds(elapsed) / kPasses);
    // A pass with nothing to move.
    start = Clock::now();
    for (int i = 0; i < kPasses; ++i)
        ASSERT_TRUE(layout->Update(false));
    elapsed = Clock::now() - start;
    std::printf("layout: unchanged pass over 1000 widgets %.2f ms\n",
                Milliseconds(elapsed) / kPasses);
}

// 40 rows of 25 widgets: a vertical box of horizontal boxes, as real screens nest them.
TEST_F(GuiTest, DISABLED_BenchLayoutPassOverNestedBoxesOf1000Widgets) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto owned = BoxLayout::NewVBoxLayout();
    BoxLayout* layout = owned.get();
    ASSERT_TRUE(form.SetLayout(std::move(owned)));
    form.SetSuspended(true);
    for (int row = 0; row < 40; ++row) {
        auto* line = testing::MustNew(Composite::New(*form.ClientComposite()));
        ASSERT_TRUE(line->SetLayout(BoxLayout::NewHBoxLayout()));
        for (int i = 0; i < 25; ++i) {
            auto* leaf = testing::MustNew(Composite::New(*line));
            ASSERT_TRUE(leaf->SetMinMaxSize({4, 4}, {}));
        }
    }
    form.SetSuspended(false);
    ASSERT_TRUE(form.SetBoundsPixels({0, 0, 1000, 1000}));
    if (!::GetEnvironmentVariableW(L"KESTREL_BENCH_HIDDEN", nullptr, 0)) form.Show();
    constexpr int kPasses = 10;
    auto start = Clock::now();
    for (int i = 0; i < kPasses; ++i) {
        // Alternate the outer margins so that every pass moves every widget.
        ASSERT_TRUE(layout->SetMargins({9 + i % 2, 9, 9, 9}));
    }
    auto elapsed = Clock::now() - start;
    std::printf("nested layout: %d passes over 40x25 widgets in %.1f ms (%.2f ms per pass)\n",
                kPasses, Milliseconds(elapsed), Milliseconds(elapsed) / kPasses);
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

// Shows a laid-out form, for a look at the screen: scripts/look gui_containers_tests '*LookForm'
TEST_F(GuiTest, LookForm) {
    if (!testing::Looking()) GTEST_SKIP() << "look only";
    FormBase form;
    form.SetName("ShowForm");
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetTitle("Kestrel toolkit"));
    auto owned = std::make_unique<StackLayout>();
    ASSERT_TRUE(owned->SetMargins({9, 9, 9, 9}));
    ASSERT_TRUE(owned->SetSpacing(6));
    ASSERT_TRUE(form.SetLayout(std::move(owned)));
    // KESTREL_SHOW_MANY shows 40 children, enough to be moved with drawing switched off.
    bool many = ::GetEnvironmentVariableW(L"KESTREL_SHOW_MANY", nullptr, 0) != 0;
    for (int i = 0; i < (many ? 40 : 5); ++i) {
        auto child = Composite::New(*form.ClientComposite(), WS_BORDER);
        ASSERT_TRUE(child);
        ASSERT_TRUE((*child)->SetMinMaxSize({0, many ? 8 : 30 + 15 * i}, {}));
    }
    ASSERT_TRUE(form.SetBounds({100, 80, 800, 600}));
    form.Show();
    ASSERT_TRUE(form.Activate());
    testing::CloseAfterShowSeconds(form);
    form.Run();
}

}  // namespace
}  // namespace gui
