// A form that Windows moves from a 96 DPI screen to a 144 DPI one: every window of it, however
// deeply nested in containers, is scaled once, with its fonts made for the new DPI. A virtual
// display has one DPI, so the test makes Windows report 144 DPI for the form's windows.

#include <windows.h>

#include <cstdlib>

#include "gui/containers/boxlayout.h"
#include "gui/containers/groupbox.h"
#include "gui/containers/mainwindow.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/font.h"
#include "gui/graphics/imagelist.h"
#include "win/user32.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// Counts the DPI changes it is given and the fonts it is sent.
class CountingComposite : public Composite {
  public:
    int dpiApplied = 0;
    int fontsSent = 0;
    void ApplyDPI(int dpi) override {
        ++dpiApplied;
        Composite::ApplyDPI(dpi);
    }
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_SETFONT) ++fontsSent;
        return Composite::WndProc(hwnd, msg, wParam, lParam);
    }
};

// Makes every window report this DPI while it lives.
struct ReportedDpi {
    explicit ReportedDpi(UINT dpi) { win::SetDpiForWindowOverride(dpi); }
    ~ReportedDpi() { win::SetDpiForWindowOverride(0); }
    ReportedDpi(const ReportedDpi&) = delete;
    ReportedDpi& operator=(const ReportedDpi&) = delete;
};

