// The layouts together in one form: a look at the screen (scripts/look gui_containers_tests
// '*LookLayouts'), and the speed of a layout pass over nested layouts of 1,000 real windows,
// disabled in normal runs; run it with (one command line)
//   scripts/wine-run build/windows/gui_containers_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter='*DISABLED_BenchNestedLayouts*'

#include "gui/core/widgetlayout.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "gui/containers/boxlayout.h"
#include "gui/containers/flowlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/containers/groupbox.h"
#include "gui/containers/scrollview.h"
#include "gui/containers/splitter.h"
#include "gui/containers/tabwidget.h"
#include "gui/controls/spacer.h"
#include "gui/core/widgetlayout_test.h"

namespace gui {
namespace {

using testing::Block;
using testing::GuiTest;
using testing::NewBlock;
using Clock = std::chrono::steady_clock;

Block* Labelled(ContainerBase& parent, const char* text, Size min,
                LayoutFlags flags = GrowableHorz | GrowableVert) {
    Block* b = NewBlock(parent, min, flags);
    if (b) (void)b->SetText(text);
    return b;
}

TEST_F(GuiTest, LookLayouts) {
    if (!testing::Looking()) GTEST_SKIP() << "look only";
    FormBase form;
    form.SetName("ShowLayouts");
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetTitle("Kestrel layouts"));
    ASSERT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
    auto& client = *form.ClientComposite();
    auto* outer = testing::MustNew(Splitter::NewHSplitter(client));
    auto* left = testing::MustNew(Splitter::NewVSplitter(*outer));

    // Top left: a checkable group box with a grid of fields.
    auto* group = testing::MustNew(GroupBox::New(*left));
    ASSERT_TRUE(group->SetTitle("Checkable group box"));
    group->SetCheckable(true);
    auto grid = GridLayout::NewGridLayout();
    GridLayout* g = grid.get();
    ASSERT_TRUE(group->SetLayout(std::move(grid)));
    const char* names[] = {"Name", "Street", "City"};
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(
            g->SetRange(Labelled(*group->AsContainer(), names[row], {60, 22}, 0), {0, row, 1, 1}));
        ASSERT_TRUE(g->SetRange(Labelled(*group->AsContainer(), "field", {80, 22}, GrowableHorz),
                                {1, row, 1, 1}));
    }

    // Bottom left: a scroll view over a long column.
    auto* view = testing::MustNew(ScrollView::New(*left));
    view->SetScrollbars(false, true);
    ASSERT_TRUE(view->SetLayout(BoxLayout::NewVBoxLayout()));
    for (int i = 0; i < 20; ++i) {
        std::string text = "scrolled row " + std::to_string(i + 1);
        Labelled(*view->AsContainer(), text.c_str(), {120, 26}, GrowableHorz);
    }
    ASSERT_TRUE(left->Layout()->SetStretchFactor(*view, 2));

    // Right: a tab widget, a flow of blocks on its first page and a box with a spacer on the
    // second.
    auto* tabs = testing::MustNew(TabWidget::New(*outer));
    TabPage* flowPage = *tabs->AddPage("Flow layout");
    ASSERT_TRUE(flowPage->SetLayout(FlowLayout::NewFlowLayout()));
    for (int i = 0; i < 14; ++i) {
        std::string text = "item " + std::to_string(i + 1);
        Labelled(*flowPage, text.c_str(), {70 + 10 * (i % 4), 40}, 0);
    }
    TabPage* boxPage = *tabs->AddPage("Box layout");
    ASSERT_TRUE(boxPage->SetLayout(BoxLayout::NewHBoxLayout()));
    Labelled(*boxPage, "left", {80, 40});
    ASSERT_TRUE(Spacer::New(*boxPage, ShrinkableHorz | GrowableHorz | GreedyHorz, {}));
    Labelled(*boxPage, "right", {80, 40});
    ASSERT_TRUE(outer->Layout()->SetStretchFactor(*tabs, 2));

    ASSERT_TRUE(form.SetBoundsPixels({form.IntFrom96DPI(20), form.IntFrom96DPI(20),
                                      form.IntFrom96DPI(820), form.IntFrom96DPI(560)}));
    form.Show();
    ASSERT_TRUE(form.Activate());
    testing::CloseAfterShowSeconds(form);
    form.Run();
}

using testing::Milliseconds;

// 20 rows of 50 blocks each, every row a composite with a horizontal box, inside a vertical box:
// 1,000 leaf windows and 20 nested containers.
TEST_F(GuiTest, DISABLED_BenchNestedLayoutsOf1000Widgets) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
    form.SetSuspended(true);
    for (int r = 0; r < 20; ++r) {
        auto* row = testing::MustNew(Composite::New(*form.ClientComposite()));
        auto box = BoxLayout::NewHBoxLayout();
        (void)box->SetMargins({});
        (void)box->SetSpacing(2);
        ASSERT_TRUE(row->SetLayout(std::move(box)));
        for (int i = 0; i < 50; ++i)
            NewBlock(*row, {4, 10}, GrowableHorz | GrowableVert);
    }
    form.SetSuspended(false);
    ASSERT_TRUE(form.SetBoundsPixels({0, 0, 800, 600}));
    if (!::GetEnvironmentVariableW(L"KESTREL_BENCH_HIDDEN", nullptr, 0)) form.Show();
    constexpr int kPasses = 10;
    auto start = Clock::now();
    for (int i = 0; i < kPasses; ++i) {
        // Alternate the width so that every pass resizes or moves every block.
        ASSERT_TRUE(form.SetBoundsPixels({0, 0, i % 2 ? 800 : 900, 600}));
    }
    auto elapsed = Clock::now() - start;
    std::printf(
        "nested layouts: %d passes over 1000 widgets in 20 rows in %.1f ms (%.2f ms per "
        "pass)\n",
        kPasses, Milliseconds(elapsed), Milliseconds(elapsed) / kPasses);
    start = Clock::now();
    for (int i = 0; i < kPasses; ++i)
        ASSERT_TRUE(form.ReapplyBounds());
    elapsed = Clock::now() - start;
    std::printf("nested layouts: unchanged pass over 1000 widgets %.2f ms\n",
                Milliseconds(elapsed) / kPasses);
}

}  // namespace
}  // namespace gui
