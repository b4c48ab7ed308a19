#include "gui/containers/scrollview.h"

#include "gui/containers/boxlayout.h"
#include "gui/containers/flowlayout.h"
#include "gui/controls/combobox.h"
#include "gui/core/dpichild_test.h"
#include "gui/core/models_test.h"
#include "gui/core/widgetlayout_test.h"
#include "gui/graphics/font.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::NewBlock;
using testing::Placed;

struct ScrollForm {
    FormBase form;
    ScrollView* view = nullptr;
    explicit ScrollForm(std::unique_ptr<Layout> inner) {
        EXPECT_TRUE(form.Create());
        EXPECT_TRUE(form.SetClientSizePixels({400, 400}));
        view = testing::MustNew(ScrollView::New(*form.ClientComposite()));
        EXPECT_TRUE(view->SetLayout(std::move(inner)));
    }
};

std::unique_ptr<BoxLayout> TightVBox() {
    auto box = BoxLayout::NewVBoxLayout();
    (void)box->SetMargins({});
    (void)box->SetSpacing(0);
    return box;
}

int ScrollPos(HWND hwnd, int bar) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(hwnd, bar, &si);
    return si.nPos;
}

// A closed combo box in a scrolled page, over a tall block: a wheel turned over the box.
struct WheelPage {
    ScrollForm t{TightVBox()};
    ComboBox* box = nullptr;
    WheelPage() {
        t.view->SetScrollbars(false, true);
        box = testing::MustNew(ComboBox::NewWithStyle(*t.view->AsContainer(), CBS_DROPDOWNLIST));
        EXPECT_TRUE(box->SetModel(
            std::make_shared<testing::ValueListModel>(testing::Texts({"a", "b", "c", "d"}))));
        EXPECT_TRUE(box->SetCurrentIndex(1));
        NewBlock(*t.view->AsContainer(), {100, 3000}, GrowableHorz);
        EXPECT_TRUE(t.view->SetBoundsPixels({0, 0, 200, 300}));
    }
    void Turn(int notches) {
        const auto delta = static_cast<WORD>(static_cast<short>(-notches * WHEEL_DELTA));
        box->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
    }
};

// The wheel over a closed combo box in a scrolled page scrolls the page and leaves the box's
// value; each notch scrolls the system's wheel lines, at the page's DPI.
void ExpectWheelScrollsPageOverClosedBox() {
    WheelPage page;
    const int step = page.t.view->WheelStepPixels();
    UINT lines = 0;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(step, static_cast<int>(lines) * page.t.view->IntFrom96DPI(20));
    EXPECT_GE(step, page.t.view->IntFrom96DPI(40)) << "a notch moves a readable distance";
    for (int notch = 1; notch <= 10; ++notch) {
        page.Turn(1);
        EXPECT_EQ(page.box->CurrentIndex(), 1);
        EXPECT_EQ(Placed(*page.t.view->InnerComposite()).Y, -notch * step);
    }
    page.Turn(-4);
    EXPECT_EQ(Placed(*page.t.view->InnerComposite()).Y, -6 * step);
    // Half notches of a fine wheel add up.
    const auto half = static_cast<WORD>(static_cast<short>(-WHEEL_DELTA / 2));
    page.t.view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, half), 0);
    page.t.view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, half), 0);
    EXPECT_EQ(Placed(*page.t.view->InnerComposite()).Y, -7 * step);
    EXPECT_EQ(page.box->CurrentIndex(), 1);
}

TEST_F(GuiTest, ScrollViewWheelOverAClosedComboBoxScrollsThePage) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    ExpectWheelScrollsPageOverClosedBox();
}

// Runs in the child process only, at 144 DPI.
TEST_F(GuiTest, ScrollViewWheelDpiChild) {
    if (!testing::InDpiChild()) GTEST_SKIP() << "child only";
    WheelPage probe;
    testing::TellDpiChildStarted();
    ASSERT_EQ(probe.t.view->DPI(), 144);
    ExpectWheelScrollsPageOverClosedBox();
}

TEST_F(GuiTest, ScrollViewWheelOverAClosedComboBoxScrollsThePageAt144Dpi) {
    if (testing::InDpiChild()) GTEST_SKIP() << "parent only";
    testing::ExpectPassesAt144Dpi(L"GuiTest.ScrollViewWheelDpiChild");
}

// Outside a scrolled page the wheel still steps a closed box's value.
TEST_F(GuiTest, ComboBoxOutsideAScrolledPageTakesTheWheel) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
    auto* box = testing::MustNew(ComboBox::NewWithStyle(*form.ClientComposite(), CBS_DROPDOWNLIST));
    ASSERT_TRUE(
        box->SetModel(std::make_shared<testing::ValueListModel>(testing::Texts({"a", "b", "c"}))));
    ASSERT_TRUE(box->SetCurrentIndex(1));
    box->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(box->CurrentIndex(), 2);
}

TEST_F(GuiTest, ScrollViewPagesDownToTheEndOfItsContent) {
    ScrollForm t(TightVBox());
    t.view->SetScrollbars(false, true);
    NewBlock(*t.view->AsContainer(), {100, 1000}, GrowableHorz);
    ASSERT_TRUE(t.view->SetBoundsPixels({0, 0, 200, 300}));
    ASSERT_EQ(t.view->ClientBoundsPixels().Height, 300);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(t.view->Handle(), SB_VERT, &si));
    EXPECT_EQ(si.nMax, 999);
    EXPECT_EQ(si.nPage, 300u);
    for (int i = 0; i < 3; ++i)
        t.view->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(ScrollPos(t.view->Handle(), SB_VERT), 700);
    EXPECT_EQ(Placed(*t.view->InnerComposite()).Y, -700);
    // Back up by one line, then one wheel notch down again (it stops at the end).
    t.view->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(Placed(*t.view->InnerComposite()).Y, -680);
    t.view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(Placed(*t.view->InnerComposite()).Y, -700);
}

