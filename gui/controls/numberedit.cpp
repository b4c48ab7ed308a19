/*
 * Implements a number field as an outer window that hosts one inner edit, whose text is prefix,
 * number and suffix. Keys go through onKeyDown and onChar to processChar, which rewrites the text
 * and has tryUpdateValue read it back; a number that is accepted goes to setValue, which stores it
 * and publishes the change. Values set from code, the arrow keys and the wheel go the other way,
 * from setValue to a freshly formatted text. The outer class holds no number state of its own: it
 * forwards to the inner edit, so Create must have succeeded before the value, range or affixes are
 * used.
 */
#include "gui/controls/numberedit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/Format.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/property.h"
#include "gui/core/wheel.h"
#include "gui/core/widgetlayout.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

// The inner edit: the number state, the character rules and the guards that keep the caret and
// the selection inside the number part (between prefix and suffix).
class NumberLineEdit : public LineEdit {
  public:
    explicit NumberLineEdit(NumberEdit& owner) : owner_(owner) {}
    ~NumberLineEdit() override { DestroyQuietly(); }

    // Their lengths are counted in UTF-16 units, as the edit control counts its positions, so they
    // serve directly as offsets into the window text.
    std::wstring prefix, suffix;
    // The last accepted number. It can differ from the text during typing: with a range of 10 to
    // 50 and a value of 20, typing "1" leaves 20 here until "15" is reached.
    double value = 0;
    double minValue = -std::numeric_limits<double>::max();
    double maxValue = std::numeric_limits<double>::max();
    double increment = 1;
    int decimals = 0;
    EventPublisher valueChanged;
    // True from the first key that edits the number until a formatted value is shown again. While
    // it is set, the text is as typed, with the group separators removed if there are decimals.
    bool inEditMode = false;

    // Equal bounds mean that there is no range at all, not that a single value is allowed: with
    // both at 0, any number is accepted.
    bool rangeApplied() const { return minValue != maxValue; }

    // The text is written first, so if the window refuses it the value stays unchanged and no
    // event is published. With NaN on either side the event is published each time, since NaN
    // never compares equal.
    data::Status setValue(bool setText, double v) {
        if (setText)
            if (auto s = setTextFromValue(v); !s) return s;
        if (v != value || std::isnan(v) || std::isnan(value)) {
            value = v;
            valueChanged.Publish();
        }
        return {};
    }

    // Shows the value formatted between prefix and suffix; a shown value ends edit mode.
    data::Status setTextFromValue(double v) {
        // Groups appear only when there are decimals: 1234.5 with two of them shows as "1,234.50"
        // where comma and point are the separators. processChar makes the same test before it
        // strips the groups, so the two must stay in step.
        std::string number =
            decimals > 0 ? data::FormatFloatGrouped(v, decimals) : data::FormatFloat(v, 0);
        if (auto s = setWideText(prefix + win::Wide(number) + suffix); !s) return s;
        inEditMode = false;
        return {};
    }

    data::Status setWideText(const std::wstring& text) {
        if (!::SetWindowTextW(hwnd_, text.c_str()))
            return data::Fail(win::LastError("SetWindowText"));
        return {};
    }

    std::wstring textUTF16() const {
        int n = static_cast<int>(win::SendMessage(hwnd_, WM_GETTEXTLENGTH, 0, 0));
        // WM_GETTEXT counts the closing zero in the buffer size, hence the extra unit; the resize
        // below cuts it off again.
        std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
        int got = static_cast<int>(win::SendMessage(hwnd_, WM_GETTEXT, text.size(),
                                                    reinterpret_cast<LPARAM>(text.data())));
        text.resize(static_cast<std::size_t>(std::clamp(got, 0, n)));
        return text;
    }

    int prefixEnd() const { return static_cast<int>(prefix.size()); }
    int numberEnd(const std::wstring& text) const {
        // For "$ 12 kg" with prefix "$ " and suffix " kg", the number runs from 2 to 4. Should the
        // text be shorter than the affixes, the difference falls below the prefix end and max
        // turns it into an empty number part instead of a negative length.
        return std::max(prefixEnd(), static_cast<int>(text.size() - suffix.size()));
    }
    int numberEnd() const { return numberEnd(textUTF16()); }
    std::wstring numberPart(const std::wstring& text) const {
        int start = std::min(prefixEnd(), static_cast<int>(text.size()));
        return text.substr(static_cast<std::size_t>(start),
                           static_cast<std::size_t>(numberEnd(text) - start));
    }

