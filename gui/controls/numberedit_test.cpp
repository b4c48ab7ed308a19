/*
 * Drives a number field on a real form by sending window messages to its inner edit, then compares
 * the text, the selection and the value that come back. NumberForm sets up the surroundings for a
 * test: fixed separators, a form and one field in it. Its helpers Select and Number count
 * positions from the start of the number, while TextSelection and SetTextSelection count from the
 * start of the whole text, prefix included. Messages go out with SendMessageW, which returns only
 * after the window has handled them, so a check can follow on the next line.
 */
#include "gui/controls/numberedit.h"

#include <cstring>
#include <limits>

#include "data/Format.h"
#include "gui/core/property.h"
#include "gui/core/testing_test.h"
#include "win/win.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// The bounds a new field reports are -kMax and kMax, so a case that uses them runs without an
// effective limit.
constexpr double kMax = std::numeric_limits<double>::max();

// Comma as decimal separator, full stop between thousands, for the test's duration.
struct ScopedSeparators {
    // The initializer runs before the constructor body, so this holds the separators in force
    // before the test replaced them.
    data::NumberSeparators saved = data::GetNumberSeparators();
    ScopedSeparators() { data::SetNumberSeparators(u',', u'.'); }
    ~ScopedSeparators() { data::SetNumberSeparators(saved.decimalUnit, saved.groupUnit); }
};

// The order of the members matters: separators is built before the form and destroyed after it, so
// the field formats with comma and full stop for its whole life. The edit pointer is only
// borrowed; nothing here deletes it.
struct NumberForm {
    ScopedSeparators separators;
    FormBase form;
    NumberEdit* edit = nullptr;
    NumberForm() {
        // EXPECT is used here because the ASSERT macros return from the enclosing function, which
        // a constructor does not allow.
        EXPECT_TRUE(form.Create());
        EXPECT_TRUE(form.SetLayout(std::make_unique<StackLayout>()));
        edit = testing::MustNew(NumberEdit::New(*form.ClientComposite()));
        EXPECT_TRUE(form.SetBoundsPixels({50, 50, 300, 200}));
    }
    HWND Inner() const { return edit->InnerEdit()->Handle(); }
    std::string Text() const { return WindowText(Inner()); }
    // The text between prefix and suffix.
    std::string Number() const {
        // Lengths are taken on the wide strings, since the edit counts UTF-16 units and a
        // non-ASCII prefix has more bytes than units in narrow form. With "$ 42 %", two units go
        // from the front and two from the back, which leaves "42".
        std::wstring text = win::Wide(Text());
        std::size_t prefix = win::Wide(edit->Prefix()).size();
        std::size_t suffix = win::Wide(edit->Suffix()).size();
        return win::Narrow(text.substr(prefix, text.size() - prefix - suffix));
    }
    // Selects positions of the number part.
    void Select(int start, int end) const {
        // Both ends are shifted by the prefix, so with the prefix "<" positions 3 to 5 become 4 to
        // 6. For the same reason -1 cannot stand for the end here; tests that want it call
        // SetTextSelection directly.
        int prefix = static_cast<int>(win::Wide(edit->Prefix()).size());
        edit->SetTextSelection(prefix + start, prefix + end);
    }
    // Sends the character alone, without the key-down message that precedes it in real typing, so
    // only the character rules are exercised.
    void Type(wchar_t c) const { ::SendMessageW(Inner(), WM_CHAR, c, 0); }
    void Key(WPARAM key) const { ::SendMessageW(Inner(), WM_KEYDOWN, key, 0); }
};

