// Style switches of windows (topmost, double buffering, right-to-left reading, style bits), the
// setters of single bounds components, and the colours of edits on no background.

#include <windows.h>

#include <functional>
#include <memory>

#include "gui/core/testing_test.h"
#include "win/handles.h"
#include "win/user32.h"

namespace gui {
namespace {

using testing::GuiTest;

// Compares what the toolkit's setters and getters report with what Win32 holds: the style bits,
// bounds, update regions and device context colours of real windows. Each test builds its own
// form, usually with a child in its client composite, changes one thing and reads the result back.
// Some tests override the DPI through a switch that outlives the form, so a local guard sets it
// back to 0 however the test ends.
LONG ExStyle(const WindowBase& window) {
    return ::GetWindowLongW(window.Handle(), GWL_EXSTYLE);
}

TEST_F(GuiTest, BringToTopMostPutsTheFormAmongTheTopmostWindows) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    EXPECT_EQ(ExStyle(form) & WS_EX_TOPMOST, 0);
    ASSERT_TRUE(form.BringToTopMost());
    EXPECT_NE(ExStyle(form) & WS_EX_TOPMOST, 0);
}

TEST_F(GuiTest, ExtendedStyleSwitchesSetAndClearTheirBitOnly) {
    struct Case {
        const char* name;
        DWORD bit;
        bool (WindowBase::*get)() const;
        data::Status (WindowBase::*set)(bool);
    };
    // Both switches share one body through member pointers; each case gets a new form and child,
    // so no bit carries over.
    const Case cases[] = {
        {"double buffering", WS_EX_COMPOSITED, &WindowBase::DoubleBuffering,
         &WindowBase::SetDoubleBuffering},
        {"right-to-left reading", WS_EX_RTLREADING, &WindowBase::RightToLeftReading,
         &WindowBase::SetRightToLeftReading},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormBase form;
        ASSERT_TRUE(form.Create());
        Composite* child = testing::MustNew(Composite::New(*form.ClientComposite()));
        EXPECT_FALSE((child->*c.get)());
        ASSERT_TRUE((child->*c.set)(true));
        EXPECT_TRUE((child->*c.get)());
        EXPECT_NE(ExStyle(*child) & c.bit, 0);
        EXPECT_NE(ExStyle(*child) & WS_EX_CONTROLPARENT, 0) << "other bits stay";
        ASSERT_TRUE((child->*c.set)(true));  // already set: nothing to write
        ASSERT_TRUE((child->*c.set)(false));
        EXPECT_FALSE((child->*c.get)());
        EXPECT_NE(ExStyle(*child) & WS_EX_CONTROLPARENT, 0);
    }
}

TEST_F(GuiTest, StyleBitsCanBeSetOnAWindowWithoutExtendedStyle) {
    // An extended style of 0 is a style like any other, not a failure to read it.
    FormBase form;
    ASSERT_TRUE(form.Create());
    Composite* child = testing::MustNew(Composite::New(*form.ClientComposite()));
    ::SetWindowLongW(child->Handle(), GWL_EXSTYLE, 0);
    // GetWindowLong returns 0 both for this style and for a failure, so the value alone cannot
    // tell the setter which one it met.
    ASSERT_EQ(ExStyle(*child), 0);
    ASSERT_TRUE(child->SetDoubleBuffering(true));
    EXPECT_TRUE(child->DoubleBuffering());
    ASSERT_TRUE(child->SetDoubleBuffering(false));
    EXPECT_EQ(ExStyle(*child), 0);
    ASSERT_TRUE(child->ensureStyleBits(WS_TABSTOP, true));
    EXPECT_NE(::GetWindowLongW(child->Handle(), GWL_STYLE) & WS_TABSTOP, 0);
    ASSERT_TRUE(child->ensureStyleBits(WS_TABSTOP, false));
    EXPECT_EQ(::GetWindowLongW(child->Handle(), GWL_STYLE) & WS_TABSTOP, 0);

    // A null handle makes the read really fail, the counterpart of the style of 0 above; the error
    // names the Win32 call that failed.
    auto s = setAndClearWindowLongBits(nullptr, GWL_STYLE, WS_TABSTOP, 0);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Message().rfind("GetWindowLong: Error ", 0), 0u) << s.error().Message();
}