    // The selection relative to the number part, inside it.
    std::pair<int, int> numberSelection(int numberLength) const {
        // Positions inside the prefix fall to 0 and those inside the suffix to the number's
        // length. With prefix "$ " and number "12", a selection from 0 to 3 becomes 0 to 1.
        auto [start, end] = TextSelection();
        start = std::clamp(start - prefixEnd(), 0, numberLength);
        end = std::clamp(end - prefixEnd(), 0, numberLength);
        return {start, end};
    }

    // The message comes back through WndProc below, where the EM_SETSEL case limits it to the
    // number part of the text then in the window. The text must therefore be set before the
    // selection.
    void setSel(int start, int end) {
        win::SendMessage(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    }
    void selectNumber() { setSel(prefixEnd(), numberEnd()); }

    // The text typed or pasted, read as a number. Group separators are left out, so a text that
    // still shows them (a paste, or a value redisplayed while typing) reads as what it shows.
    bool tryUpdateValue(bool setText) {
        // With a decimal comma and grouping points, "1.234,5" first loses its point and then
        // becomes "1234.5", the only form from_chars reads whatever the locale.
        std::wstring number = numberPart(textUTF16());
        data::NumberSeparators separators = data::GetNumberSeparators();
        auto decimalUnit = static_cast<wchar_t>(separators.decimalUnit);
        auto groupUnit = static_cast<wchar_t>(separators.groupUnit);
        // If both separators were the same character, erasing the groups would take the decimal
        // separator too.
        if (groupUnit != decimalUnit) std::erase(number, groupUnit);
        if (auto k = number.find(decimalUnit); k != std::wstring::npos) number[k] = L'.';
        // A field emptied by deleting counts as 0, so the value follows the text even when no
        // digit is left.
        if (number.empty() || number == L".") number = L"0";
        std::string ascii;
        for (wchar_t c : number) {
            if (c > 0x7F) return false;
            ascii.push_back(static_cast<char>(c));
        }
        double parsed = 0;
        const char* first = ascii.data();
        const char* last = first + ascii.size();
        auto [end, error] = std::from_chars(first, last, parsed);
        // The whole text has to be used up: "12a" is refused rather than read as 12, and a lone
        // "-" is refused until a digit follows. The value then keeps its last accepted number.
        if (error != std::errc() || end != last) return false;
        if (rangeApplied() && (std::isnan(parsed) || parsed < minValue || parsed > maxValue))
            return false;
        return static_cast<bool>(setValue(setText, parsed));
    }

    // Applies one key to the number part; start and end are offsets within it, not in the window
    // text. The result is written back between the affixes and read with setText false, so the
    // user's half-typed text is not reformatted under the caret.
    void processChar(std::wstring text, int start, int end, WPARAM key, wchar_t ch) {
        bool emptySelection = start == end;
        if (!inEditMode) {
            auto groupUnit = static_cast<wchar_t>(data::GetNumberSeparators().groupUnit);
            int before = 0;
            // Separators left of the caret are counted before anything is erased, as the caret has
            // to move back by that many. In "1,234.50" with the caret at 5, typing 5 gives
            // "1234.50", caret 4, then "12345.50", caret 5.
            if (decimals > 0)
                before =
                    static_cast<int>(std::count(text.begin(), text.begin() + start, groupUnit));
            if (!emptySelection)
                text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
            if (decimals > 0) {
                std::erase(text, groupUnit);
                start -= before;
            }
            inEditMode = true;
        } else if (!emptySelection) {
            text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        }
        if (key == VK_BACK) {
            // A selection has already been erased above, so Backspace and Delete take a further
            // character only when nothing was selected.
            if (emptySelection && start > 0) {
                text.erase(static_cast<std::size_t>(start - 1), 1);
                --start;
            }
        } else if (key == VK_DELETE) {
            if (emptySelection && start < static_cast<int>(text.size()))
                text.erase(static_cast<std::size_t>(start), 1);
        } else {
            text.insert(static_cast<std::size_t>(start), 1, ch);
            ++start;
        }
        (void)setWideText(prefix + text + suffix);
        // Replacing the window text loses the caret, so it is put back, shifted by the prefix that
        // start does not count.
        setSel(start + prefixEnd(), start + prefixEnd());
        (void)tryUpdateValue(false);
    }

    // Stops at the bounds where SetValue would fail: 9.5 plus 1 with a maximum of 10 gives 10. It
    // starts from the stored value, so typed text that was not accepted is discarded.
    void incrementValue(double delta) {
        double v = value + delta;
        if (rangeApplied()) {
            if (v < minValue)
                v = minValue;
            else if (v > maxValue)
                v = maxValue;
        }
        (void)setValue(true, v);
        selectNumber();
    }

    void onFocusChanged() {
        if (owner_.Parent()) owner_.invalidateBorderInParent();
    }

    // The character position at a point of the client area.
    int charFromPos(LPARAM point) const {
        // The low word of the answer is the character index; the high word is the line, which is
        // of no use in a single-line edit.
        return LOWORD(win::SendMessage(hwnd_, EM_CHARFROMPOS, 0, point));
    }
    // The selection does not tell at which of its ends the caret stands, so the caret's own
    // position is looked up. The end of the selection serves when that fails.
    int caretChar() const {
        POINT p{};
        if (!::GetCaretPos(&p)) return TextSelection().second;
        return charFromPos(MAKELPARAM(p.x, p.y));
    }

    LRESULT onChar(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (ReadOnly()) return lineEditWndProc(hwnd, msg, wParam, lParam);
        if (::GetKeyState(VK_MENU) < 0) return 0;
        if (::GetKeyState(VK_CONTROL) < 0) {
            // Character 1 is Ctrl+A, which onKeyDown has already handled. Other control
            // characters, such as those of copy and paste, go on to the edit control.
            if (wParam == 1) return 0;
            return lineEditWndProc(hwnd, msg, wParam, lParam);
        }
        auto ch = static_cast<wchar_t>(wParam);
        std::wstring number = numberPart(textUTF16());
        int length = static_cast<int>(number.size());
        auto [start, end] = numberSelection(length);
        bool emptySelection = start == end;
        data::NumberSeparators separators = data::GetNumberSeparators();
        auto decimalUnit = static_cast<wchar_t>(separators.decimalUnit);
        if (ch == 8) {
            processChar(number, start, end, VK_BACK, 0);
        } else if (ch == L'-') {
            // A minus is accepted only at the very start, and not at all when the range has no
            // negative numbers.
            if ((rangeApplied() && minValue >= 0) || start > 0) return 0;
            // Since start is 0 here, an end above 0 means the selection covers the first
            // character, so an existing minus there is being replaced. With "-5" and only a caret
            // at 0, a second minus is refused.
            if (number.find(L'-') == std::wstring::npos || end > 0)
                processChar(number, start, end, 0, ch);
        } else if (ch >= L'0' && ch <= L'9') {
            // A digit that replaces a selection or goes into a whole number cannot add a decimal
            // place too many, so it needs no further check.
            if (!emptySelection || decimals == 0) {
                processChar(number, start, end, 0, ch);
                return 0;
            }
            // Refuses a digit after the separator once all decimals are filled. With two decimals,
            // "1.25" has its separator at 1, below 4 - 2, so the digit is dropped; in "1.2" it is
            // not below 3 - 2, so the digit goes in.
            auto k = number.find(decimalUnit);
            if (k != std::wstring::npos && static_cast<int>(k) < start &&
                static_cast<int>(k) < length - decimals)
                return 0;
            processChar(number, start, end, 0, ch);
        } else if (ch == decimalUnit) {
            if (decimals == 0) return 0;
            if (emptySelection && start == 0 && !number.empty() && number[0] == L'-') return 0;
            // A separator may not leave more digits behind it than there are decimals: in "12345"
            // with two, position 2 is refused, while position 3 gives "123.45".
            if (end < length - decimals) return 0;
            if (auto l = number.find(decimalUnit); l != std::wstring::npos) {
                int at = static_cast<int>(l);
                if (!(start < at && at <= end)) return 0;
            }
            processChar(number, start, end, 0, ch);
        }
        // Characters that fit no branch, letters for instance, end here without reaching the edit
        // control.
        return 0;
    }

    LRESULT onKeyDown(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        bool shift = ::GetKeyState(VK_SHIFT) < 0;
        switch (wParam) {
            case VK_RETURN:
                // Return first finishes the editing: the text is replaced by the formatted value,
                // which also ends edit mode. A second Return therefore passes on to the line
                // edit's own handling.
                if (!ReadOnly() && inEditMode) {
                    (void)setTextFromValue(value);
                    selectNumber();
                    return 0;
                }
                break;
            case VK_END: {
                int numEnd = numberEnd();
                // With Shift the start of the selection is kept and only its end moves, to the end
                // of the number rather than of the text.
                setSel(shift ? TextSelection().first : numEnd, numEnd);
                return 0;
            }
            case VK_HOME:
                setSel(prefixEnd(), shift ? TextSelection().second : prefixEnd());
                return 0;
            case VK_LEFT:
                // The edit control moves the caret itself while there is room; at the start of the
                // number the key is swallowed, since another step would enter the prefix. Without
                // Shift, a selection is collapsed there.
                if (caretChar() > prefixEnd()) break;
                if (!shift) setSel(prefixEnd(), prefixEnd());
                return 0;
            case VK_RIGHT: {
                int numEnd = numberEnd();
                if (caretChar() < numEnd) break;
                if (!shift) setSel(numEnd, numEnd);
                return 0;
            }
            case VK_UP:
            case VK_DOWN:
                // An increment of 0 or less turns stepping off, here as for the wheel. The key is
                // swallowed in either case, so it does not move the caret.
                if (!ReadOnly() && increment > 0)
                    incrementValue(wParam == VK_UP ? increment : -increment);
                return 0;
            case VK_DELETE: {
                if (ReadOnly()) break;
                std::wstring number = numberPart(textUTF16());
                auto [start, end] = numberSelection(static_cast<int>(number.size()));
                // Delete produces no WM_CHAR, so it is handled here rather than in onChar.
                processChar(number, start, end, VK_DELETE, 0);
                return 0;
            }
            case 'A':
                if (::GetKeyState(VK_CONTROL) < 0) {
                    // Selects the number without its affixes, in place of the control's own
                    // handling of the key.
                    selectNumber();
                    return 0;
                }
                break;
        }
        return lineEditWndProc(hwnd, msg, wParam, lParam);
    }

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case WM_CHAR:
                return onChar(hwnd, msg, wParam, lParam);
            case WM_KEYDOWN:
                return onKeyDown(hwnd, msg, wParam, lParam);
            case WM_MOUSEWHEEL:
                if (ReadOnly() || increment <= 0) break;
                // In a scrolled page only the number being edited steps; the page scrolls over
                // the others.
                if (::GetFocus() != hwnd && PassWheelToScrollingAncestor(hwnd, wParam, lParam))
                    return 0;
                // A full notch is 120, and finer wheels send parts of it: with an increment of
                // 0.5, a delta of 60 adds 0.25 and one of -240 takes off 1.
                incrementValue(increment * GET_WHEEL_DELTA_WPARAM(wParam) / 120.0);
                return 0;
            case EM_SETSEL: {
                int start = static_cast<int>(wParam), end = static_cast<int>(lParam);
                int numEnd = numberEnd();
                // A request to select everything, 0 to -1, becomes 2 to 4 in "$ 12 kg". setSel
                // sends the message again, and the second pass finds nothing to change and falls
                // through to the control.
                int clampedStart = start < prefixEnd() ? prefixEnd() : start;
                int clampedEnd = end < 0 || end > numEnd ? numEnd : end;
                if (clampedStart != start || clampedEnd != end) {
                    setSel(clampedStart, clampedEnd);
                    return 0;
                }
                break;
            }
            case WM_MOUSEMOVE: {
                int pos = charFromPos(lParam);
                // Swallowing the move keeps a selection dragged with the mouse from growing into
                // the prefix or suffix.
                if (pos < prefixEnd() || pos > numberEnd()) return 0;
                break;
            }
            case WM_LBUTTONDOWN: {
                int pos = charFromPos(lParam);
                int numEnd = numberEnd();
                // The control does not see this click, so the focus it would have taken is set by
                // hand. That must come before the selection is set, as WM_SETFOCUS selects the
                // whole number and would undo the caret placed at the nearer end.
                if (pos < prefixEnd() || pos > numEnd) {
                    ::SetFocus(hwnd_);
                    int at = pos < prefixEnd() ? prefixEnd() : numEnd;
                    setSel(at, at);
                    return 0;
                }
                break;
            }
            case WM_LBUTTONDBLCLK:
                selectNumber();
                return 0;
            case WM_SETFOCUS:
                onFocusChanged();
                selectNumber();
                break;
            case WM_KILLFOCUS:
                // Text that was never accepted gives way to the last valid value. This happens
                // before the message goes on to the line edit, so the text is already formatted
                // when the end of editing is reported.
                onFocusChanged();
                (void)setTextFromValue(value);
                break;
            case WM_GETDLGCODE:
                // Return is claimed only while there is something to finish; otherwise a dialog
                // can use it for its default button.
                if (inEditMode && wParam == VK_RETURN) return DLGC_WANTALLKEYS;
                break;
            case WM_PASTE: {
                if (ReadOnly()) break;
                // The control pastes first, possibly leaving text that is no number, and the
                // result is judged as a whole. If it cannot be read or is out of range, the
                // previous value is shown again.
                LRESULT result = lineEditWndProc(hwnd, msg, wParam, lParam);
                if (!tryUpdateValue(true)) (void)setTextFromValue(value);
                selectNumber();
                return result;
            }
        }
        return lineEditWndProc(hwnd, msg, wParam, lParam);
    }

  private:
    NumberEdit& owner_;
};