TEST_F(GuiTest, NumberEditShowsGroupedNumberBetweenPrefixAndSuffix) {
    NumberForm t;
    EXPECT_EQ(t.Text(), "0");
    ASSERT_TRUE(t.edit->SetPrefix("EUR "));
    ASSERT_TRUE(t.edit->SetSuffix(" net"));
    struct Case {
        int decimals;
        double value;
        const char* shown;
    };
    // The rows cover rounding for display, a minus before the groups, a number too short to group,
    // no grouping without decimals, and padding with zeros.
    const Case cases[] = {
        {2, 1234567.891, "EUR 1.234.567,89 net"},
        {2, -1234567.891, "EUR -1.234.567,89 net"},
        {2, 999.5, "EUR 999,50 net"},
        {0, 1234567, "EUR 1234567 net"},
        {3, 0.5, "EUR 0,500 net"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ASSERT_TRUE(t.edit->SetDecimals(c.decimals));
        ASSERT_TRUE(t.edit->SetValue(c.value));
        EXPECT_EQ(t.Text(), c.shown);
        // Formatting must not touch the stored value: 1234567.891 is shown with two decimals, yet
        // it comes back with all three.
        EXPECT_EQ(t.edit->Value(), c.value);
    }
    EXPECT_EQ(t.edit->Prefix(), "EUR ");
    EXPECT_EQ(t.edit->Suffix(), " net");
    // Tabbing in selects the number only.
    ::SendMessageW(t.Inner(), EM_SETSEL, 0, 0x7FFFFFFF);
    // The last row left "EUR 0,500 net": the prefix takes positions 0 to 4 and the five characters
    // of the number end at 9.
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{4, 9}));
    // A prefix with a NUL in it is refused and changes nothing.
    EXPECT_FALSE(t.edit->SetPrefix(std::string_view("a\0b", 3)));
    EXPECT_EQ(t.edit->Prefix(), "EUR ");
}

TEST_F(GuiTest, NumberEditRefusesBadArguments) {
    NumberForm t;
    auto range = t.edit->SetRange(3, 2);
    ASSERT_FALSE(range);
    EXPECT_EQ(range.error().Message(), "invalid range - min: 3.000000, max: 2.000000");
    // A refused range leaves both bounds as they were, not just the one that was compared first.
    EXPECT_EQ(t.edit->MinValue(), -kMax);
    EXPECT_EQ(t.edit->MaxValue(), kMax);

    auto decimals = t.edit->SetDecimals(9);
    ASSERT_FALSE(decimals);
    EXPECT_EQ(decimals.error().Message(), "decimals must >= 0 && <= 8");
    EXPECT_EQ(t.edit->Decimals(), 0);

    ASSERT_TRUE(t.edit->SetRange(0, 10));
    auto value = t.edit->SetValue(11);
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().Message(), "value out of range");
    EXPECT_EQ(t.edit->Value(), 0);
}

TEST_F(GuiTest, NumberEditSetRangeClampsThenPublishesBounds) {
    NumberForm t;
    ASSERT_TRUE(t.edit->SetValue(5));
    std::vector<std::string> events;
    t.edit->ValueChanged().Attach([&] { events.push_back("value"); });
    t.edit->MinValueChanged().Attach([&] { events.push_back("min"); });
    t.edit->MaxValueChanged().Attach([&] { events.push_back("max"); });
    // The value 5 lies below the new minimum and is raised to 10. Both bounds differ from the
    // defaults, so three events are due, with the value first.
    ASSERT_TRUE(t.edit->SetRange(10, 20));
    EXPECT_EQ(t.edit->Value(), 10);
    EXPECT_EQ(t.Text(), "10");
    EXPECT_EQ(events, (std::vector<std::string>{"value", "min", "max"}));
    events.clear();
    // The minimum stays at 10 and the value 10 still fits, so the maximum is the only thing left
    // to publish.
    ASSERT_TRUE(t.edit->SetRange(10, 15));
    EXPECT_EQ(events, (std::vector<std::string>{"max"}));
}