TEST_F(GuiTest, ComponentSettersMoveTheFormPastItsLayoutMinimum) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto layout = std::make_unique<testing::StackLayout>();
    // The side margins alone add up to 400, so the requested width of 100 has to grow.
    ASSERT_TRUE(layout->SetMargins({200, 150, 200, 150}));
    ASSERT_TRUE(form.SetLayout(std::move(layout)));
    ASSERT_TRUE(form.SetBoundsPixels({10, 20, 100, 100}));
    gui::Size grown = form.SizePixels();
    ASSERT_GT(grown.Width, 400);  // the form's own setter enforces the layout's minimum
    ASSERT_TRUE(form.SetXPixels(30));
    ASSERT_TRUE(form.SetWidthPixels(120));
    // The width of 120 stays although it is far below the grown width, and the height is
    // untouched: each setter changes its own component and skips the layout's minimum.
    EXPECT_EQ(form.BoundsPixels(), (Rectangle{30, 20, 120, grown.Height}));

    win::SetDpiForWindowOverride(144);
    // The destructor also runs when a failing ASSERT returns early, so later tests do not inherit
    // the 144 DPI.
    struct Reset {
        ~Reset() { win::SetDpiForWindowOverride(0); }
    } reset;
    ASSERT_TRUE(form.SetY(20));       // 30 pixels
    ASSERT_TRUE(form.SetHeight(99));  // 148.5, away from zero
    EXPECT_EQ(form.YPixels(), 30);
    EXPECT_EQ(form.HeightPixels(), 149);
    EXPECT_EQ(form.Y(), 20);
    // The pixels set before the DPI change are kept and only read in new units: 30 * 96 / 144 = 20
    // here, and the width 120 * 96 / 144 = 80.
    EXPECT_EQ(form.X(), 20);
    EXPECT_EQ(form.Width(), 80);
}

TEST_F(GuiTest, AFormAsALayoutItemMayDoAnything) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    EXPECT_EQ(form.LayoutFlags(), 63);
    EXPECT_EQ(form.SizeHint(), form.DialogBaseUnitsToPixels({252, 218}));
    // Guards against a hint that hands the dialog units through unconverted; a horizontal unit is
    // a quarter of the base width, so the result exceeds 252 once that base is wider than 4
    // pixels.
    EXPECT_GT(form.SizeHint().Width, 252);
}