NumberEdit::NumberEdit() = default;

NumberEdit::~NumberEdit() {
    // The inner edit goes first, because it holds a reference to this object and calls back
    // through it when the focus changes.
    edit_.reset();
    DestroyQuietly();
}

data::Result<NumberEdit*> NumberEdit::New(ContainerBase& parent) {
    return gui::New<NumberEdit>(parent);
}

data::Status NumberEdit::Create(ContainerBase& parent) {
    EnsureWindowClass(L"Gui_NumberEdit_Class");
    // WS_EX_CONTROLPARENT lets Tab navigation reach the inner edit, which is a child of this
    // window and not of the form.
    if (auto s = InitWidget(parent, L"Gui_NumberEdit_Class", WS_VISIBLE, WS_EX_CONTROLPARENT); !s)
        return s;
    auto edit = std::make_unique<NumberLineEdit>(*this);
    // Right-aligned from the start: not every edit control honours a later change of alignment.
    if (auto s = edit->CreateInside(*this, ES_RIGHT); !s) {
        Dispose();
        return s;
    }
    if (auto s = setAndClearWindowLongBits(edit->Handle(), GWL_STYLE, ES_RIGHT, ES_CENTER); !s) {
        edit->Dispose();
        Dispose();
        return s;
    }
    // Until this line edit_ is null although both windows exist and receive messages, which is why
    // WndProc, applyFont and applyEnabled test it.
    edit_ = std::move(edit);
    // A font applied to the outer window before now could not reach the inner edit, so it is
    // handed over here.
    edit_->WindowBase::applyFont(Font());
    (void)edit_->SetBoundsPixels(ClientBoundsPixels());
    if (auto s = SetRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        !s) {
        Dispose();
        return s;
    }
    // Writes the first text. The value is 0 already, so no change is published.
    if (auto s = SetValue(0); !s) {
        Dispose();
        return s;
    }
    if (InteractionEffect) (void)GraphicsEffects().Add(InteractionEffect);
    if (FocusEffect) (void)GraphicsEffects().Add(FocusEffect);

    // Only a double is taken: a property value holding the int 5 reads as 0.0, not as 5.
    auto number = [](const PropertyValue& v) {
        const auto* d = std::any_cast<double>(&v);
        return d ? *d : 0.0;
    };
    auto text = [](const PropertyValue& v) {
        const auto* s = std::any_cast<std::string>(&v);
        return s ? *s : std::string();
    };
    MustRegisterProperty("MaxValue", std::make_unique<ValueProperty>(
                                         [this]() -> PropertyValue { return MaxValue(); },
                                         [this, number](const PropertyValue& v) {
                                             // Each bound is checked against the other one in
                                             // force. To move a range from 0..10 to 20..30 through
                                             // the properties, the maximum has to be set first.
                                             return SetRange(MinValue(), number(v));
                                         },
                                         maxValueChanged_.Event()));
    MustRegisterProperty("MinValue", std::make_unique<ValueProperty>(
                                         [this]() -> PropertyValue { return MinValue(); },
                                         [this, number](const PropertyValue& v) {
                                             return SetRange(number(v), MaxValue());
                                         },
                                         minValueChanged_.Event()));
    MustRegisterProperty("Prefix",
                         std::make_unique<ValueProperty>(
                             [this]() -> PropertyValue { return Prefix(); },
                             [this, text](const PropertyValue& v) { return SetPrefix(text(v)); },
                             prefixChanged_.Event()));
    MustRegisterProperty("ReadOnly",
                         std::make_unique<BoolProperty>([this] { return ReadOnly(); },
                                                        [this](bool v) { return SetReadOnly(v); },
                                                        edit_->ReadOnlyChanged()));
    MustRegisterProperty("Suffix",
                         std::make_unique<ValueProperty>(
                             [this]() -> PropertyValue { return Suffix(); },
                             [this, text](const PropertyValue& v) { return SetSuffix(text(v)); },
                             suffixChanged_.Event()));
    MustRegisterProperty("Value",
                         std::make_unique<ValueProperty>(
                             [this]() -> PropertyValue { return Value(); },
                             [this, number](const PropertyValue& v) { return SetValue(number(v)); },
                             edit_->valueChanged.Event()));
    return {};
}