TEST_F(GuiTest, NumberEditStepsWithKeysAndWheelWithinTheRange) {
    NumberForm t;
    ASSERT_TRUE(t.edit->SetDecimals(1));
    ASSERT_TRUE(t.edit->SetRange(0, 10));
    ASSERT_TRUE(t.edit->SetValue(9.5));
    // A full step would give 10.5, so the value stops at the maximum of 10 instead of refusing the
    // step.
    t.Key(VK_UP);
    EXPECT_EQ(t.edit->Value(), 10);
    EXPECT_EQ(t.Text(), "10,0");
    ::SendMessageW(t.Inner(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    // The wheel delta is the signed high word of wParam, hence the cast to WORD. One notch down
    // takes one increment of 1 off 10.
    EXPECT_EQ(t.edit->Value(), 9);
    ::SendMessageW(t.Inner(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 0);
    // Half a notch moves half an increment, from 9 to 8.5, so wheels that report small deltas are
    // not rounded to whole steps.
    EXPECT_EQ(t.edit->Value(), 8.5);
    ASSERT_TRUE(t.edit->SetValue(0.5));
    t.Key(VK_DOWN);
    EXPECT_EQ(t.edit->Value(), 0);
    // Equal bounds apply no range.
    ASSERT_TRUE(t.edit->SetRange(0, 0));
    // Both 50 and the step to 51 lie outside 0 to 0, which would fail if equal bounds were taken
    // as a range.
    ASSERT_TRUE(t.edit->SetValue(50));
    t.Key(VK_UP);
    EXPECT_EQ(t.edit->Value(), 51);
    // Read-only: no stepping.
    ASSERT_TRUE(t.edit->SetReadOnly(true));
    EXPECT_TRUE(t.edit->ReadOnly());
    t.Key(VK_UP);
    EXPECT_EQ(t.edit->Value(), 51);
    // An increment of 0 switches stepping off.
    ASSERT_TRUE(t.edit->SetReadOnly(false));
    // Read-only is switched off first, so that the increment of 0 alone accounts for the missing
    // step.
    ASSERT_TRUE(t.edit->SetIncrement(0));
    t.Key(VK_DOWN);
    EXPECT_EQ(t.edit->Value(), 51);
}

TEST_F(GuiTest, NumberEditCharacterRules) {
    NumberForm t;
    ASSERT_TRUE(t.edit->SetPrefix("<"));
    ASSERT_TRUE(t.edit->SetSuffix(">"));
    struct Case {
        const char* name;
        int decimals;
        double min, max;
        double value;    // shown formatted before typing
        int start, end;  // selection in the number part
        wchar_t typed;
        const char* number;  // the number part afterwards
        double after;        // the value afterwards
    };
    // In the first row the caret stands after the 1 of "1.234.567,89"; the separators go and the 0
    // lands there, giving "10234567,89". In the second, position 3 is behind "1.2" and must become
    // 2 once the full stop before it is gone. In the last, "509" stays visible while the value
    // remains 50, because 509 exceeds the maximum of 100.
    const Case cases[] = {
        {"digit enters edit mode, separators go", 2, -kMax, kMax, 1234567.891, 1, 1, L'0',
         "10234567,89", 10234567.89},
        {"digit after a group separator", 2, -kMax, kMax, 1234567.891, 3, 3, L'9', "12934567,89",
         12934567.89},
        {"digit beyond the decimals", 2, -kMax, kMax, 12.34, 5, 5, L'1', "12,34", 12.34},
        {"digit before the separator", 2, -kMax, kMax, 12.34, 1, 1, L'5', "152,34", 152.34},
        {"digit over a selection", 2, -kMax, kMax, 12.34, 3, 5, L'7', "12,7", 12.7},
        {"digit without decimals", 0, -kMax, kMax, 1234567, 7, 7, L'8', "12345678", 12345678},
        {"separator without decimals", 0, -kMax, kMax, 1234567, 7, 7, L',', "1234567", 1234567},
        {"separator too far left", 2, -kMax, kMax, 12.34, 1, 1, L',', "12,34", 12.34},
        {"separator replacing all", 2, -kMax, kMax, 12.34, 0, 5, L',', ",", 0},
        {"separator before a minus", 2, -kMax, kMax, -5, 0, 0, L',', "-5,00", -5},
        {"minus at the start", 2, -kMax, kMax, 12.34, 0, 0, L'-', "-12,34", -12.34},
        {"minus not at the start", 2, -kMax, kMax, 12.34, 1, 1, L'-', "12,34", 12.34},
        {"minus with a non-negative minimum", 0, 0, 100, 12, 0, 0, L'-', "12", 12},
        {"second minus", 2, -kMax, kMax, -12.34, 0, 0, L'-', "-12,34", -12.34},
        {"minus over a selected minus", 0, -kMax, kMax, -12, 0, 2, L'-', "-2", -2},
        {"letter", 2, -kMax, kMax, 12.34, 2, 2, L'x', "12,34", 12.34},
        {"backspace", 2, -kMax, kMax, 12.34, 2, 2, L'\b', "1,34", 1.34},
        {"digit out of range keeps the value", 0, 0, 100, 50, 2, 2, L'9', "509", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits are opened before the value is set, because those of the previous row may
        // exclude it: -12.34 comes right after a row limited to 0 to 100 and would be refused.
        ASSERT_TRUE(t.edit->SetRange(-kMax, kMax));
        ASSERT_TRUE(t.edit->SetDecimals(c.decimals));
        // This must also bring back the grouped text after the previous row's typing. Position 3
        // of the second row would otherwise fall in "1234567,89" and give "12394567,89".
        ASSERT_TRUE(t.edit->SetValue(c.value));
        ASSERT_TRUE(t.edit->SetRange(c.min, c.max));
        t.Select(c.start, c.end);
        t.Type(c.typed);
        EXPECT_EQ(t.Number(), c.number);
        EXPECT_DOUBLE_EQ(t.edit->Value(), c.after);
        EXPECT_EQ(t.Text().front(), '<');
        EXPECT_EQ(t.Text().back(), '>');
    }
}

TEST_F(GuiTest, NumberEditLeavesEditModeOnReturnAndFocusLoss) {
    NumberForm t;
    ASSERT_TRUE(t.edit->SetDecimals(2));
    ASSERT_TRUE(t.edit->SetValue(1234.5));
    t.Select(0, 0);
    t.Type(L'1');
    EXPECT_TRUE(t.edit->InEditMode());
    EXPECT_EQ(t.Text(), "11234,50");
    // The caret ends up behind the typed digit, not at the end of the text.
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{1, 1}));
    t.Key(VK_RETURN);
    EXPECT_FALSE(t.edit->InEditMode());
    EXPECT_EQ(t.Text(), "11.234,50");
    // Return selects the whole number, nine characters in "11.234,50", so that the next digit
    // typed replaces it.
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{0, 9}));

    // A text outside the range goes back to the last value when the field loses the focus.
    ASSERT_TRUE(t.edit->SetRange(0, 20000));
    t.Select(0, 0);
    t.Type(L'9');
    EXPECT_EQ(t.Text(), "911234,50");
    EXPECT_EQ(t.edit->Value(), 11234.5);
    ::SendMessageW(t.Inner(), WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(t.edit->InEditMode());
    EXPECT_EQ(t.Text(), "11.234,50");
    // In edit mode the edit claims Return.
    t.Select(0, 0);
    t.Type(L'1');
    // Claiming the key keeps the dialog manager from using Return for the default button before
    // the field can format its text.
    EXPECT_EQ(::SendMessageW(t.Inner(), WM_GETDLGCODE, VK_RETURN, 0), DLGC_WANTALLKEYS);
}

// Typing after a step shows the grouped text again: the value still follows what is typed.
TEST_F(GuiTest, NumberEditParsesTypedTextWithGroupSeparators) {
    NumberForm t;
    ASSERT_TRUE(t.edit->SetDecimals(2));
    ASSERT_TRUE(t.edit->SetValue(1234.5));
    t.Select(0, 0);
    t.Type(L'1');
    EXPECT_EQ(t.edit->Value(), 11234.5);
    // The step adds 1 to the typed 11234.5 and writes the result back in grouped form, which is
    // the text the next digit is typed into.
    t.Key(VK_UP);
    EXPECT_EQ(t.Text(), "11.235,50");
    t.Select(0, 0);
    t.Type(L'9');
    EXPECT_EQ(t.edit->Value(), 911235.5);

    // A grouped text that lands in the edit by other means (a paste) reads as shown.
    ASSERT_TRUE(::OpenClipboard(t.Inner()));
    ::EmptyClipboard();
    const wchar_t pasted[] = L"1.234.567,25";
    // The clipboard needs movable memory, and sizeof includes the terminating NUL that
    // CF_UNICODETEXT requires. Once SetClipboardData succeeds the system owns the block, so the
    // test does not free it.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
    std::memcpy(::GlobalLock(memory), pasted, sizeof pasted);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
    // Here 0 to -1 covers the whole number, so the paste replaces it instead of being inserted
    // into it.
    t.edit->SetTextSelection(0, -1);
    ::SendMessageW(t.Inner(), WM_PASTE, 0, 0);
    EXPECT_EQ(t.edit->Value(), 1234567.25);
    EXPECT_EQ(t.Text(), "1.234.567,25");

    // Letters pasted over the number leave value and text alone.
    ASSERT_TRUE(::OpenClipboard(t.Inner()));
    ::EmptyClipboard();
    const wchar_t letters[] = L"abc";
    memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof letters);
    std::memcpy(::GlobalLock(memory), letters, sizeof letters);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
    t.edit->SetTextSelection(0, -1);
    ::SendMessageW(t.Inner(), WM_PASTE, 0, 0);
    EXPECT_EQ(t.edit->Value(), 1234567.25);
    EXPECT_EQ(t.Text(), "1.234.567,25");
}

