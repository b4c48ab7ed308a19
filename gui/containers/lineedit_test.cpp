/*
 * Drives real edit controls on a form, mostly by sending the window messages that typing, tabbing
 * and painting would cause, then checks text, events, sizes and colours. EditForm gives each line
 * edit test a fresh form with one edit. AskColors plays the part of an edit asking its parent for
 * colours, which lets line, text and number edits share one table of cases. The last test shows
 * the edits on screen and is skipped unless someone is looking.
 */
#include "gui/controls/lineedit.h"

#include <cstdlib>

#include "gui/containers/boxlayout.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/numberedit.h"
#include "gui/controls/textedit.h"
#include "gui/core/dialog.h"
#include "gui/core/property.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/font.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// A bare push button, just enough of a widget to serve as a dialog's default button.
class TestButton : public WidgetBase {
  public:
    data::Status Create(ContainerBase& parent) {
        return InitWidget(parent, L"BUTTON", WS_TABSTOP | WS_VISIBLE | BS_PUSHBUTTON, 0);
    }
};

// A form with a single line edit. Failures in the constructor are reported with EXPECT, because
// ASSERT returns from the function and cannot be used in a constructor.
struct EditForm {
    FormBase form;
    LineEdit* edit = nullptr;
    EditForm() {
        EXPECT_TRUE(form.Create());
        EXPECT_TRUE(form.SetLayout(std::make_unique<StackLayout>()));
        edit = testing::MustNew(LineEdit::New(*form.ClientComposite()));
    }
    // The width of "M" in the edit's font.
    int CharWidth() const {
        HDC dc = ::GetDC(edit->Handle());
        // A fresh device context holds the system font, so the edit's own font, at the edit's DPI,
        // must be selected before measuring. The old one is put back before the context is
        // released.
        HGDIOBJ old = ::SelectObject(dc, edit->Font()->HandleForDPI(edit->DPI()));
        SIZE size{};
        ::GetTextExtentPoint32W(dc, L"M", 1, &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(edit->Handle(), dc);
        return size.cx;
    }
};

TEST_F(GuiTest, LineEditTextAndTextChanged) {
    EditForm t;
    int changes = 0;
    t.edit->TextChanged().Attach([&] { ++changes; });
    ASSERT_TRUE(t.edit->SetText("Grüße"));
    EXPECT_EQ(t.edit->Text(), "Grüße");
    EXPECT_EQ(changes, 1);
    // Typing reaches the edit through its parent's notification.
    t.edit->SetTextSelection(7, 7);
    ::SendMessageW(t.edit->Handle(), WM_CHAR, L'!', 0);
    // The text has 5 UTF-16 units and 7 UTF-8 bytes; a caret set at 7 stands at its end, so the
    // "!" is appended.
    EXPECT_EQ(t.edit->Text(), "Grüße!");
    EXPECT_EQ(changes, 2);
    // The "Text" property reads and writes the same; a value of another type empties it.
    auto* text = t.edit->Property("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::any_cast<std::string>(text->Get()), "Grüße!");
    ASSERT_TRUE(text->Set(std::string("abc")));
    EXPECT_EQ(t.edit->Text(), "abc");
    ASSERT_TRUE(text->Set(42));
    EXPECT_EQ(t.edit->Text(), "");
}

TEST_F(GuiTest, LineEditMaxLengthLimitsTypingAndDecidesGreed) {
    EditForm t;
    t.edit->SetMaxLength(3);
    EXPECT_EQ(t.edit->MaxLength(), 3);
    for (wchar_t c : std::wstring(L"abcde"))
        ::SendMessageW(t.edit->Handle(), WM_CHAR, c, 0);
    // The limit of 3 drops the "d" and the "e".
    EXPECT_EQ(t.edit->Text(), "abc");

    struct Case {
        int maxLength;
        LayoutFlags flags;
        // Expected width of the size hint, counted in widths of "M".
        int preferredChars;
    };
    // The preferred width is one character more than the limit but at most 30: a limit of 5 gives
    // 6, and both 29 and 30 give 30. From a limit of 30 on, the edit is also greedy, so the cases
    // 29 and 30 stand on either side of that border.
    const Case cases[] = {
        {1, ShrinkableHorz | GrowableHorz, 2},
        {5, ShrinkableHorz | GrowableHorz, 6},
        {29, ShrinkableHorz | GrowableHorz, 30},
        {30, ShrinkableHorz | GrowableHorz | GreedyHorz, 30},
        {32767, ShrinkableHorz | GrowableHorz | GreedyHorz, 30},
    };
    int m = t.CharWidth();
    // The height is 12 vertical dialog units, converted with the edit's own font and DPI, and does
    // not depend on the limit.
    int height = t.edit->DialogBaseUnitsToPixels({50, 12}).Height;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxLength);
        t.edit->SetMaxLength(c.maxLength);
        EXPECT_EQ(t.edit->LayoutFlags(), c.flags);
        EXPECT_EQ(t.edit->SizeHint(), (Size{c.preferredChars * m, height}));
        // The minimum stays at two characters, whatever the limit.
        EXPECT_EQ(t.edit->MinSizeHint(), (Size{2 * m, height}));
    }
}

