// Labels and text labels.

#include <string>
#include <utility>
#include <vector>

#include "gui/controls/label.h"
#include "gui/controls/textlabel.h"
#include "gui/core/property.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/screenpicture_test.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// Gives a test a created form whose client area is laid out by a counting StackLayout. The form
// takes ownership of the layout, so `layout` is a borrowed pointer, good only while the form keeps
// that layout. The checks are EXPECT and not ASSERT because ASSERT returns from the function,
// which a constructor does not allow.
struct LabelForm {
    FormBase form;
    StackLayout* layout = nullptr;
    LabelForm() {
        EXPECT_TRUE(form.Create());
        auto owned = std::make_unique<StackLayout>();
        layout = owned.get();
        EXPECT_TRUE(form.SetLayout(std::move(owned)));
        EXPECT_TRUE(form.SetClientSizePixels({400, 300}));
    }
    ContainerBase& client() { return *form.ClientComposite(); }
};

// The inner control's rectangle in the client coordinates of the widget's outer window.
// GetWindowRect answers in screen coordinates; the RECT is then mapped as two points, its top left
// and bottom right corners.
RECT InnerRect(const Static& s) {
    RECT r{};
    ::GetWindowRect(s.StaticHandle(), &r);
    ::MapWindowPoints(nullptr, s.Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// SS_LEFT is 0, so a left-aligned control yields 0 here, and the mask drops every style bit that
// has nothing to do with the three horizontal alignments.
DWORD InnerAlignBits(const Static& s) {
    return static_cast<DWORD>(::GetWindowLongW(s.StaticHandle(), GWL_STYLE)) &
           (SS_CENTER | SS_RIGHT);
}

// Setting the text a label already has must neither publish nor lay out. The property path is
// checked too, since it has to end in the same publishing and layout as SetText.
TEST_F(GuiTest, LabelTextChangesPublishAndLayOutOnlyWhenNew) {
    LabelForm t;
    auto* label = testing::MustNew(Label::New(t.client()));
    int published = 0;
    label->TextChanged().Attach([&] { ++published; });
    ASSERT_TRUE(label->SetText("Balance"));
    EXPECT_EQ(published, 1);
    EXPECT_EQ(WindowText(label->StaticHandle()), "Balance");
    // The first SetText may have laid out already, so the counter starts again here and counts
    // only what the repeated text causes.
    t.layout->passes = 0;
    ASSERT_TRUE(label->SetText("Balance"));
    EXPECT_EQ(published, 1);
    EXPECT_EQ(t.layout->passes, 0);
    ASSERT_TRUE(label->Property("Text")->Set(std::string("Totals")));
    EXPECT_EQ(published, 2);
    EXPECT_EQ(label->Text(), "Totals");
    // Only the presence of a pass matters, so the check does not tie the test to how many passes
    // one change takes.
    EXPECT_GE(t.layout->passes, 1);
    // The label is as large as its unwrapped text.
    gui::Size text = label->CalculateTextSizeImplForWidth("Totals", 0);
    EXPECT_EQ(label->MinSizeHint(), text);
    EXPECT_EQ(label->SizeHint(), text);
}

// A page counter stepping on ("Page 12/40" to "Page 21/40") keeps its unwrapped size: no layout
// pass is asked for, and the label stays as a pass would place it. A text of another size, or a
// wrapping label's new words, still lays out.
TEST_F(GuiTest, LabelTextOfTheSameSizeAsksForNoLayout) {
    LabelForm t;
    auto* label = testing::MustNew(Label::New(t.client()));
    ASSERT_TRUE(label->SetText("Page 12/40"));
    const gui::Size hint = label->SizeHint();
    // The test's premise: both texts hold the same characters in another order and must measure
    // alike. Were the font to give them different sizes, a layout pass would be right and the
    // checks below would mean nothing.
    ASSERT_EQ(label->CalculateTextSizeImplForWidth("Page 21/40", 0), hint);
    const gui::Rectangle placed = label->BoundsPixels();
    t.layout->passes = 0;
    ASSERT_TRUE(label->SetText("Page 21/40"));
    EXPECT_EQ(t.layout->passes, 0);
    EXPECT_EQ(WindowText(label->StaticHandle()), "Page 21/40");
    EXPECT_EQ(label->BoundsPixels(), placed);
    // Runs a pass by hand. If skipping the layout had left the label somewhere a pass would not
    // put it, the bounds would change here.
    ASSERT_TRUE(t.layout->Update(false));
    EXPECT_EQ(label->BoundsPixels(), placed) << "a pass places it where it stayed";
    t.layout->passes = 0;
    // One digit fewer makes the text narrower, so the size hint changes and the layout has to hear
    // of it.
    ASSERT_TRUE(label->SetText("Page 3/40"));
    EXPECT_GE(t.layout->passes, 1);
    EXPECT_NE(label->SizeHint(), hint);

    // Both texts have the same letters, but a wrapping label can break them at other places, so an
    // equal unwrapped size is no reason to skip the pass.
    auto* wrapping = testing::MustNew(TextLabel::New(t.client()));
    ASSERT_TRUE(wrapping->SetText("ab cd"));
    t.layout->passes = 0;
    ASSERT_TRUE(wrapping->SetText("cd ab"));
    EXPECT_GE(t.layout->passes, 1);
}

// The tilde itself still causes its one pass; the freeze holds for the texts after it. The counter
// therefore stays at 1 and the bounds stay put, however long the next text is.
TEST_F(GuiTest, LabelFreezesItsSizeOnceItHasShownTheTilde) {
    LabelForm t;
    auto* label = testing::MustNew(Label::New(t.client()));
    t.layout->passes = 0;
    ASSERT_TRUE(label->SetText("~"));
    EXPECT_EQ(t.layout->passes, 1);
    EXPECT_TRUE(label->frozenSize());
    EXPECT_EQ(label->LayoutFlags(), 21);
    gui::Rectangle before = label->BoundsPixels();
    ASSERT_TRUE(label->SetText("A status line far longer than the tilde it started with"));
    EXPECT_EQ(t.layout->passes, 1);
    EXPECT_EQ(label->BoundsPixels(), before);
    EXPECT_EQ(label->LayoutFlags(), 21);
}

// A label takes a one-dimensional alignment and stores a two-dimensional one that is always
// centred vertically. Each case checks the value read back, the stored value, the inner control's
// style and the layout flags together, because one setter call has to keep all four in step.
TEST_F(GuiTest, LabelAlignsAlongOneLine) {
    LabelForm t;
    auto* label = testing::MustNew(Label::New(t.client()));
    EXPECT_EQ(label->TextAlignment(), AlignNear);
    EXPECT_EQ(label->textAlignment(), AlignHNearVCenter);
    EXPECT_EQ(label->Alignment(), AlignHNearVCenter);
    struct Case {
        Alignment1D set, want;
        Alignment2D stored;
        DWORD bits;
        LayoutFlags flags;
    } cases[] = {
        {AlignCenter, AlignCenter, AlignHCenterVCenter, SS_CENTER, GrowableHorz},
        {AlignFar, AlignFar, AlignHFarVCenter, SS_RIGHT, GrowableHorz},
        {AlignDefault, AlignNear, AlignHNearVCenter, SS_LEFT, 0},
        {AlignNear, AlignNear, AlignHNearVCenter, SS_LEFT, 0},
    };
    // The cases run in order on one label. AlignDefault follows AlignFar, so it has to turn the
    // label back to near rather than merely leave it there, and the last case sets near on a label
    // that is near already.
    for (const auto& c : cases) {
        ASSERT_TRUE(label->SetTextAlignment(c.set));
        EXPECT_EQ(label->TextAlignment(), c.want);
        EXPECT_EQ(label->textAlignment(), c.stored);
        EXPECT_EQ(InnerAlignBits(*label), c.bits);
        EXPECT_EQ(label->LayoutFlags(), c.flags);
    }
}

TEST_F(GuiTest, TextLabelAlignsInTwoDimensions) {
    LabelForm t;
    auto* label = testing::MustNew(TextLabel::New(t.client()));
    EXPECT_EQ(label->TextAlignment(), AlignHNearVNear);
    EXPECT_EQ(label->LayoutFlags(), GrowableHorz | GrowableVert);
    // Far is set first so that the default set afterwards has something to undo; both dimensions
    // must then read back as near.
    ASSERT_TRUE(label->SetTextAlignment(AlignHFarVFar));
    EXPECT_EQ(label->TextAlignment(), AlignHFarVFar);
    EXPECT_EQ(InnerAlignBits(*label), static_cast<DWORD>(SS_RIGHT));
    ASSERT_TRUE(label->SetTextAlignment(AlignHVDefault));
    EXPECT_EQ(label->TextAlignment(), AlignHNearVNear);
    EXPECT_EQ(InnerAlignBits(*label), static_cast<DWORD>(SS_LEFT));
    EXPECT_EQ(label->LayoutFlags(), GrowableHorz | GrowableVert);
}

// Near lets the inner control fill the whole height, while center and far shrink it to the text's
// height. With a line height of 15 in the 60 pixel label, center spans 22 to 37, as 45 / 2 gives
// 22, and far spans 45 to 60. The width stays 200 throughout, since horizontal alignment is the
// control's style and not its place.
TEST_F(GuiTest, InnerControlFollowsTheVerticalAlignment) {
    LabelForm t;
    auto* label = testing::MustNew(TextLabel::New(t.client()));
    ASSERT_TRUE(label->SetText("Line"));
    int lineHeight = label->CalculateTextSizeImplForWidth("Line", 0).Height;
    ASSERT_TRUE(label->SetBoundsPixels({0, 0, 200, 60}));
    struct Case {
        Alignment2D alignment;
        LONG top, bottom;
    } cases[] = {
        {AlignHNearVNear, 0, 60},
        {AlignHCenterVCenter, (60 - lineHeight) / 2, (60 - lineHeight) / 2 + lineHeight},
        {AlignHFarVFar, 60 - lineHeight, 60},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(label->SetTextAlignment(c.alignment));
        // Called directly, so that the rectangle read next belongs to this case's alignment
        // whether or not the setter has placed the control itself.
        label->updateStaticBounds();
        RECT r = InnerRect(*label);
        EXPECT_EQ(r.top, c.top) << int(c.alignment);
        EXPECT_EQ(r.bottom, c.bottom) << int(c.alignment);
        EXPECT_EQ(r.right - r.left, 200);
    }
}

// A centred text keeps its full height even when the label is lower, so its top becomes negative
// and both ends are cut. For a text 48 pixels high in 9 pixels the top is -39 / 2 = -19, where
// rounding down would give -20.
TEST_F(GuiTest, CentredTextTallerThanTheLabelStartsAboveIt) {
    LabelForm t;
    auto* label = testing::MustNew(Label::New(t.client()));
    ASSERT_TRUE(label->SetText("one\ntwo\nthree"));
    int textHeight = label->MinSizeHint().Height;
    // No updateStaticBounds follows here: the change of bounds alone has to place the inner
    // control again.
    ASSERT_TRUE(label->SetBoundsPixels({0, 0, 100, 9}));
    RECT r = InnerRect(*label);
    EXPECT_EQ(r.top, (9 - textHeight) / 2);  // truncated toward zero
    EXPECT_LT(r.top, 0);
    EXPECT_EQ(r.bottom - r.top, textHeight);
}

TEST_F(GuiTest, TextLabelWrapsAtItsMinimumWidth) {
    LabelForm t;
    auto* label = testing::MustNew(TextLabel::New(t.client()));
    const std::string text = "A block of text that wraps over several lines when it is narrow";
    ASSERT_TRUE(label->SetText(text));
    gui::Size unwrapped = label->CalculateTextSizeImplForWidth(text, 0);
    EXPECT_EQ(label->MinSizeHint(), unwrapped);
    // Until now no minimum width was set and the hint was the unwrapped size. A minimum width of
    // 80 makes the label wrap there, so the hint becomes narrower and higher.
    ASSERT_TRUE(label->SetMinMaxSize({80, 0}, {}));
    EXPECT_LE(label->MinSizeHint().Width, 80);
    EXPECT_GT(label->MinSizeHint().Height, unwrapped.Height);
    EXPECT_EQ(label->HeightForWidth(80), label->MinSizeHint().Height);
    EXPECT_GT(label->HeightForWidth(60), label->HeightForWidth(400));
    // At 2000 pixels the text fits on one line, so a generous width must cost no more height than
    // the unwrapped text.
    EXPECT_EQ(label->HeightForWidth(2000), unwrapped.Height);
}

TEST_F(GuiTest, StaticTextColourZeroIsTheSystemWindowTextColour) {
    LabelForm t;
    auto* label = testing::MustNew(Label::New(t.client()));
    HDC dc = ::CreateCompatibleDC(nullptr);
    struct Case {
        Color set;
        COLORREF want;
    } cases[] = {
        {Color{0}, ::GetSysColor(COLOR_WINDOWTEXT)},
        {RGB(200, 10, 20), RGB(200, 10, 20).value},
    };
    // The device context is first given RGB(1, 2, 3), which neither case expects, so a handler
    // that sets no colour fails the check instead of passing on a leftover value.
    for (const auto& c : cases) {
        label->SetTextColor(c.set);
        ::SetTextColor(dc, RGB(1, 2, 3).value);
        // This is the message a static control sends to its parent before it draws. Sending it
        // with a memory device context shows the chosen colour without anything being painted.
        label->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(label->StaticHandle()));
        EXPECT_EQ(::GetTextColor(dc), c.want);
    }
    ::DeleteDC(dc);
}

// Windows does not set the disabled state of a child when its parent is disabled, so the widget
// has to pass each change on to the inner control for its text to look disabled.
TEST_F(GuiTest, DisabledLabelDisablesItsInnerControl) {
    LabelForm t;
    auto* label = testing::MustNew(Label::New(t.client()));
    label->SetEnabled(false);
    EXPECT_FALSE(::IsWindowEnabled(label->StaticHandle()));
    label->SetEnabled(true);
    EXPECT_TRUE(::IsWindowEnabled(label->StaticHandle()));
    // The inner control takes the mouse over its own area.
    EXPECT_EQ(::SendMessageW(label->StaticHandle(), WM_NCHITTEST, 0, 0), HTCLIENT);
    label->Dispose();
    EXPECT_EQ(label->StaticHandle(), nullptr);
}

// A click lands on the inner control, which takes the mouse over its area: the label's own mouse
// events see it, where the label's window has it.
TEST_F(GuiTest, AClickOnALabelsTextReachesTheLabelsMouseEvents) {
    LabelForm t;
    auto* label = testing::MustNew(Label::New(t.client()));
    ASSERT_TRUE(label->SetText("Click me"));
    // Mouse messages carry coordinates of the window they go to. The point (3, 4) of the inner
    // control is mapped to the label's window to learn what the events should report.
    POINT inner{3, 4};
    ::MapWindowPoints(label->StaticHandle(), label->Handle(), &inner, 1);
    std::vector<std::pair<int, int>> ups;
    int downs = 0;
    label->MouseDown().Attach([&](int, int, MouseButton) { ++downs; });
    label->MouseUp().Attach([&](int x, int y, MouseButton) { ups.emplace_back(x, y); });
    ::SendMessageW(label->StaticHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    ::SendMessageW(label->StaticHandle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    ::SendMessageW(label->StaticHandle(), WM_RBUTTONUP, 0, MAKELPARAM(3, 4));
    // One button went down and two came up, left and right, so a release is published even without
    // a press before it. Both report the mapped point, and no window may hold the mouse capture
    // afterwards.
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, (std::vector<std::pair<int, int>>{{inner.x, inner.y}, {inner.x, inner.y}}));
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(GuiTest, InnerStaticWithoutItsWidgetStillReachesItsOwnProcedure) {
    // Inner controls outlive their widget when a whole window tree goes; they must still be
    // served by the system's procedure then (which frees what the control holds).
    LabelForm t;
    auto* label = testing::MustNew(Label::New(t.client()));
    ASSERT_TRUE(label->SetText("Kept"));
    HWND inner = label->StaticHandle();
    // A plain system window that belongs to no widget. With it as parent, the inner control's
    // procedure can find no widget through its parent.
    HWND stranger = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(stranger, nullptr);
    ::SetParent(inner, stranger);
    // The length of "Kept" is 4, which only the control's own procedure can answer. The control
    // then returns to its label before the stranger is destroyed, because DestroyWindow takes
    // child windows along.
    EXPECT_EQ(::SendMessageW(inner, WM_GETTEXTLENGTH, 0, 0), 4);
    ::SetParent(inner, label->Handle());
    ::DestroyWindow(stranger);
}

// A label that paints its text makes one window, and shows what a label with its inner control
// shows, in every alignment, colour and state; the mouse reaches its events directly.
TEST_F(GuiTest, APaintedLabelLooksAsOneWithItsInnerControl) {
    // Sets no layout, unlike LabelForm, as the test places both labels itself.
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetClientSizePixels({400, 200}));
    auto* control = testing::MustNew(Label::New(*form.ClientComposite()));
    auto* painted = testing::MustNew(Label::NewPainted(*form.ClientComposite()));
    EXPECT_NE(control->StaticHandle(), nullptr);
    EXPECT_EQ(painted->StaticHandle(), nullptr);
    EXPECT_EQ(::GetWindow(painted->Handle(), GW_CHILD), nullptr);
    form.Show();
    // The cases cover each alignment, a colour of its own, the disabled look and an ampersand,
    // which static controls treat as a mnemonic prefix and the painted label has to treat alike.
    struct Case {
        std::string text;
        Alignment1D alignment;
        Color color;
        bool enabled;
    } cases[] = {
        {"Font Size", AlignNear, Color{0}, true},
        {"Allow altering speed", AlignCenter, RGB(200, 10, 20), true},
        {"Ctrl&S", AlignFar, Color{0}, true},
        {"Country code", AlignNear, Color{0}, false},
    };
    for (const Case& c : cases) {
        for (Label* label : {control, painted}) {
            ASSERT_TRUE(label->SetText(c.text));
            ASSERT_TRUE(label->SetTextAlignment(c.alignment));
            label->SetTextColor(c.color);
            label->SetEnabled(c.enabled);
        }
        // Both labels get the same size and left edge, so the two pictures have equally many
        // pixels and can be compared byte by byte.
        ASSERT_TRUE(control->SetBoundsPixels({10, 10, 200, 40}));
        ASSERT_TRUE(painted->SetBoundsPixels({10, 100, 200, 40}));
        ::RedrawWindow(form.Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testing::PumpMessagesFor(50);
        RECT shown[2];
        ::GetWindowRect(control->Handle(), &shown[0]);
        ::GetWindowRect(painted->Handle(), &shown[1]);
        auto was = testing::ScreenPicture(shown[0]);
        auto is = testing::ScreenPicture(shown[1]);
        ASSERT_TRUE(was && is);
        EXPECT_EQ(was->Pix, is->Pix) << c.text;
        // Two blank pictures would be equal too, so this counts the pixels whose first three bytes
        // add up to less than 500. White gives 765 and is not counted; the red of the second case
        // gives 230 and is.
        int dark = 0;
        for (std::size_t i = 0; i < is->Pix.size(); i += 4)
            dark += is->Pix[i] + is->Pix[i + 1] + is->Pix[i + 2] < 500;
        EXPECT_GT(dark, 0) << c.text << " shows no text";
    }
    // Without an inner control the label's own window gets the click, so the coordinates arrive
    // unchanged.
    std::vector<std::pair<int, int>> ups;
    painted->MouseUp().Attach([&](int x, int y, MouseButton) { ups.emplace_back(x, y); });
    ::SendMessageW(painted->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    ::SendMessageW(painted->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    EXPECT_EQ(ups, (std::vector<std::pair<int, int>>{{3, 4}}));
    form.Dispose();
}

}  // namespace
}  // namespace gui