TEST_F(GuiTest, FocusEnabledAndSizeChangesRepaintTheStripsAroundAWidget) {
    // The parent draws the widget's effects there.
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto layout = std::make_unique<testing::StackLayout>();
    // The margin has to be wider than the 6 checked around the child, since Windows clips the
    // update region to the client area and a strip beyond it would never show.
    ASSERT_TRUE(layout->SetMargins({9, 9, 9, 9}));
    ASSERT_TRUE(layout->SetSpacing(6));
    ASSERT_TRUE(form.SetLayout(std::move(layout)));
    Composite* client = form.ClientComposite();
    Composite* child = testing::MustNew(Composite::New(*client));
    ASSERT_TRUE(form.SetBoundsPixels({0, 0, 300, 200}));
    form.Show();
    gui::Rectangle b = child->BoundsPixels();
    // The update rectangle and the child's bounds are both in the client composite's pixels, so
    // they compare directly. Passing FALSE leaves the background unerased, and an empty update
    // region counts as no strips.
    auto stripsInvalid = [&] {
        RECT r{};
        if (!::GetUpdateRect(client->Handle(), &r, FALSE)) return false;
        return r.left <= b.X - 6 && r.top <= b.Y - 6 && r.right >= b.X + b.Width + 6;
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The order matters: enabling follows disabling, so both calls really change the state. The
    // last step sends WM_SIZE with the size the child already has, which tests the message
    // handling without moving anything.
    const Step steps[] = {
        {"focus", [&] { child->SendMessage(WM_SETFOCUS, 0, 0); }},
        {"focus lost", [&] { child->SendMessage(WM_KILLFOCUS, 0, 0); }},
        {"disabled", [&] { child->SetEnabled(false); }},
        {"enabled", [&] { child->SetEnabled(true); }},
        {"resized", [&] { child->SendMessage(WM_SIZE, 0, MAKELPARAM(b.Width, b.Height)); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ::ValidateRect(client->Handle(), nullptr);
        // With the region just emptied, whatever is invalid after the change comes from this step
        // alone and not from showing the form or from an earlier step.
        ASSERT_FALSE(stripsInvalid());
        step.change();
        EXPECT_TRUE(stripsInvalid());
    }
}

TEST_F(GuiTest, TheStripsAroundAWidgetSpanTheSpacingInPixelsAndTheEffectsReach) {
    // The spacing is set in 1/96 inch: at 144 DPI the parent's strips are half as wide again. A
    // gap narrower than the effects' 5 pixels still has them repainted where they reach.
    struct Case {
        UINT dpi;
        int spacing;
        int pixels;
    };
    // The expected pixels are the larger of spacing * dpi / 96 and 5: 4 at 144 DPI gives 6, 3 at
    // 192 DPI gives 6, while 2 at 96 DPI gives only 2 and is raised to 5.
    const Case cases[] = {{96, 6, 6},  {144, 4, 6}, {144, 6, 9},
                          {192, 3, 6}, {96, 2, 5},  {96, 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dpi << " DPI, spacing " << c.spacing);
        // Set before the form exists, so that its creation and layout already run at this DPI.
        win::SetDpiForWindowOverride(c.dpi);
        // Declared before the form and therefore destroyed after it: the form is torn down while
        // the override still holds.
        struct Reset {
            ~Reset() { win::SetDpiForWindowOverride(0); }
        } reset;
        FormBase form;
        ASSERT_TRUE(form.Create());
        auto layout = std::make_unique<testing::StackLayout>();
        ASSERT_TRUE(layout->SetMargins({12, 12, 12, 12}));
        ASSERT_TRUE(layout->SetSpacing(c.spacing));
        ASSERT_TRUE(form.SetLayout(std::move(layout)));
        Composite* client = form.ClientComposite();
        Composite* child = testing::MustNew(Composite::New(*client));
        ASSERT_TRUE(form.SetBoundsPixels({0, 0, 300, 200}));
        form.Show();
        const gui::Rectangle b = child->BoundsPixels();
        ASSERT_GT(b.Width, 0);
        ::ValidateRect(client->Handle(), nullptr);
        // Called directly, so the region measured below holds nothing but the strips.
        child->invalidateBorderInParent();
        RECT r{};
        ASSERT_TRUE(::GetUpdateRect(client->Handle(), &r, FALSE));
        const int s = c.pixels;
        // This is the bounding box of the region, the child's bounds grown by s on all four sides;
        // with s = 6 it is 12 pixels wider and higher than the child.
        EXPECT_EQ((gui::Rectangle{r.left, r.top, r.right - r.left, r.bottom - r.top}),
                  (gui::Rectangle{b.X - s, b.Y - s, b.Width + 2 * s, b.Height + 2 * s}));
        // The widget itself is not part of it.
        win::Region update(::CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(::GetUpdateRgn(client->Handle(), update.get(), FALSE), ERROR);
        // The bounding box would look the same if the child's area were invalid as well, so the
        // region itself is asked about the child's centre.
        EXPECT_FALSE(::PtInRegion(update.get(), b.X + b.Width / 2, b.Y + b.Height / 2));
    }
}

// A plain system edit made a toolkit widget.
class ReadOnlyTestEdit : public WidgetBase, public ReadOnlyer {
  public:
    // Reported through ReadOnly() only; the system edit's own read-only style is not touched, so a
    // change of colour must come from the interface.
    bool readOnly = false;
    data::Status Create(ContainerBase& parent) {
        return InitWidget(parent, L"EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0);
    }
    bool ReadOnly() const override { return readOnly; }
};

TEST_F(GuiTest, EditsOnNoBackgroundTakeTheWindowOrButtonFaceColour) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    Composite* client = form.ClientComposite();
    ASSERT_EQ(client->Background(), nullptr);
    ReadOnlyTestEdit* edit = *New<ReadOnlyTestEdit>(*client);
    HDC dc = ::GetDC(edit->Handle());
    // GetSysColorBrush returns a brush the system owns and keeps per colour, so handles can be
    // compared and nothing is deleted. The background colour is checked too, because the edit
    // paints behind its text with that and not with the brush.
    EXPECT_EQ(client->handleWMCTLCOLOR(dc, edit->Handle()), ::GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(::GetBkColor(dc), ::GetSysColor(COLOR_WINDOW));
    edit->readOnly = true;
    EXPECT_EQ(client->handleWMCTLCOLOR(dc, edit->Handle()), ::GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(::GetBkColor(dc), ::GetSysColor(COLOR_BTNFACE));
    // The container answers the edit's query with it.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(
                  client->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(edit->Handle()))),
              ::GetSysColorBrush(COLOR_BTNFACE));
    // Any other control on no background is left to the system.
    Composite* other = testing::MustNew(Composite::New(*client));
    other->SetBackground(nullptr);
    // A null brush is the answer that leaves the colours to the system; the composite is neither
    // an edit nor has a background to offer.
    EXPECT_EQ(client->handleWMCTLCOLOR(dc, other->Handle()), nullptr);
    ::ReleaseDC(edit->Handle(), dc);
}

}  // namespace
}  // namespace gui
