/*
 * Checks the multi-line text edit against a real native window: text and its change events,
 * selection, length limit, read-only state, keys, scrolling, and the sizes it reports to layouts.
 * Most tests build a shown form around one edit, call the wrapper's methods or send window
 * messages directly, then read the result back through the wrapper or the native control. Event
 * counters are attached partway through a test, so they count only what follows. The last test
 * builds its own form, because it needs a second widget competing for the height.
 */
#include "gui/controls/textedit.h"

#include "gui/containers/boxlayout.h"
#include "gui/core/property.h"
#include "gui/core/testing_test.h"
#include "gui/core/widgetlayout_test.h"

namespace gui {
namespace {

using testing::GuiTest;

// Owns the form and keeps a plain pointer to the edit created on its client composite. The layout
// is set before the edit is created, and the form is shown last, so tests start with a visible
// edit. The style is passed on to the edit; 0 adds nothing.
struct TextForm {
    FormBase form;
    TextEdit* edit = nullptr;
    explicit TextForm(DWORD style = 0) {
        EXPECT_TRUE(form.Create());
        EXPECT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
        edit = testing::MustNew(TextEdit::New(*form.ClientComposite(), style));
        EXPECT_TRUE(form.SetBoundsPixels({50, 50, 400, 300}));
        form.Show();
    }
    // Asks the native control, so the count includes lines made by wrapping as well as by line
    // breaks. An empty edit counts as one line.
    int Lines() const {
        return static_cast<int>(::SendMessageW(edit->Handle(), EM_GETLINECOUNT, 0, 0));
    }
};

TEST_F(GuiTest, TextEditSetTextPublishesOnlyChanges) {
    TextForm t;
    int changes = 0;
    t.edit->TextChanged().Attach([&] { ++changes; });
    ASSERT_TRUE(t.edit->SetText("one\r\ntwo\r\nthree"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(t.Lines(), 3);
    EXPECT_EQ(t.edit->Text(), "one\r\ntwo\r\nthree");
    // Each line break counts as two characters: 3 + 2 + 3 + 2 + 5 = 15.
    EXPECT_EQ(t.edit->TextLength(), 15);
    // Setting equal text still succeeds but raises no event, so the counter stays at 1.
    ASSERT_TRUE(t.edit->SetText("one\r\ntwo\r\nthree"));
    EXPECT_EQ(changes, 1);
    // Typing publishes through the parent's notification.
    t.edit->SetTextSelection(0, 0);
    ::SendMessageW(t.edit->Handle(), WM_CHAR, L'>', 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(t.edit->Text(), ">one\r\ntwo\r\nthree");
    auto* text = t.edit->Property("Text");
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->Set(std::string("x")));
    EXPECT_EQ(t.edit->Text(), "x");
}

TEST_F(GuiTest, TextEditAddLineAndAppendText) {
    TextForm t;
    t.edit->AddLine("first");  // no leading line break on an empty edit
    EXPECT_EQ(t.edit->Text(), "first");
    t.edit->AddLine("second");
    EXPECT_EQ(t.edit->Text(), "first\r\nsecond");
    // 5 for "first", 2 for the line break and 6 for "second" put the caret at 13.
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{13, 13}));  // caret after the new line
    EXPECT_EQ(t.Lines(), 2);

    // The selection lies before the end, so appending leaves its offsets valid; "!" must land at
    // the end, not replace "irs".
    t.edit->SetTextSelection(1, 4);
    t.edit->AppendText("!");
    EXPECT_EQ(t.edit->Text(), "first\r\nsecond!");
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{1, 4}));  // the user's selection stays

    t.edit->SetTextSelection(0, 5);
    t.edit->ReplaceSelectedText("1st", true);
    EXPECT_EQ(t.edit->Text(), "1st\r\nsecond!");
}

TEST_F(GuiTest, TextEditLimitsReadOnlyAndAlignment) {
    TextForm t;
    t.edit->SetMaxLength(4);
    EXPECT_EQ(t.edit->MaxLength(), 4);
    // Typed one character at a time, so "e" and "f" arrive when the edit already holds its four
    // characters and are dropped.
    for (wchar_t c : std::wstring(L"abcdef"))
        ::SendMessageW(t.edit->Handle(), WM_CHAR, c, 0);
    EXPECT_EQ(t.edit->Text(), "abcd");

    int changes = 0;
    t.edit->ReadOnlyChanged().Attach([&] { ++changes; });
    ASSERT_TRUE(t.edit->SetReadOnly(true));
    EXPECT_TRUE(t.edit->ReadOnly());
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(t.edit->SetReadOnly(false));
    EXPECT_FALSE(t.edit->ReadOnly());

    ASSERT_TRUE(t.edit->SetTextAlignment(AlignCenter));
    EXPECT_EQ(t.edit->TextAlignment(), AlignCenter);
    ASSERT_TRUE(t.edit->SetTextAlignment(AlignNear));
    EXPECT_EQ(t.edit->TextAlignment(), AlignNear);
}