TEST_F(GuiTest, NumberEditKeepsCaretOutOfPrefixAndSuffix) {
    NumberForm t;
    ASSERT_TRUE(t.edit->SetPrefix("$ "));
    ASSERT_TRUE(t.edit->SetSuffix(" %"));
    ASSERT_TRUE(t.edit->SetValue(42));
    // "$ 42 %": the number is 2..4.
    t.edit->SetTextSelection(0, 6);
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{2, 4}));
    t.edit->SetTextSelection(-1, -1);
    // A start before the prefix moves to 2, and an end of -1 counts as the end of the number, so
    // this selects it all.
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{2, 4}));
    t.Key(VK_HOME);
    // Home goes to the first digit at 2 and End to position 4, not to the ends of the whole text
    // at 0 and 6.
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{2, 2}));
    t.Key(VK_END);
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{4, 4}));
    ::SendMessageW(t.Inner(), WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{2, 4}));
    // A click into the prefix puts the caret at the start of the number.
    t.form.Show();
    // The reply packs the position of the first character, x in the low word and y in the high
    // one. A small offset from it puts the click on the "$".
    LRESULT at = ::SendMessageW(t.Inner(), EM_POSFROMCHAR, 0, 0);
    ::SendMessageW(t.Inner(), WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 2));
    ::SendMessageW(t.Inner(), WM_LBUTTONUP, 0, MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 2));
    EXPECT_EQ(t.edit->TextSelection(), (std::pair{2, 2}));
}