int NumberEdit::Decimals() const {
    return edit_->decimals;
}

data::Status NumberEdit::SetDecimals(int n) {
    if (n < 0 || n > 8) return data::Fail("decimals must >= 0 && <= 8");
    edit_->decimals = n;
    // Setting the same value again redraws the text with the new number of decimals. The value
    // itself is not rounded: 1.239 stays 1.239 behind a text with two decimals.
    return SetValue(edit_->value);
}

std::string NumberEdit::Prefix() const {
    return win::Narrow(edit_->prefix);
}

std::string NumberEdit::Suffix() const {
    return win::Narrow(edit_->suffix);
}

// Works for both affixes through a member pointer. The new one is stored before the text is
// rebuilt, as setTextFromValue reads it, and the old one is put back if that fails, so that the
// offsets keep matching the window text.
data::Status NumberEdit::setAffix(std::wstring NumberLineEdit::*affix, std::string_view text,
                                  EventPublisher& changed) {
    if (text == win::Narrow(edit_.get()->*affix)) return {};
    // The window text ends at the first zero character, so an affix containing one would be longer
    // than what is shown and the number's offsets would be wrong.
    if (text.find('\0') != std::string_view::npos) return data::Fail("invalid argument");
    std::wstring old = std::exchange(edit_.get()->*affix, win::Wide(text));
    if (auto s = edit_->setTextFromValue(edit_->value); !s) {
        edit_.get()->*affix = std::move(old);
        return s;
    }
    changed.Publish();
    return {};
}