// A view that does not scroll horizontally used to shrink its content to the content's minimum
// width, leaving the rest of the view empty; the content now takes the view's width.
TEST_F(GuiTest, ScrollViewContentFillsTheDirectionItDoesNotScroll) {
    ScrollForm t(TightVBox());
    t.view->SetScrollbars(false, true);
    auto* block = NewBlock(*t.view->AsContainer(), {100, 1000}, GrowableHorz);
    ASSERT_TRUE(t.view->SetBoundsPixels({0, 0, 300, 300}));
    int client = t.view->ClientBoundsPixels().Width;
    EXPECT_EQ(Placed(*t.view->InnerComposite()).Width, client);
    EXPECT_EQ(Placed(*block).Width, client);
    // Scrolling both ways, a layout that is not greedy keeps its content at its minimum.
    t.view->SetScrollbars(true, true);
    ASSERT_TRUE(t.view->Layout()->Update(false));
    EXPECT_EQ(Placed(*t.view->InnerComposite()).Width, 100);
}

TEST_F(GuiTest, ScrollViewInABoxTakesTheSpaceGivenNotItsContentHeight) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
    auto* view = testing::MustNew(ScrollView::New(*form.ClientComposite()));
    ASSERT_TRUE(view->SetLayout(TightVBox()));
    NewBlock(*view->AsContainer(), {100, 1000}, GrowableHorz);
    ASSERT_TRUE(form.SetClientSizePixels({400, 400}));
    EXPECT_EQ(form.ClientBoundsPixels().Height, 400);
    EXPECT_EQ(Placed(*view).Height, 400 - 18);
}

TEST_F(GuiTest, ScrollViewFlagsAndSizeHints) {
    struct Case {
        bool h, v;
        LayoutFlags flags;
    };
    for (const auto& c : {Case{true, true, 63}, Case{true, false, 21}, Case{false, true, 42},
                          Case{false, false, 0}}) {
        ScrollForm t(TightVBox());
        t.view->SetScrollbars(c.h, c.v);
        EXPECT_EQ(t.view->LayoutFlags(), c.flags);
    }
    ScrollForm t(TightVBox());
    t.view->SetScrollbars(false, true);
    NewBlock(*t.view->AsContainer(), {100, 1000}, GrowableHorz);
    ASSERT_TRUE(t.view->SetBoundsPixels({0, 0, 200, 300}));
    int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(t.view->SizeHint(), (Size{100 + bar, 1000}));
    EXPECT_EQ(t.view->MinSizeHint(), (Size{100 + bar, 100}));
}

TEST_F(GuiTest, ScrollViewRewrapsAFlowLayoutAtItsWidth) {
    auto flow = FlowLayout::NewFlowLayout();
    ASSERT_TRUE(flow->SetMargins({}));
    ASSERT_TRUE(flow->SetSpacing(0));
    ScrollForm t(std::move(flow));
    t.view->SetScrollbars(false, true);
    for (int i = 0; i < 4; ++i)
        NewBlock(*t.view->AsContainer(), {100, 50}, 0);
    ASSERT_TRUE(t.view->SetBoundsPixels({0, 0, 400 + ::GetSystemMetrics(SM_CXVSCROLL), 300}));
    int wide = Placed(*t.view->InnerComposite()).Height;
    ASSERT_TRUE(t.view->SetBoundsPixels({0, 0, 200 + ::GetSystemMetrics(SM_CXVSCROLL), 300}));
    // Two rows of two instead of one row: the content is taller, not wider.
    EXPECT_GE(Placed(*t.view->InnerComposite()).Height, wide);
    EXPECT_EQ(t.view->Layout()->MinSizeForSize({200, 0}).Height, 100);
}

// A flow layout that counts how often it measures its whole content.
class CountingFlowLayout : public FlowLayout {
  public:
    int measured = 0;

  protected:
    gui::Size ComputeMinSize(gui::Size offered) override {
        ++measured;
        return FlowLayout::ComputeMinSize(offered);
    }
};

TEST_F(GuiTest, ScrollViewMeasuresItsContentOnceForANewFontOfAllItsChildren) {
    auto counting = std::make_unique<CountingFlowLayout>();
    CountingFlowLayout* flow = counting.get();
    ScrollForm t(std::move(counting));
    constexpr int kChildren = 60;
    for (int i = 0; i < kChildren; ++i)
        NewBlock(*t.view->AsContainer(), {100, 50}, 0);
    ASSERT_TRUE(t.view->SetBoundsPixels({0, 0, 300, 300}));
    const int before = flow->measured;
    // Each child's new font asks for a layout: the content is measured after the last one, not
    // once per child (a page of many groups took minutes to take a font).
    t.form.SetFont(testing::MustNew(Font::New("MS Shell Dlg 2", 12, 0)));
    EXPECT_GT(flow->measured, before);
    EXPECT_LE(flow->measured - before, 8);
    // And the content is laid out again: two rows of blocks per 300 pixels.
    EXPECT_GE(Placed(*t.view->InnerComposite()).Height, 50 * (kChildren / 3));
}

}  // namespace
}  // namespace gui