TEST_F(GuiTest, LineEditReadOnlyStateAndEvent) {
    EditForm t;
    int changes = 0;
    t.edit->ReadOnlyChanged().Attach([&] { ++changes; });
    EXPECT_FALSE(t.edit->ReadOnly());
    ASSERT_TRUE(t.edit->SetReadOnly(true));
    EXPECT_TRUE(t.edit->ReadOnly());
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(t.edit->SetReadOnly(true));  // published also without a change
    EXPECT_EQ(changes, 2);
    ::SendMessageW(t.edit->Handle(), WM_CHAR, L'x', 0);
    // A typed character is ignored while the edit is read-only.
    EXPECT_EQ(t.edit->Text(), "");
    auto* property = t.edit->Property("ReadOnly");
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(std::any_cast<bool>(property->Get()));
    ASSERT_TRUE(property->Set(false));
    EXPECT_FALSE(t.edit->ReadOnly());
}

TEST_F(GuiTest, LineEditCueBannerPasswordCaseAndAlignment) {
    EditForm t;
    ASSERT_TRUE(t.edit->SetCueBanner("Search"));
    EXPECT_EQ(t.edit->CueBanner(), "Search");

    EXPECT_FALSE(t.edit->PasswordMode());
    t.edit->SetPasswordMode(true);
    EXPECT_TRUE(t.edit->PasswordMode());
    // Asks the control itself, so the mode is seen to reach the window and not just a field of the
    // widget.
    EXPECT_EQ(::SendMessageW(t.edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), L'*');
    t.edit->SetPasswordMode(false);
    EXPECT_FALSE(t.edit->PasswordMode());

    // The modes are set one after another on the same edit, so each step must also undo the one
    // before; mixed comes last and has to clear lower case.
    for (CaseMode mode : {CaseModeUpper, CaseModeLower, CaseModeMixed}) {
        ASSERT_TRUE(t.edit->SetCaseMode(mode));
        EXPECT_EQ(t.edit->CaseMode(), mode);
    }
    // A value outside the three modes throws a fault instead of returning a failed status.
    EXPECT_THROW((void)t.edit->SetCaseMode(static_cast<CaseMode>(3)), data::Fault);

    // The alignment set and the one read back: they differ for AlignDefault, which reads as
    // AlignNear.
    struct Case {
        Alignment1D set, read;
    };
    for (auto c : {Case{AlignCenter, AlignCenter}, Case{AlignFar, AlignFar},
                   Case{AlignNear, AlignNear}, Case{AlignDefault, AlignNear}}) {
        ASSERT_TRUE(t.edit->SetTextAlignment(c.set));
        EXPECT_EQ(t.edit->TextAlignment(), c.read);
    }
}