data::Status NumberEdit::SetPrefix(std::string_view text) {
    return setAffix(&NumberLineEdit::prefix, text, prefixChanged_);
}

data::Status NumberEdit::SetSuffix(std::string_view text) {
    return setAffix(&NumberLineEdit::suffix, text, suffixChanged_);
}

double NumberEdit::Increment() const {
    return edit_->increment;
}

// A step of 0 or less is allowed and switches off the arrow keys and the wheel.
data::Status NumberEdit::SetIncrement(double step) {
    edit_->increment = step;
    return {};
}

double NumberEdit::MinValue() const {
    return edit_->minValue;
}

double NumberEdit::MaxValue() const {
    return edit_->maxValue;
}

data::Status NumberEdit::SetRange(double min, double max) {
    if (min > max) {
        // "%f" writes the largest double with 309 digits before the point, so two of them with
        // signs, decimals and the words come to about 660 characters.
        char text[800];
        std::snprintf(text, sizeof text, "invalid range - min: %f, max: %f", min, max);
        return data::Fail(text);
    }
    bool minChanged = min != edit_->minValue, maxChanged = max != edit_->maxValue;
    edit_->minValue = min;
    edit_->maxValue = max;
    // Both bounds are stored by now, and a value outside them is moved to the nearer one: 50 in a
    // new range of 0 to 10 becomes 10. Equal bounds switch the range off, so the value is left
    // alone.
    if (min != max) {
        if (edit_->value < min) {
            if (auto s = edit_->setValue(true, min); !s) return s;
        } else if (edit_->value > max) {
            if (auto s = edit_->setValue(true, max); !s) return s;
        }
    }
    // Published last, so a handler of either event sees both new bounds and the adjusted value.
    if (minChanged) minValueChanged_.Publish();
    if (maxChanged) maxValueChanged_.Publish();
    return {};
}

