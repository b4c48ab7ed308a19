#include "gui/containers/scrollview.h"

#include "gui/containers/boxlayout.h"
#include "gui/containers/flowlayout.h"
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
    // Back up by one line, then one wheel notch down again.
    t.view->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(Placed(*t.view->InnerComposite()).Y, -680);
    t.view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-1)), 0);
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