TEST_F(GuiTest, NumberEditPropertiesAndLayout) {
    NumberForm t;
    auto* value = t.edit->Property("Value");
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(value->Set(2.75));
    EXPECT_EQ(t.edit->Value(), 2.75);
    // The cast throws unless a double is held, so this checks the type of the property as well as
    // its number.
    EXPECT_EQ(std::any_cast<double>(value->Get()), 2.75);
    ASSERT_TRUE(t.edit->Property("MaxValue")->Set(3.0));
    ASSERT_TRUE(t.edit->Property("MinValue")->Set(1.0));
    EXPECT_EQ(t.edit->MinValue(), 1);
    EXPECT_EQ(t.edit->MaxValue(), 3);
    ASSERT_TRUE(t.edit->Property("Prefix")->Set(std::string("#")));
    EXPECT_EQ(t.Text(), "#3");  // 2.75 shows without decimals as 3
    ASSERT_TRUE(t.edit->Property("ReadOnly")->Set(true));
    EXPECT_TRUE(t.edit->ReadOnly());
    EXPECT_EQ(t.edit->LayoutFlags(), ShrinkableHorz | GrowableHorz);
    EXPECT_EQ(t.edit->MinSizeHint(), t.edit->DialogBaseUnitsToPixels({20, 12}));
    EXPECT_EQ(t.edit->SizeHint(), t.edit->DialogBaseUnitsToPixels({50, 12}));
    // The inner edit fills the outer window, is right-aligned and follows its enabled state.
    EXPECT_EQ(t.edit->InnerEdit()->BoundsPixels(), t.edit->ClientBoundsPixels());
    EXPECT_EQ(t.edit->InnerEdit()->TextAlignment(), AlignFar);
    // The container is disabled, not the field. IsWindowEnabled looks at the window's own state,
    // so the check shows that the change was passed on to the inner edit.
    t.form.ClientComposite()->SetEnabled(false);
    EXPECT_FALSE(::IsWindowEnabled(t.Inner()));
    t.form.ClientComposite()->SetEnabled(true);
    EXPECT_TRUE(::IsWindowEnabled(t.Inner()));
}

}  // namespace
}  // namespace gui
