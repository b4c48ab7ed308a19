// The layouts together in one form: a look at the screen (scripts/look gui_containers_tests
// '*LookLayouts'), and the speed of a layout pass over nested layouts of 1,000 real windows,
// disabled in normal runs; run it with (one command line)
//   scripts/wine-run build/windows/gui_containers_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter='*DISABLED_BenchNestedLayouts*'

#include "gui/core/widgetlayout.h"

#include <algorithm>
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
#include "gui/controls/pushbutton.h"
#include "gui/controls/spacer.h"
#include "gui/core/widgetlayout_test.h"
#include "gui/graphics/bitmap.h"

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

// Regression: a caller's fixed size cut a push button's caption ("Complete + Check", "reveal
// password" at 100 x 40, a playlist's "YouTube Subscriptions" at 300 x 30 at 144 DPI): the maximum
// capped the minimum. In a box, a grid and a flow a captioned button is at least as large as its
// caption needs; one whose caption fits keeps the size it was given, and a button without a
// caption keeps its maximum below the size of its picture.
TEST_F(GuiTest, LayoutsNeverCutAButtonsCaption) {
    enum class Kind { Box, Grid, Flow };
    struct Case {
        const char* name;
        Kind kind;
        const char* text;
        Size fixed;  // 1/96 inch, as minimum and maximum
        bool image = false;
    };
    const char* const longText = "A caption far wider than the fixed size of a dialog's buttons";
    const Case cases[] = {
        {"box, long caption", Kind::Box, longText, {100, 40}},
        {"grid, long caption", Kind::Grid, longText, {100, 40}},
        {"flow, long caption", Kind::Flow, longText, {100, 40}},
        {"box, a row of short height", Kind::Box, longText, {300, 8}},
        {"box, short caption keeps its size", Kind::Box, "OK", {100, 40}},
        {"flow, short caption keeps its size", Kind::Flow, "OK", {100, 40}},
        {"box, picture without a caption", Kind::Box, "", {16, 16}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormBase form;
        ASSERT_TRUE(form.Create());
        std::unique_ptr<Layout> layout;
        GridLayout* grid = nullptr;
        if (c.kind == Kind::Box) layout = BoxLayout::NewHBoxLayout();
        if (c.kind == Kind::Flow) layout = FlowLayout::NewFlowLayout();
        if (c.kind == Kind::Grid) {
            auto made = GridLayout::NewGridLayout();
            grid = made.get();
            layout = std::move(made);
        }
        ASSERT_TRUE(form.SetLayout(std::move(layout)));
        auto* button = testing::MustNew(PushButton::New(*form.ClientComposite()));
        ASSERT_TRUE(button->SetText(c.text));
        if (c.image) {
            ASSERT_TRUE(button->SetImage(*NewBitmap({48, 48})));
        }
        ASSERT_TRUE(button->SetMinMaxSize(c.fixed, c.fixed));
        if (grid) {
            ASSERT_TRUE(grid->SetRange(button, {0, 0, 1, 1}));
        }
        NewBlock(*form.ClientComposite(), {40, 20}, GrowableHorz);
        ASSERT_TRUE(form.SetClientSizePixels({1200, 300}));

        const Size placed = Placed(*button).Size();
        const Size given = button->SizeFrom96DPI(c.fixed);
        const Size content = button->ContentMinSize();
        EXPECT_EQ(placed, (Size{std::max(given.Width, content.Width),
                                std::max(given.Height, content.Height)}));
        // The control's own measure holds the caption in the button's font, with room beside it.
        if (*c.text) {
            const Size caption = button->CalculateTextSizeImplForWidth(c.text, 0);
            EXPECT_GT(placed.Width, caption.Width);
            EXPECT_GE(placed.Height, caption.Height);
        }
    }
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