TEST_F(GuiTest, TextEditKeysAndSelection) {
    TextForm t;
    ASSERT_TRUE(t.edit->SetText("a\r\nb"));
    // Return stays in the edit; Tab moves on.
    EXPECT_EQ(::SendMessageW(t.edit->Handle(), WM_GETDLGCODE, VK_RETURN, 0), DLGC_WANTALLKEYS);
    // Without DLGC_WANTALLKEYS or DLGC_WANTTAB the dialog keyboard handling keeps Tab for moving
    // the focus.
    EXPECT_EQ(::SendMessageW(t.edit->Handle(), WM_GETDLGCODE, VK_TAB, 0),
              DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
    ::SendMessageW(t.edit->Handle(), EM_SETSEL, 0, 0x7FFFFFFF);
    // The text is four characters long, "a", CR, LF, "b". A request to select from 0 to the
    // largest position reads back as a bare caret at the end, not as {0, 4}.
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{4, 4}));
    int finished = 0;
    t.edit->EditingFinished().Attach([&] { ++finished; });
    ::SendMessageW(t.edit->Handle(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(finished, 1);
}

TEST_F(GuiTest, TextEditScrollsWithItsScrollBars) {
    TextForm t(WS_VSCROLL);
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(t.edit->SetText(text));
    EXPECT_TRUE(::GetWindowLongW(t.edit->Handle(), GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(::SendMessageW(t.edit->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    t.edit->SetTextSelection(t.edit->TextLength(), t.edit->TextLength());
    t.edit->ScrollToCaret();
    // Line indexes start at 0. Setting the selection alone does not scroll a native edit, hence
    // the ScrollToCaret call after each move.
    EXPECT_GT(::SendMessageW(t.edit->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 30);
    t.edit->SetTextSelection(0, 0);
    t.edit->ScrollToCaret();
    EXPECT_EQ(::SendMessageW(t.edit->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(GuiTest, TextEditSizeHintsAndCompactHeight) {
    TextForm t;
    int base = t.edit->DialogBaseUnitsToPixels({20, 12}).Height;
    EXPECT_EQ(t.edit->LayoutFlags(), ShrinkableHorz | ShrinkableVert | GrowableHorz | GrowableVert |
                                         GreedyHorz | GreedyVert);
    EXPECT_EQ(t.edit->SizeHint(), (Size{100, 100}));
    EXPECT_EQ(t.edit->MinSizeHint(), t.edit->DialogBaseUnitsToPixels({20, 12}));
    ASSERT_TRUE(t.edit->SetMinMaxSize({300, 200}, {}));
    EXPECT_EQ(t.edit->MinSizeHint(), t.edit->SizeFrom96DPI({300, 200}));
    // Clears the minimum again; otherwise 300 x 200 would still feed the size hints checked below.
    ASSERT_TRUE(t.edit->SetMinMaxSize({}, {}));

    // Three lines of text show that the compact height does not grow with the content.
    ASSERT_TRUE(t.edit->SetText("1\r\n2\r\n3"));
    t.edit->SetCompactHeight(true);
    EXPECT_TRUE(t.edit->CompactHeight());
    // Compact mode drops the three vertical flags, so a layout may stretch the edit in width only.
    EXPECT_EQ(t.edit->LayoutFlags(), ShrinkableHorz | GrowableHorz | GreedyHorz);
    // Three lines or one, any width: the base height.
    for (int width : {10, 100, 1000})
        EXPECT_EQ(t.edit->HeightForWidth(width), base);
    EXPECT_EQ(t.edit->MinSizeHint(), (Size{100, base}));
    EXPECT_EQ(t.edit->SizeHint(), t.edit->MinSizeHint());
}

// Regression: a text box given a smallest height of 36 was placed 33 high beside a greedy table,
// because the height it answers for its width took the place of the minimum it was given.
TEST_F(GuiTest, TextEditKeepsTheMinimumHeightItWasGivenBesideAGreedyNeighbour) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto column = BoxLayout::NewVBoxLayout();
    // Taken before the move below hands the layout to the form; the stretch factor is set through
    // it later.
    BoxLayout* box = column.get();
    ASSERT_TRUE(form.SetLayout(std::move(column)));
    auto* greedy = testing::NewBlock(*form.ClientComposite(), {10, 10},
                                     GrowableHorz | GrowableVert | GreedyVert);
    ASSERT_NE(greedy, nullptr);
    auto* edit = testing::MustNew(TextEdit::New(*form.ClientComposite()));
    ASSERT_TRUE(box->SetStretchFactor(*greedy, 10));
    ASSERT_TRUE(edit->SetMinMaxSize({100, 36}, {1000, 60}));
    const int least = edit->SizeFrom96DPI({100, 36}).Height;
    // The edit's own base height must be below the given minimum, or the checks below would pass
    // even if that minimum were ignored.
    ASSERT_LT(edit->DialogBaseUnitsToPixels({20, 12}).Height, least);
    // What the layouts read of it, at any width.
    const LayoutItem item = WidgetLayoutItem(*edit);
    ASSERT_TRUE(item.heightForWidth);
    for (int width : {50, 200, 1000}) {
        EXPECT_EQ(MinHeightForWidth(item, width), least) << width;
    }
    // Where it is placed, in a form too low for the greedy block to leave it more.
    for (int height : {120, 160, 400}) {
        // The height is scaled from 96 DPI like the minimum, so the proportions hold at other
        // scales: at 144 DPI, 120 becomes 180 and the minimum of 36 becomes 54.
        ASSERT_TRUE(form.SetBoundsPixels({50, 50, 300, form.IntFrom96DPI(height)}));
        form.Show();
        EXPECT_GE(testing::Placed(*edit).Height, least) << height;
    }
}

}  // namespace
}  // namespace gui