double NumberEdit::Value() const {
    return edit_->value;
}

data::Status NumberEdit::SetValue(double value) {
    // A value outside the range is an error here and changes nothing, whereas the arrow keys and
    // the wheel stop at the bound.
    if (edit_->rangeApplied() && (value < edit_->minValue || value > edit_->maxValue))
        return data::Fail("value out of range");
    return edit_->setValue(true, value);
}

gui::Event& NumberEdit::ValueChanged() {
    return edit_->valueChanged.Event();
}

data::Status NumberEdit::SetFocus() {
    // The outer window takes no text, so the focus goes straight to the inner edit.
    if (!::SetFocus(edit_->Handle())) return data::Fail(win::LastError("SetFocus"));
    return {};
}

std::pair<int, int> NumberEdit::TextSelection() const {
    return edit_->TextSelection();
}

void NumberEdit::SetTextSelection(int start, int end) {
    edit_->SetTextSelection(start, end);
}

bool NumberEdit::ReadOnly() const {
    return edit_ && edit_->ReadOnly();
}

data::Status NumberEdit::SetReadOnly(bool readOnly) {
    // Compared before the inner edit changes, since afterwards the two states would be equal and
    // the border in the parent would not be redrawn.
    if (readOnly != ReadOnly()) invalidateBorderInParent();
    return edit_->SetReadOnly(readOnly);
}