LONG FontHeight(HFONT font) {
    LOGFONTW lf{};
    if (!font || !::GetObjectW(font, sizeof lf, &lf)) return 0;
    return lf.lfHeight;
}
// The font last sent to a toolkit window, or the one a system control holds.
LONG FontHeight(const WindowBase& window) {
    return FontHeight(window.FontHandle());
}
LONG FontHeight(HWND control) {
    return FontHeight(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
}

StackLayout* SetStackLayout(ContainerBase& container) {
    auto owned = std::make_unique<StackLayout>();
    StackLayout* layout = owned.get();
    EXPECT_TRUE(container.SetLayout(std::move(owned)));
    EXPECT_TRUE(layout->SetMargins({3, 3, 3, 3}));
    EXPECT_TRUE(layout->SetSpacing(5));
    return layout;
}

// form > outer > middle > inner (each a container with a layout), and a group box in the middle
// one holding a leaf.
struct NestedForm {
    FormBase form;
    CountingComposite* outer = nullptr;
    CountingComposite* middle = nullptr;
    CountingComposite* inner = nullptr;
    GroupBox* box = nullptr;
    CountingComposite* leaf = nullptr;
    StackLayout* middleLayout = nullptr;
    StackLayout* boxLayout = nullptr;

    NestedForm() {
        EXPECT_TRUE(form.Create());
        SetStackLayout(*form.ClientComposite());
        outer = *New<CountingComposite>(*form.ClientComposite());
        SetStackLayout(*outer);
        middle = *New<CountingComposite>(*outer);
        middleLayout = SetStackLayout(*middle);
        inner = *New<CountingComposite>(*middle);
        SetStackLayout(*inner);
        EXPECT_TRUE(inner->SetMinMaxSize({10, 30}, {}));
        box = testing::MustNew(GroupBox::New(*middle));
        EXPECT_TRUE(box->SetTitle("Nested group"));
        boxLayout = SetStackLayout(*box->AsContainer());
        leaf = *New<CountingComposite>(*box->AsContainer());
        EXPECT_TRUE(leaf->SetMinMaxSize({10, 30}, {}));
    }
    std::vector<CountingComposite*> Counted() const { return {outer, middle, inner, leaf}; }
    void MoveTo144Dpi() {
        for (auto* c : Counted())
            c->dpiApplied = c->fontsSent = 0;
        RECT suggested{40, 30, 40 + 600, 30 + 450};
        form.SendMessage(WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    }
};

TEST_F(GuiTest, DpiChangeScalesEveryNestedWindowOnce) {
    NestedForm t;
    ASSERT_EQ(t.form.DPI(), 96) << "the test prefix must run at 96 DPI";
    EXPECT_EQ(FontHeight(*t.leaf), -11);
    EXPECT_EQ(t.middleLayout->MarginsPixels(), (Margins{3, 3, 3, 3}));

    ReportedDpi dpi(144);
    t.MoveTo144Dpi();
    for (auto* c : t.Counted()) {
        EXPECT_EQ(c->dpiApplied, 1) << "each window gets the new DPI once";
        EXPECT_EQ(c->fontsSent, 1) << "each window gets the font for the new DPI once";
        // 8 points at 144 DPI are 16 pixels high.
        EXPECT_EQ(FontHeight(*c), -16);
    }
    EXPECT_EQ(FontHeight(t.form), -16);
    EXPECT_EQ(FontHeight(t.box->FrameHandle()), -16);
    // The layouts of nested containers (and the one inside the group box) take their margins and
    // spacing at the new DPI: 3 and 5 of 1/96 inch are 5 and 8 pixels.
    EXPECT_EQ(t.middleLayout->MarginsPixels(), (Margins{5, 5, 5, 5}));
    EXPECT_EQ(t.middleLayout->SpacingPixels(), 8);
    EXPECT_EQ(t.boxLayout->MarginsPixels(), (Margins{5, 5, 5, 5}));
    EXPECT_EQ(t.inner->BoundsPixels().Y, 5);
    EXPECT_EQ(t.inner->BoundsPixels().Height, 45);
    EXPECT_EQ(t.leaf->BoundsPixels().Height, 45);
    EXPECT_EQ(t.form.BoundsPixels(), (Rectangle{40, 30, 600, 450}));
}

TEST_F(GuiTest, FontsAndScalingAfterTheDpiChangeFollowEveryLaterChange) {
    NestedForm t;
    {
        ReportedDpi dpi(144);
        t.MoveTo144Dpi();
    }
    // Back to 96 DPI: the fonts made for 96 DPI are sent again, once.
    for (auto* c : t.Counted())
        c->dpiApplied = c->fontsSent = 0;
    RECT suggested{40, 30, 40 + 400, 30 + 300};
    t.form.SendMessage(WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    for (auto* c : t.Counted()) {
        EXPECT_EQ(c->dpiApplied, 1);
        EXPECT_EQ(c->fontsSent, 1);
        EXPECT_EQ(FontHeight(*c), -11);
    }
    EXPECT_EQ(t.middleLayout->MarginsPixels(), (Margins{3, 3, 3, 3}));
    // Outside a DPI change a font set on the form still reaches every nested window.
    auto* font = testing::MustNew(Font::New("MS Shell Dlg 2", 12, 0));
    t.form.SetFont(font);
    EXPECT_EQ(FontHeight(*t.leaf), -16);
    EXPECT_EQ(FontHeight(t.box->FrameHandle()), -16);
}

TEST_F(GuiTest, TheMainWindowsBarsTakeTheNewDpi) {
    auto mw = NewMainWindowWithName("Main");
    ASSERT_TRUE(mw);
    MainWindow& w = **mw;
    auto a = NewStatusBarItem(), b = NewStatusBarItem();
    ASSERT_TRUE(a->SetWidth(100));
    ASSERT_TRUE(b->SetWidth(200));
    ASSERT_TRUE(w.StatusBar()->Items()->Add(a));
    ASSERT_TRUE(w.StatusBar()->Items()->Add(b));
    EXPECT_EQ(w.StatusBar()->partEdges(), (std::vector<int>{100, 300}));
    w.Show();

    ReportedDpi dpi(144);
    RECT suggested{0, 0, 900, 700};
    w.SendMessage(WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    int parts[4] = {};
    EXPECT_EQ(w.StatusBar()->SendMessage(SB_GETPARTS, 4, reinterpret_cast<LPARAM>(parts)), 2);
    EXPECT_EQ(parts[0], 150);
    EXPECT_EQ(parts[1], 450);
    ASSERT_NE(w.ToolBar()->imageList(), nullptr);
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(w.ToolBar()->imageList()->Handle(), &cx, &cy);
    EXPECT_EQ(cx, 24);  // 16 of 1/96 inch
    EXPECT_EQ(FontHeight(w.StatusBar()->Handle()), -16);
    // The client area lies between the bars.
    EXPECT_EQ(w.ClientComposite()->BoundsPixels(), w.ClientBoundsPixels());
    RECT client, bar;
    ::GetClientRect(w.Handle(), &client);
    ::GetWindowRect(w.StatusBar()->Handle(), &bar);
    ::MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(w.ClientBoundsPixels().Height, bar.top)
        << "client " << client.bottom << " bar " << bar.top << ".." << bar.bottom << " height "
        << w.StatusBar()->HeightPixels();
}

// Shows the nested form at 96 DPI and after the change to 144 DPI, for a look at both (a look-only
// test: each state stays up for the showing time).
TEST_F(GuiTest, DpiChangeShow) {
    if (!testing::Looking()) GTEST_SKIP() << "look only";
    NestedForm t;
    auto* second = testing::MustNew(GroupBox::New(*t.inner));
    ASSERT_TRUE(second->SetTitle("Innermost group"));
    SetStackLayout(*second->AsContainer());
    ASSERT_TRUE(t.form.SetBoundsPixels({0, 0, 400, 300}));
    t.form.Show();
    testing::KeepUpForLooking();
    ReportedDpi dpi(144);
    t.MoveTo144Dpi();
    testing::KeepUpForLooking();
}

}  // namespace
}  // namespace gui
