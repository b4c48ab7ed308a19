/*
 * Runs the real dialog and works it through window messages, then checks the settings, the
 * clipboard and the layout of its boxes. RunCalcDialog doesn't return until the dialog closes, so
 * a test queues its steps first and a 50 ms timer on the same thread runs them from the dialog's
 * message loop. A step that answers false stays at the front and is tried again at the next tick.
 * The last step queued has to close the dialog: with an empty queue the timer does nothing, not
 * even check the deadline.
 */
#include "kestrel/shell/CalculatorDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gui/core/testing_test.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/Settings.h"
#include "win/win.h"

namespace kestrel {
namespace {

// Drives the running dialog from a timer of the GUI thread: each step runs once the previous one
// has finished (answered true); a step not finished after 20 s fails the test and closes the
// dialog, so no test waits for a human.
using Step = std::function<bool(HWND dialog)>;
// Global because a timer callback is given no pointer of the caller's.
std::deque<Step> steps;
ULONGLONG stepDeadline = 0;

// The dialog: every test's calculator is named "Calculator".
HWND RunningDialog() {
    HWND dialog = ::FindWindowW(nullptr, L"Calculator");
    // A dialog still being built is hidden and counts as not running, so no step touches half-made
    // widgets.
    return dialog && ::IsWindowVisible(dialog) ? dialog : nullptr;
}

std::vector<HWND> Children(HWND parent, std::wstring_view className);
std::string TextOf(HWND window);

void CALLBACK OnStep(HWND, UINT, UINT_PTR timer, DWORD) {
    static bool running = false;  // a step that pumps messages is not entered again
    HWND dialog = RunningDialog();
    if (running || steps.empty() || !dialog) return;
    // Checked before the step, so an overdue step isn't tried once more.
    if (::GetTickCount64() > stepDeadline) {
        std::string texts;
        for (HWND edit : Children(dialog, L"Edit"))
            texts += " [" + TextOf(edit) + "]";
        ADD_FAILURE() << "a step of the dialog never finished; its boxes hold" << texts;
        // With the queue empty, later ticks return early and the failure is reported once.
        steps.clear();
        ::PostMessageW(dialog, WM_CLOSE, 0, 0);
        return;
    }
    running = true;
    const bool done = steps.front()(dialog);
    running = false;
    if (done) {
        // The step stays queued while it runs and goes only afterwards. A click that closes the
        // dialog still gets here before RunCalcDialog returns, which is why tests can expect an
        // empty queue then.
        steps.pop_front();
        // Each step gets its own 20 s, ample for the one second the dialog waits after the last
        // keystroke.
        stepDeadline = ::GetTickCount64() + 20000;
    }
}

// The search covers nested windows too, so boxes inside the dialog's composites are found. The
// tests rely on the order: the first "Edit" is the input, the second the results.
std::vector<HWND> Children(HWND parent, std::wstring_view className) {
    struct Search {
        std::wstring_view className;
        std::vector<HWND> found;
    } search{className, {}};
    ::EnumChildWindows(
        parent,
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            ::GetClassNameW(window, name, 64);
            // Window class names ignore case, so the comparison does too.
            if (_wcsicmp(name, std::wstring(search->className).c_str()) == 0) {
                search->found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string TextOf(HWND window) {
    wchar_t text[4096] = {};
    ::GetWindowTextW(window, text, 4096);
    return win::Narrow(text);
}

// Null when no button bears exactly this label.
HWND Button(HWND dialog, std::string_view label) {
    for (HWND button : Children(dialog, L"Button")) {
        if (TextOf(button) == label) return button;
    }
    return nullptr;
}

// Empty when the clipboard can't be opened, for instance while another program holds it; a step
// comparing the text then just tries again.
std::string ClipboardText() {
    std::string text;
    if (!::OpenClipboard(nullptr)) return text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // Copied before unlocking, as the memory belongs to the clipboard.
            text = win::Narrow(chars);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

class CalculatorDialogTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The tests expect exactly one saved calculation, so none may be left from before.
        kestrelSettings().Calculations.clear();
        stepDeadline = ::GetTickCount64() + 20000;
        // Without a window the system picks the timer's id, and TearDown needs that id to stop it.
        timer_ = ::SetTimer(nullptr, 0, 50, OnStep);
    }
    void TearDown() override {
        ::KillTimer(nullptr, timer_);
        // Steps left over from a failed test would otherwise run in the next test's dialog.
        steps.clear();
        GuiTest::TearDown();
    }
    // Types the lines into the input box and waits for the results.
    static void Evaluate(std::string input, std::string expected) {
        steps.push_back([input](HWND dialog) {
            // As typed: a replaced selection tells the box's owner, a set text would not.
            HWND box = Children(dialog, L"Edit").at(0);
            ::SendMessageW(box, EM_SETSEL, 0, -1);
            ::SendMessageW(box, EM_REPLACESEL, TRUE,
                           reinterpret_cast<LPARAM>(win::Wide(input).c_str()));
            return true;
        });
        // A step of its own, since the results come only after the delay. `expected` must differ
        // from what the box already shows, or this step finishes before the recalculation.
        steps.push_back([expected](HWND dialog) {
            return TextOf(Children(dialog, L"Edit").at(1)) == expected;
        });
    }
    static void Press(std::string label) {
        steps.push_back([label](HWND dialog) {
            HWND button = Button(dialog, label);
            if (button) ::SendMessageW(button, BM_CLICK, 0, 0);
            // A missing button is looked for again at the next tick.
            return button != nullptr;
        });
    }

    UINT_PTR timer_ = 0;
    InstalledAsker asker_;
};

TEST_F(CalculatorDialogTest, SumsTheLinesAndKeepsTheCalculationUnderItsName) {
    // The "=" line gives the sum of the lines above it: 2 + 3 = 5.
    Evaluate("2\r\n3\r\n=", "2\r\n3\r\n5");
    Press("OK");
    data::Calculator calculator = data::NewCalculator("Calculator", "");
    auto result = RunCalcDialog(calculator, kestrelSettings(), asker_);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, IDOK);
    EXPECT_TRUE(steps.empty());
    // Opening already saved an empty entry under this name; OK fills that one and adds no second.
    ASSERT_EQ(kestrelSettings().Calculations.size(), 1u);
    EXPECT_EQ(kestrelSettings().Calculations[0].Name, "Calculator");
    EXPECT_EQ(kestrelSettings().Calculations[0].Value, "2\r\n3\r\n=");
}

// Cancel doesn't take back the entry made on opening.
TEST_F(CalculatorDialogTest, FirstOpeningSavesTheEmptyCalculator) {
    Press("Cancel");
    data::Calculator calculator = data::NewCalculator("Calculator", "");
    ASSERT_TRUE(RunCalcDialog(calculator, kestrelSettings(), asker_));
    ASSERT_EQ(kestrelSettings().Calculations.size(), 1u);
    EXPECT_EQ(kestrelSettings().Calculations[0].Name, "Calculator");
    EXPECT_EQ(kestrelSettings().Calculations[0].Value, "");
}

TEST_F(CalculatorDialogTest, CopyPutsTheShortestTextOnTheClipboard) {
    // The sum as a double is not exactly 0.3, and these are the fewest digits that read back as
    // the same value.
    Evaluate("0.1+0.2", "0.30000000000000004");
    Press("Copy");
    steps.push_back([](HWND) { return ClipboardText() == "0.30000000000000004"; });
    Evaluate("1000*1000", "1000000");
    Press("Copy");
    steps.push_back([](HWND) { return ClipboardText() == "1000000"; });
    if (gui::testing::Looking()) {
        steps.push_back([](HWND) {
            gui::testing::KeepUpForLooking();
            return true;
        });
    }
    Press("Cancel");
    data::Calculator calculator = data::NewCalculator("Calculator", "");
    ASSERT_TRUE(RunCalcDialog(calculator, kestrelSettings(), asker_));
    EXPECT_TRUE(steps.empty());
}

// Regression: the result was disabled, so it read grey, and Copy stood twice as tall as OK and
// Cancel beside it.
TEST_F(CalculatorDialogTest, TheResultReadsAsTextAndCopyIsSizedAsOK) {
    bool readable = false, readOnly = false;
    int copyHeight = 0, okHeight = 0;
    // Measured while the dialog is up, because its windows are gone once RunCalcDialog returns.
    steps.push_back([&](HWND dialog) {
        HWND output = Children(dialog, L"Edit").at(1);
        readable = ::IsWindowEnabled(output);
        readOnly = (::GetWindowLongW(output, GWL_STYLE) & ES_READONLY) != 0;
        RECT copy{}, ok{};
        ::GetWindowRect(Button(dialog, "Copy"), &copy);
        ::GetWindowRect(Button(dialog, "OK"), &ok);
        copyHeight = copy.bottom - copy.top;
        okHeight = ok.bottom - ok.top;
        return true;
    });
    Press("Cancel");
    data::Calculator calculator = data::NewCalculator("Calculator", "");
    ASSERT_TRUE(RunCalcDialog(calculator, kestrelSettings(), asker_));
    EXPECT_TRUE(readable);
    EXPECT_TRUE(readOnly);
    // Keeps the comparison below from passing as 0 == 0.
    EXPECT_GT(okHeight, 0);
    EXPECT_EQ(copyHeight, okHeight);
}

// Regression: 2^64 wrapped in the narrow result box, and every result below it stood a line
// lower than its expression. The results never wrap, and where the right-aligned input wraps a
// long expression, the next result still stands beside its own expression.
TEST_F(CalculatorDialogTest, EachResultStaysBesideItsExpressionWhenALineIsLong) {
    // 84 characters without a space, too long for one line of the input box.
    const std::string longSum = "1+" + std::string(80, '0') + "+1";
    steps.push_back([longSum](HWND dialog) {
        HWND box = Children(dialog, L"Edit").at(0);
        ::SendMessageW(box, EM_SETSEL, 0, -1);
        const std::wstring typed = win::Wide("2^64\r\n" + longSum + "\r\n3");
        ::SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed.c_str()));
        return true;
    });
    // The two line numbers start out different, so the test fails if the measuring step never ran.
    int wrapped = 0, inputLine = -1, outputLine = -2, outputLines = 0;
    steps.push_back([&](HWND dialog) {
        HWND input = Children(dialog, L"Edit").at(0), output = Children(dialog, L"Edit").at(1);
        const std::string results = TextOf(output);
        // Waits for the first and the last result, 2^64 and 3. If the sum wraps onto two lines,
        // the output reads 2^64's value, the sum, a blank line and 3: four lines, as in the input.
        if (!results.starts_with("18446744073709551616") || !results.ends_with("\n3")) return false;
        wrapped = static_cast<int>(::SendMessageW(input, EM_GETLINECOUNT, 0, 0));
        outputLines = static_cast<int>(::SendMessageW(output, EM_GETLINECOUNT, 0, 0));
        // The line holding the last character, the 3, counted with wrapping.
        inputLine = static_cast<int>(
            ::SendMessageW(input, EM_LINEFROMCHAR, ::GetWindowTextLengthW(input) - 1, 0));
        outputLine = static_cast<int>(
            ::SendMessageW(output, EM_LINEFROMCHAR, ::GetWindowTextLengthW(output) - 1, 0));
        return true;
    });
    Press("Cancel");
    data::Calculator calculator = data::NewCalculator("Calculator", "");
    ASSERT_TRUE(RunCalcDialog(calculator, kestrelSettings(), asker_));
    EXPECT_TRUE(steps.empty());
    // Three lines were typed; unless the sum wraps, the comparisons below prove nothing.
    EXPECT_GT(wrapped, 3) << "the long sum should wrap in the input";
    EXPECT_EQ(outputLine, inputLine);
    EXPECT_EQ(outputLines, wrapped);
}

}  // namespace
}  // namespace kestrel