TEST_F(GuiTest, LineEditSelectionOnTabbingInAndCtrlA) {
    EditForm t;
    ASSERT_TRUE(t.edit->SetText("hello"));
    // The dialog manager's select-all on tabbing in leaves the caret at the end.
    ::SendMessageW(t.edit->Handle(), EM_SETSEL, 0, 0x7FFFFFFF);
    // Start and end are equal, so nothing is selected and the caret stands behind the fifth
    // character.
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{5, 5}));
    t.edit->SetTextSelection(1, 3);
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{1, 3}));
    // A WM_KEYDOWN message does not tell whether Control is held; that comes from the thread's
    // keyboard state, so the test changes this state around the message.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE saved = keys[VK_CONTROL];
    // The high bit marks a key as down.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    ::SendMessageW(t.edit->Handle(), WM_KEYDOWN, 'A', 0);
    // Restored before the check, so that Control does not stay down for later tests in the same
    // thread.
    keys[VK_CONTROL] = saved;
    ::SetKeyboardState(keys);
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{0, 5}));
}

TEST_F(GuiTest, LineEditEditingFinishedOnReturnAndFocusLoss) {
    EditForm t;
    int finished = 0;
    t.edit->EditingFinished().Attach([&] { ++finished; });
    ::SendMessageW(t.edit->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    // Return publishes the event though the text was never changed; losing the focus below
    // publishes it once more.
    EXPECT_EQ(finished, 1);
    ::SendMessageW(t.edit->Handle(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(finished, 2);
    // Outside a dialog with a default button the edit claims Return.
    EXPECT_EQ(::SendMessageW(t.edit->Handle(), WM_GETDLGCODE, VK_RETURN, 0), DLGC_WANTALLKEYS);
}

// An edit that wants all keys would keep Return from pressing the default button. The same edit is
// asked before and after the dialog gets such a button, so only the button can explain the
// different answer.
TEST_F(GuiTest, LineEditInDialogWithDefaultButtonLeavesReturnToTheDialog) {
    FormBase owner;
    ASSERT_TRUE(owner.Create());
    auto dialog = newDialogWithStyle(&owner, 0);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE((*dialog)->SetLayout(std::make_unique<StackLayout>()));
    auto* edit = testing::MustNew(LineEdit::New(*(*dialog)->ClientComposite()));
    auto* button = *New<TestButton>(*(*dialog)->ClientComposite());
    EXPECT_EQ(edit->SendMessage(WM_GETDLGCODE, VK_RETURN, 0), DLGC_WANTALLKEYS);
    ASSERT_TRUE((*dialog)->SetDefaultButton(button));
    EXPECT_NE(edit->SendMessage(WM_GETDLGCODE, VK_RETURN, 0), DLGC_WANTALLKEYS);
}

// The colours that an edit's parent hands out for it.
struct CtlColor {
    HBRUSH brush;
    COLORREF background, text;
};
// Sends the parent the colour message that the control would send, and returns the brush and the
// colours left in the device context. The context first gets two odd colours as marks: a parent
// that sets nothing would return these, and the comparison would fail.
CtlColor AskColors(WindowBase& parent, WindowBase& edit, UINT msg = WM_CTLCOLOREDIT) {
    HDC dc = ::GetDC(edit.Handle());
    ::SetBkColor(dc, RGB(1, 2, 3).value);
    ::SetTextColor(dc, RGB(4, 5, 6).value);
    auto brush = reinterpret_cast<HBRUSH>(parent.SendMessage(
        msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit.Handle())));
    CtlColor c{brush, ::GetBkColor(dc), ::GetTextColor(dc)};
    ::ReleaseDC(edit.Handle(), dc);
    return c;
}

// Checks the default colours of three kinds of edit in both states, then that a text colour and a
// brush set on the edit take precedence.
TEST_F(GuiTest, EditsWithoutBrushGetReadOnlyOrWindowColour) {
    EditForm t;
    auto* text = testing::MustNew(TextEdit::New(*t.form.ClientComposite()));
    auto* number = testing::MustNew(NumberEdit::New(*t.form.ClientComposite()));
    auto* parent = t.form.ClientComposite();
    struct Case {
        const char* name;
        // The window that gets the colour message. For the number edit it is the number edit
        // itself, as the parent of its inner edit.
        WindowBase* asker;
        WindowBase* edit;
        std::function<data::Status(bool)> setReadOnly;
    };
    const Case cases[] = {
        {"line edit", parent, t.edit, [&](bool r) { return t.edit->SetReadOnly(r); }},
        {"text edit", parent, text, [&](bool r) { return text->SetReadOnly(r); }},
        {"number edit", number, number->InnerEdit(),
         [&](bool r) { return number->SetReadOnly(r); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool readOnly : {false, true}) {
            ASSERT_TRUE(c.setReadOnly(readOnly));
            int index = readOnly ? COLOR_BTNFACE : COLOR_WINDOW;
            // Windows sends WM_CTLCOLOREDIT for an editable edit and WM_CTLCOLORSTATIC for a
            // read-only or disabled one. Both are tried in both states, so the colour must follow
            // the read-only state and not the message.
            for (UINT msg : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}) {
                auto colors = AskColors(*c.asker, *c.edit, msg);
                // System colour brushes are shared and owned by the system, so the handles can be
                // compared directly and none is deleted here.
                EXPECT_EQ(colors.brush, ::GetSysColorBrush(index));
                EXPECT_EQ(colors.background, ::GetSysColor(index));
                EXPECT_EQ(colors.text, ::GetSysColor(COLOR_WINDOWTEXT));
            }
        }
    }
    // A text colour of its own, and a brush of its own, win.
    t.edit->SetTextColor(RGB(200, 0, 0));
    auto made = NewSolidColorBrush(RGB(0, 90, 0));
    ASSERT_TRUE(made);
    std::shared_ptr<Brush> brush = std::move(*made);
    t.edit->SetBackground(brush);
    // The loop left this edit read-only, so its own brush is seen to win over the button face
    // colour.
    auto colors = AskColors(*parent, *t.edit);
    EXPECT_EQ(colors.text, RGB(200, 0, 0).value);
    EXPECT_EQ(colors.brush, brush->Handle());
    // The text background takes the colour of the solid brush; otherwise the letters would stand
    // on patches of another colour.
    EXPECT_EQ(colors.background, RGB(0, 90, 0).value);
}

// Shows a small form with every kind of edit, to look at (a look-only test).
TEST_F(GuiTest, EditsShowcase) {
    // Runs only when someone is looking; it checks that the setters succeed, while the look is
    // left to the eye.
    if (!testing::Looking()) GTEST_SKIP() << "look only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
    auto* parent = form.ClientComposite();
    auto* name = testing::MustNew(LineEdit::New(*parent));
    ASSERT_TRUE(name->SetCueBanner("Name of the company"));
    auto* locked = testing::MustNew(LineEdit::New(*parent));
    ASSERT_TRUE(locked->SetText("BE 0123.456.789 (read-only)"));
    ASSERT_TRUE(locked->SetReadOnly(true));
    auto* secret = testing::MustNew(LineEdit::New(*parent));
    ASSERT_TRUE(secret->SetText("password"));
    secret->SetPasswordMode(true);
    auto* amount = testing::MustNew(NumberEdit::New(*parent));
    ASSERT_TRUE(amount->SetDecimals(2));
    ASSERT_TRUE(amount->SetPrefix("EUR "));
    // Has three decimals, one more than the edit is set to show.
    ASSERT_TRUE(amount->SetValue(1234567.891));
    auto* fixed = testing::MustNew(NumberEdit::New(*parent));
    ASSERT_TRUE(fixed->SetSuffix(" %"));
    ASSERT_TRUE(fixed->SetValue(21));
    ASSERT_TRUE(fixed->SetReadOnly(true));
    auto* date = testing::MustNew(DateEdit::New(*parent));
    ASSERT_TRUE(date->SetFormat("ddd yyyy-MM-dd"));
    ASSERT_TRUE(date->SetDate(data::Time::Date(2021, 3, 3)));
    auto* notes = testing::MustNew(TextEdit::New(*parent, WS_VSCROLL));
    notes->AddLine("First line of the notes");
    notes->AddLine("Second line");
    ASSERT_TRUE(form.SetBounds({20, 20, 360, 330}));
    form.Show();
    // Without this the form would close as soon as the test body ends.
    testing::KeepUpForLooking();
}

}  // namespace
}  // namespace gui