gui::Brush* NumberEdit::Background() const {
    return edit_ ? edit_->Background() : nullptr;
}

void NumberEdit::SetBackground(std::shared_ptr<gui::Brush> brush) {
    if (edit_) edit_->SetBackground(std::move(brush));
}

gui::Color NumberEdit::TextColor() const {
    return edit_->TextColor();
}

void NumberEdit::SetTextColor(gui::Color color) {
    edit_->SetTextColor(color);
}

data::Status NumberEdit::SetToolTipText(std::string_view text) {
    return edit_->SetToolTipText(text);
}

LineEdit* NumberEdit::InnerEdit() const {
    // The edit stays owned by this object; the pointer is null until Create has put it in place.
    return edit_.get();
}

bool NumberEdit::InEditMode() const {
    return edit_->inEditMode;
}

void NumberEdit::applyEnabled(bool enabled) {
    WidgetBase::applyEnabled(enabled);
    if (edit_) edit_->applyEnabled(enabled);
}

void NumberEdit::applyFont(gui::Font* font) {
    WidgetBase::applyFont(font);
    if (edit_) edit_->WindowBase::applyFont(font);
}

std::vector<WidgetBase*> NumberEdit::innerWidgets() {
    if (!edit_) return {};
    return {edit_.get()};
}

LRESULT NumberEdit::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
        case WM_SIZING:
            // The inner edit fills the whole client area, so it follows each size change.
            if (edit_) (void)edit_->SetBoundsPixels(ClientBoundsPixels());
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            // An edit control asks its parent for colours, with the static message instead of the
            // edit one when it is read-only or disabled. Without a brush the default handling
            // answers.
            if (HBRUSH brush =
                    handleWMCTLCOLOR(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
                return reinterpret_cast<LRESULT>(brush);
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
