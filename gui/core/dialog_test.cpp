/*
 * Drives dialogs, message boxes, the system file dialogs, the clipboard and tooltips through real
 * windows and checks what they answer. A modal Run blocks the GUI thread, so a test arranges the
 * end beforehand: a Starting handler hands the next step over through Synchronize, or a second
 * thread posts commands or clicks on the screen. The results land in locals captured by reference,
 * which are read after Run has returned and, where there is a second thread, after it has been
 * joined. Many of these locals start with a value the test would reject, so a step that never ran
 * shows up as a failure.
 */
#include "gui/core/dialog.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <commdlg.h>

#include "gui/core/action.h"
#include "gui/core/clipboard.h"
#include "gui/core/commondialogs.h"
#include "gui/core/hand_test.h"
#include "gui/core/menu.h"
#include "gui/core/messagebox.h"
#include "gui/core/testing_test.h"
#include "gui/core/tooltip.h"
#include "gui/core/workarea.h"
#include "win/win.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// A push button that counts its clicks (the BN_CLICKED its parent hands to it).
class TestButton : public WidgetBase {
  public:
    // Raised before onClick runs, so the count is right even when the handler ends the dialog.
    int clicks = 0;
    data::Status Create(ContainerBase& parent) {
        return InitWidget(parent, L"BUTTON", WS_TABSTOP | WS_VISIBLE | BS_PUSHBUTTON, 0);
    }
    gui::Size MinSizeHint() const override { return {80, 24}; }
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        // BN_CLICKED is 0, so a WM_COMMAND whose high word is zero counts as a click, while other
        // notification codes go on to the base class.
        if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            ++clicks;
            // Calling an empty std::function throws, and a test clears the handler to count clicks
            // without ending the dialog.
            if (onClick) onClick();
            return 0;
        }
        return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
    }
    std::function<void()> onClick;
};

// An owner form and a dialog on it with a default button that accepts and a cancel button that
// cancels. The dialog is declared after the owner and so is destroyed before it. The click
// handlers capture this, so a fixture has to stay at the address where it was built.
struct DialogFixture {
    FormBase owner;
    std::unique_ptr<Dialog> dlg;
    TestButton* ok = nullptr;
    TestButton* cancel = nullptr;
    DialogFixture() {
        EXPECT_TRUE(owner.Create());
        EXPECT_TRUE(owner.SetBoundsPixels({100, 100, 500, 400}));
        auto d = newDialogWithStyle(&owner, 0);
        EXPECT_TRUE(d);
        dlg = std::move(*d);
        EXPECT_TRUE(dlg->SetLayout(std::make_unique<StackLayout>()));
        ok = *New<TestButton>(*dlg->ClientComposite());
        cancel = *New<TestButton>(*dlg->ClientComposite());
        EXPECT_TRUE(dlg->SetDefaultButton(ok));
        EXPECT_TRUE(dlg->SetCancelButton(cancel));
        ok->onClick = [this] { dlg->Accept(); };
        cancel->onClick = [this] { dlg->Cancel(); };
    }
};

TEST_F(GuiTest, DialogRunAnswersOneAfterAcceptTwoAfterCancelZeroFromCloseBox) {
    struct Case {
        // How the case ends the running dialog; want is the number Run must then return.
        std::function<void(Dialog&)> end;
        int want;
    } cases[] = {
        {[](Dialog& d) { d.Accept(); }, DlgCmdOK},
        {[](Dialog& d) { d.Cancel(); }, DlgCmdCancel},
        {[](Dialog& d) { ::PostMessageW(d.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, DlgCmdNone},
        // Enter and Escape reach the dialog as IDOK and IDCANCEL and press the buttons.
        {[](Dialog& d) { ::PostMessageW(d.Handle(), WM_COMMAND, IDOK, 0); }, DlgCmdOK},
        {[](Dialog& d) { ::PostMessageW(d.Handle(), WM_COMMAND, IDCANCEL, 0); }, DlgCmdCancel},
    };
    for (auto& c : cases) {
        // Run leaves its dialog disposed, so each case needs a fixture of its own.
        DialogFixture f;
        Dialog& d = *f.dlg;
        // The handler must be attached before Run, which does not return until the dialog has
        // ended. The ending goes through Synchronize instead of being called inside the Starting
        // event itself.
        f.dlg->Starting().Attach([&] { d.Synchronize([&] { c.end(d); }); });
        EXPECT_EQ(f.dlg->Run(), c.want);
        EXPECT_TRUE(f.dlg->IsDisposed());
        // A modal dialog disables its owner while it runs; whichever way it ended, the owner must
        // take input again.
        EXPECT_TRUE(::IsWindowEnabled(f.owner.Handle()));
    }
}

// Regression: a dialog opened from an event of its owner showed before its deferred layout pass
// had placed its fields, and a click in that moment landed on the empty dialog. Its fields stand
// where they end up from the moment it shows.
TEST_F(GuiTest, DialogOpenedFromItsOwnersEventShowsWithItsFieldsPlaced) {
    testing::BoundsAtFirstShow first;
    std::vector<gui::Rectangle> final;
    // An ASSERT inside this lambda returns from the lambda and not from the test, so the checks
    // after it still run.
    testing::FromEventOfAnOwner({100, 100, 500, 400}, [&](FormBase& owner) {
        auto made = newDialogWithStyle(&owner, WS_THICKFRAME);
        ASSERT_TRUE(made);
        Dialog& dlg = **made;
        ASSERT_TRUE(dlg.SetLayout(std::make_unique<StackLayout>()));
        for (int i = 0; i < 3; ++i)
            first.children.push_back(*New<TestButton>(*dlg.ClientComposite()));
        // The children are listed and the watch is set before Run, because the first show happens
        // inside Run.
        ASSERT_TRUE(first.Watch(dlg));
        dlg.Starting().Attach([&] {
            dlg.Synchronize([&] {
                // The same reading as at the first show, taken again from the queued call, gives
                // the places the fields ended up in.
                final = first.Now();
                dlg.Accept();
            });
        });
        EXPECT_EQ(dlg.Run(), DlgCmdOK);
    });
    // If the lambda gave up early, both lists could be empty and compare equal; requiring three
    // entries rules that out.
    ASSERT_EQ(final.size(), 3u);
    EXPECT_EQ(first.seen, final);
    // Fields that never got a size would also match between the two readings, so a real extent is
    // required as well.
    for (const auto& b : final)
        EXPECT_TRUE(b.Width > 0 && b.Height > 0);
}

// The dialog is never run here. SendMessage returns after the command has been handled, so the
// count can be read on the next line. Each step leaves one single reason for the button not to be
// pressed.
TEST_F(GuiTest, EnterPressesOnlyAVisibleEnabledDefaultButton) {
    DialogFixture f;
    // Without its handler the button counts a press but does not accept the dialog, which the
    // later steps still need.
    f.ok->onClick = nullptr;
    f.dlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(f.ok->clicks, 1);
    f.ok->SetEnabled(false);
    f.dlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(f.ok->clicks, 1);
    // Enabled again before it is hidden, so that being hidden is the one thing left to stop the
    // press.
    f.ok->SetEnabled(true);
    f.ok->SetVisible(false);
    f.dlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(f.ok->clicks, 1);
    // Once the button is visible and enabled again, a count that stays at 1 can come from nothing
    // but the missing default button.
    ASSERT_TRUE(f.dlg->SetDefaultButton(nullptr));
    f.ok->SetVisible(true);
    f.dlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(f.ok->clicks, 1);
}

TEST_F(GuiTest, DefaultButtonLookMovesAndForeignButtonsAreRefused) {
    DialogFixture f;
    // The low four bits of a button's style hold its kind, so the mask drops WS_VISIBLE,
    // WS_TABSTOP and the other flags before the comparison.
    auto style = [](WidgetBase* b) { return ::GetWindowLongW(b->Handle(), GWL_STYLE) & 0xF; };
    EXPECT_EQ(style(f.ok), BS_DEFPUSHBUTTON);
    ASSERT_TRUE(f.dlg->SetDefaultButton(f.cancel));
    EXPECT_EQ(style(f.ok), BS_PUSHBUTTON);
    EXPECT_EQ(style(f.cancel), BS_DEFPUSHBUTTON);
    // A child of the owner form and not of the dialog, which both setters must refuse.
    TestButton* foreign = *New<TestButton>(*f.owner.ClientComposite());
    EXPECT_EQ(f.dlg->SetDefaultButton(foreign).error().Message(), "not a descendant of the dialog");
    EXPECT_EQ(f.dlg->SetCancelButton(foreign).error().Message(), "not a descendant of the dialog");
    // A refused call leaves the earlier default button in place.
    EXPECT_EQ(f.dlg->DefaultButton(), f.cancel);
}

TEST_F(GuiTest, FitRectToScreenMovesOnlyAlongAxesThatFit) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoW(::MonitorFromWindow(form.Handle(), MONITOR_DEFAULTTOPRIMARY), &mi);
    RECT w = mi.rcWork;
    // One pixel more than the work area's height less a caption. With a height of 1000 and a
    // caption of 23 the limit is 977 and this gives 978, so the rectangle does not fit vertically
    // and its Y must stay as given.
    int tall = (w.bottom - w.top) - ::GetSystemMetrics(SM_CYCAPTION) + 1;
    Rectangle r = fitRectToScreen(form.Handle(), {w.right - 100, w.top - 50, 300, tall});
    // The width of 300 starting at right - 100 runs 200 pixels over the edge, so X moves back to
    // right - 300, although Y is left alone.
    EXPECT_EQ(r.X, w.right - 300);
    EXPECT_EQ(r.Y, w.top - 50);
    // This one fits on both axes but sticks out by 20 pixels on the left and 100 at the bottom, so
    // both coordinates move.
    r = fitRectToScreen(form.Handle(), {w.left - 20, w.bottom - 100, 300, 200});
    EXPECT_EQ(r.X, w.left);
    // The lower limit lies a caption's height above the bottom of the work area, so the top edge
    // ends 200 pixels above that limit.
    EXPECT_EQ(r.Y, w.top + (w.bottom - w.top) - ::GetSystemMetrics(SM_CYCAPTION) - 200);
}

// A child whose least size a test sets (content that fills in after the dialog is placed).
class GrowingBlock : public WidgetBase {
  public:
    // Setting this does not start a layout by itself; the test calls Update on the layout
    // afterwards.
    gui::Size least{40, 20};
    data::Status Create(ContainerBase& parent) {
        return InitWidget(parent, L"STATIC", WS_VISIBLE, 0);
    }
    gui::Size MinSizeHint() const override { return least; }
};

// RECT holds edges and Rectangle a size, hence the sums. Touching an edge counts as inside.
bool InsideRect(const gui::Rectangle& r, const RECT& work) {
    return r.X >= work.left && r.Y >= work.top && r.X + r.Width <= work.right &&
           r.Y + r.Height <= work.bottom;
}

// A dialog whose content grows once it is placed (its rows filled in, a larger DPI) is placed
// again for its real size: it stays inside its monitor's work area, and one larger than the work
// area takes the work area's size.
TEST_F(GuiTest, DialogThatGrowsAfterPlacingStaysInsideTheWorkArea) {
    // On a work area of 1280 by 994, for example, the first size fits and the second is too large
    // on both axes.
    for (const gui::Size grown : {gui::Size{1000, 700}, gui::Size{3000, 2000}}) {
        DialogFixture f;
        GrowingBlock* block = *New<GrowingBlock>(*f.dlg->ClientComposite());
        const std::optional<RECT> work = WorkAreaOf(f.owner.Handle());
        ASSERT_TRUE(work);
        gui::Rectangle placed, shown;
        f.dlg->Starting().Attach([&] {
            // Read before the block grows, so it shows the first placing; shown is read later,
            // from the queued call, after the dialog had to be placed again.
            placed = f.dlg->BoundsPixels();
            block->least = grown;
            (void)f.dlg->Layout()->Update(true);
            f.dlg->Synchronize([&] {
                shown = f.dlg->BoundsPixels();
                f.dlg->Accept();
            });
        });
        EXPECT_EQ(f.dlg->Run(), DlgCmdOK);
        EXPECT_TRUE(InsideRect(placed, *work));
        EXPECT_TRUE(InsideRect(shown, *work))
            << grown.Width << "x" << grown.Height << ": " << shown.X << "," << shown.Y << " "
            << shown.Width << "x" << shown.Height;
        // The dialog must be at least as wide as its content, up to the width of the work area:
        // with 1280 available, 1000 asks for 1000 and 3000 asks for 1280. The explicit int is
        // needed because RECT's edges are LONG.
        EXPECT_GE(shown.Width, std::min<int>(grown.Width, work->right - work->left));
        // The height may fall up to 100 pixels short of the content: 700 asks for at least 600,
        // and 2000 asks for the full height of a 994 pixel work area.
        EXPECT_GE(shown.Height, std::min<int>(grown.Height - 100, work->bottom - work->top));
    }
}

// Regression: a dialog opened while a window of its owner held the mouse (pressed on it when the
// command came, a list's drag test) lost every click to that window.
TEST_F(GuiTest, DialogTakesTheMouseFromAWindowOfItsOwner) {
    DialogFixture f;
    f.owner.Show();
    ::SetCapture(f.owner.ClientComposite()->Handle());
    // If the owner's window did not hold the mouse at this point, finding no capture later would
    // prove nothing.
    ASSERT_EQ(::GetCapture(), f.owner.ClientComposite()->Handle());
    // Starts as a real handle, so the check for null also fails when the Starting handler never
    // ran.
    HWND heldWhileRunning = f.owner.Handle();
    f.dlg->Starting().Attach([&] {
        heldWhileRunning = ::GetCapture();
        f.dlg->Synchronize([&] { f.dlg->Accept(); });
    });
    EXPECT_EQ(f.dlg->Run(), DlgCmdOK);
    EXPECT_EQ(heldWhileRunning, nullptr);
}

// Regression: the dialogs opened from a context menu of a dialog (a list's booking types, the
// folder chooser of the duplicates' search) took no clicks, only keys, and a new message box let
// its first click go. A hand clicks through the system's input: in a running dialog the menu
// opened with the right button, its entry, the inner dialog's button, the folder chooser's
// Cancel, the box's OK and the outer dialog's OK, each once.
TEST_F(GuiTest, DialogsOpenedFromAContextMenuInADialogTakeTheirFirstClick) {
    using testing::ClickOnScreen;
    using testing::ClicksUntilGone;
    using testing::WaitFor;
    DialogFixture f;
    f.owner.Show();
    auto made = newDialogWithStyle(f.dlg.get(), 0);
    ASSERT_TRUE(made);
    Dialog& inner = **made;
    ASSERT_TRUE(inner.SetLayout(std::make_unique<StackLayout>()));
    auto* press = *New<TestButton>(*inner.ClientComposite());
    press->onClick = [&inner] { inner.Accept(); };
    auto menu = NewMenu();
    ASSERT_TRUE(menu);
    auto open = NewAction();
    ASSERT_TRUE(open->SetText("Open"));
    ASSERT_TRUE((*menu)->Actions()->Add(open));
    f.dlg->ClientComposite()->SetContextMenu(*menu);
    // The value -1 stands for a step that was not reached, as distinct from an answer of 0.
    int innerRan = -1, answered = -1;
    std::optional<bool> chosen;
    // Three modal windows follow one another in this handler, each blocking the GUI thread until
    // the hand has closed it. The hand has to meet them in this same order.
    open->Triggered().Attach([&] {
        innerRan = inner.Run();
        FileDialog chooser;
        chooser.Title = "Clicks folder";
        auto picked = chooser.ShowBrowseFolder(f.dlg.get());
        // An error is turned into true, so the expected false proves that the chooser was
        // cancelled and did not fail.
        chosen = picked.value_or(true);
        answered = MsgBox(f.dlg.get(), "Clicks", "Take this click?", MsgBoxOKCancel);
    });

    // The handles are fetched before the hand starts, so its thread can address the windows
    // without calling into the widgets.
    const HWND outer = f.dlg->Handle(), outerOk = f.ok->Handle();
    const HWND innerWindow = inner.Handle(), pressButton = press->Handle();
    const HWND composite = f.dlg->ClientComposite()->Handle();
    bool menuShown = false;
    // These and menuShown are plain variables written by the hand. The GUI thread reads them after
    // join, which makes the writes visible to it.
    int innerClicks = -1, chooserClicks = -1, boxClicks = -1, outerClicks = -1;
    // Started before Run, since this thread is then busy in the modal loops until the hand has
    // finished.
    std::thread hand([&] {
        // Whatever is left open when a step fails is closed, so the test ends.
        struct CloseLeft {
            HWND inner, outer;
            // Runs on every return of the hand. Without it an early return would leave a modal
            // window open, and Run would not come back for the join.
            ~CloseLeft() {
                // The folder chooser, then the message box.
                for (int i = 0; i < 2; ++i)
                    if (HWND box = ::FindWindowW(L"#32770", nullptr))
                        ::PostMessageW(box, WM_CLOSE, 0, 0);
                // The inner dialog goes first because it runs inside a handler of the outer one.
                // After a full pass the windows are gone, and IsWindow skips them.
                for (HWND window : {inner, outer})
                    if (::IsWindow(window)) ::PostMessageW(window, WM_CLOSE, 0, 0);
            }
        } closeLeft{innerWindow, outer};
        if (!WaitFor([&] { return testing::Shown(outer); }, 5000)) return;
        // On the dialog's client area below its buttons.
        RECT client{};
        ::GetWindowRect(composite, &client);
        ClickOnScreen({client.left + 10, client.bottom - 6}, true);
        menuShown = testing::ClickMenuEntry((*menu)->Handle(), 0);
        if (!menuShown) return;
        if (!WaitFor([&] { return testing::Shown(innerWindow); }, 5000)) return;
        innerClicks = ClicksUntilGone(innerWindow, pressButton);
        // The system's folder chooser: a dialog of the process beside the outer one.
        HWND chooser = nullptr, chooserCancel = nullptr;
        if (!WaitFor(
                [&] {
                    // Searched by class alone. Finding the window is not enough: the wait goes on
                    // until its Cancel button exists and it is shown.
                    chooser = ::FindWindowW(L"#32770", nullptr);
                    chooserCancel =
                        chooser ? ::FindWindowExW(chooser, nullptr, L"Button", L"Cancel") : nullptr;
                    return chooserCancel && testing::Shown(chooser);
                },
                5000))
            return;
        chooserClicks = ClicksUntilGone(chooser, chooserCancel);
        HWND box = nullptr, boxOk = nullptr;
        if (!WaitFor(
                [&] {
                    // The title is given too, because the folder chooser has the same window class
                    // and may still be on its way out.
                    box = ::FindWindowW(L"#32770", L"Clicks");
                    boxOk = box ? ::FindWindowExW(box, nullptr, L"Button", L"OK") : nullptr;
                    return boxOk && testing::Shown(box);
                },
                5000))
            return;
        boxClicks = ClicksUntilGone(box, boxOk);
        // The outer dialog has to be in the foreground again before its button is clicked, so that
        // the count is not spoiled by the change of windows.
        if (!WaitFor([&] { return ::GetForegroundWindow() == outer; }, 5000)) return;
        outerClicks = ClicksUntilGone(outer, outerOk);
    });
    const int outerRan = f.dlg->Run();
    // Joined before any result is read; destroying a thread that is still joinable would end the
    // program.
    hand.join();
    EXPECT_TRUE(menuShown) << "no menu after the right click";
    EXPECT_EQ(innerRan, DlgCmdOK);
    EXPECT_EQ(innerClicks, 1) << "clicks the inner dialog's button took (0: none took)";
    EXPECT_EQ(chosen, std::optional<bool>(false));
    EXPECT_EQ(chooserClicks, 1) << "clicks the folder chooser's Cancel took (0: none took)";
    EXPECT_EQ(answered, IDOK);
    EXPECT_EQ(boxClicks, 1) << "clicks the message box's OK took (0: none took)";
    EXPECT_EQ(outerRan, DlgCmdOK);
    EXPECT_EQ(outerClicks, 1) << "clicks the outer dialog's OK took (0: none took)";
}

TEST(WorkArea, KeepsARectangleInsideMovingItInAndCuttingItDown) {
    const RECT work{0, 0, 1280, 994};
    struct Case {
        // In the first case 298 + 1021 is 1319, 39 over the width of 1280, so X becomes 259. In
        // the second 216 + 911 is 1127, 133 over 994, so Y becomes 83. Negative origins move to 0,
        // an oversized rectangle is cut to the whole area, and one that fits is unchanged.
        gui::Rectangle given, kept;
    } cases[] = {
        {{298, 341, 1021, 562}, {259, 341, 1021, 562}}, {{345, 216, 890, 911}, {345, 83, 890, 911}},
        {{-40, -10, 300, 200}, {0, 0, 300, 200}},       {{225, 281, 1350, 1100}, {0, 0, 1280, 994}},
        {{10, 20, 300, 200}, {10, 20, 300, 200}},
    };
    for (const Case& c : cases) {
        const gui::Rectangle kept = KeepInsideWorkArea(c.given, work);
        EXPECT_EQ(kept, c.kept) << c.given.X << "," << c.given.Y;
    }
}

// Drives the modal boxes of the GUI thread from another thread: finds a dialog window of the
// thread (class #32770) and posts it a command; posts Cancel to whatever is still open later.
class Automation {
  public:
    // The thread starts at once and looks for boxes of the thread that constructs the object, so
    // construct it on the GUI thread just before the modal call. What the two pointers refer to
    // must outlive the object and is to be read after its destructor has joined.
    Automation(WORD command, std::string* seenTitle = nullptr, RECT* seenRect = nullptr)
        : gui_(::GetCurrentThreadId()), thread_([this, command, seenTitle, seenRect] {
              HWND box = waitForBox();
              if (!box) return;
              // Title and bounds are taken before the command is posted, because the command may
              // close the box.
              if (seenTitle) *seenTitle = windowText(box);
              if (seenRect) ::GetWindowRect(box, seenRect);
              ::PostMessageW(box, WM_COMMAND, command, 0);
              // Forty waits of 50 ms give the command about two seconds to close the box before
              // cancelling starts.
              for (int i = 0; i < 40 && !stop_; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              // Anything still open (a refusal box, say) is cancelled so the test ends.
              while (!stop_) {
                  if (HWND h = findBox()) {
                      // Counts the cancels posted, not the boxes: one that stays open longer than
                      // a pass is counted again.
                      ++leftOpen;
                      ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
              }
          }) {}
    // Reached once the modal call has returned. The thread notices the flag after its current
    // sleep, so the join is short.
    ~Automation() {
        stop_ = true;
        thread_.join();
    }
    std::atomic<int> leftOpen{0};

  private:
    static std::string windowText(HWND h) {
        wchar_t buffer[256] = {};
        ::GetWindowTextW(h, buffer, 256);
        return win::Narrow(buffer);
    }
    HWND findBox() {
        // The callback captures nothing, as a Windows callback requires, and gets the address of
        // this variable through its LPARAM.
        HWND found = nullptr;
        ::EnumThreadWindows(
            gui_,
            [](HWND h, LPARAM p) -> BOOL {
                wchar_t cls[64] = {};
                ::GetClassNameW(h, cls, 64);
                // A box that exists but is not yet visible is passed over, so the command is not
                // posted too early.
                if (std::wstring(cls) == L"#32770" && ::IsWindowVisible(h)) {
                    *reinterpret_cast<HWND*>(p) = h;
                    // FALSE ends the enumeration at the first match.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    HWND waitForBox() {
        // Gives up after 300 waits of 50 ms, about 15 seconds, or earlier when the object is being
        // destroyed.
        for (int i = 0; i < 300 && !stop_; ++i) {
            if (HWND h = findBox()) return h;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return nullptr;
    }
    DWORD gui_;
    // Written by the GUI thread and read by the other one, hence atomic.
    std::atomic<bool> stop_{false};
    // Declared last, so that the members its function uses are initialized before the thread
    // starts.
    std::thread thread_;
};

TEST_F(GuiTest, MessageBoxAnswersTheButtonPressedAndShowsNulVisibly) {
    std::string title;
    int answer;
    {
        Automation bot(IDNO, &title);
        // The explicit length keeps the NUL inside the string: 12 characters, the NUL and 8 more
        // make 21. The title must show it as the visible sign U+2400 and must not end there.
        answer = MsgBox(nullptr, std::string("Confirmation\0required", 21), "Delete the file?",
                        MsgBoxYesNo | MsgBoxDefButton2);
    }
    EXPECT_EQ(answer, DlgCmdNo);
    EXPECT_EQ(title, "Confirmation\u2400required");
}

// A name of 200 characters without a blank made the box 1946 pixels wide, off both edges of the
// screen; it is broken over lines, after its separators where it can be.
TEST_F(GuiTest, MessageBoxWithALongNameStaysInsideTheWorkArea) {
    const std::string name = "C:\\Data\\" + std::string(200, 'n') + ".txt";
    RECT box{};
    {
        Automation bot(IDOK, nullptr, &box);
        (void)MsgBox(nullptr, "Rename", "Renamed document\nFrom  [" + name + "]\nTo  [b.txt]",
                     MsgBoxOK | MsgBoxIconInformation);
    }
    const std::optional<RECT> work = WorkAreaOf(nullptr);
    ASSERT_TRUE(work);
    // A box that was never found leaves the rectangle at zero, which could pass the edge checks
    // below.
    EXPECT_GT(box.right - box.left, 0);
    EXPECT_GE(box.left, work->left);
    EXPECT_LE(box.right, work->right) << "the box is " << box.right - box.left << " wide";
}

TEST(MessageBoxText, LongRunsBreakAfterSeparatorsAndTheRestStays) {
    // Every character measures 10, so the limit of 100 used below allows ten characters in a line.
    const auto tenEach = [](std::wstring_view run) { return static_cast<int>(run.size()) * 10; };
    struct Case {
        // The path breaks after its last backslash, as its first nine characters measure 90. The
        // 25 letters have no separator and split into 10, 10 and 5. The 14 letters after a line
        // break split into 10 and 4, and the blank and c stay on that last line.
        std::wstring text, want;
    } cases[] = {
        {L"short words stay as they are", L"short words stay as they are"},
        {L"[C:\\Data\\abcdefg] ok", L"[C:\\Data\\\nabcdefg] ok"},
        {L"xxxxxxxxxxxxxxxxxxxxxxxxx", L"xxxxxxxxxx\nxxxxxxxxxx\nxxxxx"},
        {L"a\nbbbbbbbbbbbbbb c", L"a\nbbbbbbbbbb\nbbbb c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BreakLongRuns(c.text, 100, tenEach), c.want) << win::Narrow(c.text);
}

TEST_F(GuiTest, SaveDialogAcceptsANewFileName) {
    std::string folder = testing::TempFolder();
    FileDialog fd;
    fd.Title = "Save test";
    fd.Filter = "Text|*.txt|All files|*.*";
    fd.FilterIndex = 1;
    fd.FilePath = folder + "\\new-report.txt";
    ::DeleteFileW(win::Wide(fd.FilePath).c_str());
    data::Result<bool> accepted = false;
    int leftOpen = 0;
    {
        // A box refusing the name would have the same window class, so the bot would cancel it
        // after its wait and count it.
        Automation bot(IDOK);
        accepted = fd.ShowSave(nullptr);
        // Copied while the bot still exists, as it is destroyed at the end of this block.
        leftOpen = bot.leftOpen;
    }
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(*accepted);
    EXPECT_EQ(leftOpen, 0) << "the dialog refused the new name";
    EXPECT_NE(fd.FilePath.find("new-report.txt"), std::string::npos);
}

TEST_F(GuiTest, CancelledOpenDialogKeepsThePathAndIsNoError) {
    FileDialog fd;
    fd.Title = "Open test";
    fd.FilePath = "C:\\kept.txt";
    // Starts as true, so the false expected below has to come from the cancelled dialog.
    data::Result<bool> accepted = true;
    {
        Automation bot(IDCANCEL);
        accepted = fd.ShowOpen(nullptr);
    }
    ASSERT_TRUE(accepted);
    EXPECT_FALSE(*accepted);
    EXPECT_EQ(fd.FilePath, "C:\\kept.txt");
}

TEST(CommonDialogs, MultipleSelectionAndFilterBuffers) {
    using namespace std::string_literals;
    // The s suffix keeps the NULs inside the literals. A single entry is a full path; with
    // several, the first is the folder and is joined to each name after it.
    EXPECT_EQ(splitMultiSelection(L"C:\\A\\x.txt\0\0"s),
              (std::vector<std::string>{"C:\\A\\x.txt"}));
    EXPECT_EQ(splitMultiSelection(L"C:\\A\0x.txt\0y.txt\0\0"s),
              (std::vector<std::string>{"C:\\A\\x.txt", "C:\\A\\y.txt"}));
    EXPECT_TRUE(splitMultiSelection(L"\0\0"s).empty());
    // Each bar becomes a NUL, and the list ends with two of them.
    EXPECT_EQ(filterBuffer("Text|*.txt"), L"Text\0*.txt\0\0"s);
    // Saving accepts a new file name; opening needs an existing file.
    EXPECT_EQ(fileDialogFlags(true, 0, false), static_cast<DWORD>(OFN_HIDEREADONLY));
    // With the last argument true, OFN_HIDEREADONLY is left out.
    EXPECT_EQ(fileDialogFlags(false, 0, true), static_cast<DWORD>(OFN_FILEMUSTEXIST));
    // Flags given by the caller are kept and the others are added to them.
    EXPECT_EQ(fileDialogFlags(false, OFN_ALLOWMULTISELECT, false),
              static_cast<DWORD>(OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
}

TEST_F(GuiTest, ClipboardRoundTripsUnicodeAndDropsStaleFormats) {
    // An earlier owner left a format of its own on the clipboard.
    UINT custom = ::RegisterClipboardFormatW(L"Kestrel stale format");
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    // After a successful call the system owns the block, so it is not freed here.
    ASSERT_TRUE(::SetClipboardData(custom, block));
    ::CloseClipboard();

    ASSERT_TRUE(Clipboard().SetText("h\u00e9llo\u20ac"));
    auto text = Clipboard().Text();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "h\u00e9llo\u20ac");
    // Setting a text must empty the clipboard first, or the other owner's format would remain
    // beside the new text.
    EXPECT_FALSE(::IsClipboardFormatAvailable(custom));

    // An empty text is still a text and reads back without error, unlike the emptied clipboard
    // further down.
    ASSERT_TRUE(Clipboard().SetText(""));
    EXPECT_EQ(*Clipboard().Text(), "");
    // A NUL ends a clipboard text, so one in the middle is refused, as the rest would be lost.
    EXPECT_FALSE(Clipboard().SetText(std::string("a\0b", 3)));

    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    auto none = Clipboard().Text();
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.error().Message().starts_with("GetClipboardData"));
}

TEST(ToolTipText, CutOnCharacterBoundaries) {
    std::wstring bmp(1100, L'x');
    EXPECT_EQ(TruncateUtf16(bmp, maxToolTipTextLen - 1).size(), 1023u);
    std::wstring astral;
    for (int i = 0; i < 600; ++i)
        astral += L"\U0001F600";  // 1,200 units
    // The limit of 1023 is odd and would fall between the two halves of the 512th character, so
    // the cut moves back one unit.
    std::wstring cut = TruncateUtf16(astral, maxToolTipTextLen - 1);
    EXPECT_EQ(cut.size(), 1022u);  // 511 characters, no half pair
    EXPECT_EQ(TruncateUtf8(std::string(120, 'a'), 99).size(), 99u);
    std::string euros;
    for (int i = 0; i < 40; ++i)
        euros += "\u20ac";  // 3 bytes each
    // Exactly 33 characters of 3 bytes make 99, so nothing is lost at the boundary.
    EXPECT_EQ(TruncateUtf8(euros, 99).size(), 99u);
    EXPECT_EQ(TruncateUtf8(euros + "\u00e9", 121).size(), 120u);  // the 2-byte é does not fit
}

TEST_F(GuiTest, GlobalToolTipServesWidgetTexts) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* w = testing::MustNew(Composite::New(*form.ClientComposite()));
    ToolTip& tip = globalToolTip();
    EXPECT_EQ(tip.Text(*w), "");
    ASSERT_TRUE(tip.RemoveTool(*w));  // every widget is a tool from its creation on
    EXPECT_EQ(tip.SetText(*w, "x").error().Message(), "unknown tool");
    ASSERT_TRUE(tip.AddTool(*w));
    std::string longText;
    for (int i = 0; i < 600; ++i)
        longText += "\U0001F600";
    ASSERT_TRUE(tip.SetText(*w, longText));
    // Text returns UTF-8, so it is widened again to count the UTF-16 units in which the limit is
    // set.
    EXPECT_EQ(win::Wide(tip.Text(*w)).size(), 1022u);
    ASSERT_TRUE(tip.SetText(*w, "Saves the books"));
    EXPECT_EQ(tip.Text(*w), "Saves the books");
    ASSERT_TRUE(tip.RemoveTool(*w));
}

TEST_F(GuiTest, TrackedBalloonWaitsForItsFormToStart) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto* w = testing::MustNew(Composite::New(*form.ClientComposite()));
    ToolTip balloon;
    ASSERT_TRUE(balloon.Create(0x40));
    // A widget must be added to this tooltip before it can be tracked or untracked.
    EXPECT_EQ(balloon.untrack(*w).error().Message(), "unknown tool");
    ASSERT_TRUE(balloon.addTool(*w, true));
    ASSERT_TRUE(balloon.SetText(*w, "Amount must be positive"));
    ASSERT_TRUE(balloon.track(*w));  // not started: waits
    bool shown = false;
    form.Starting().Attach([&] {
        form.Synchronize([&] {
            // Read in the queued call once the form has started; the WM_CLOSE after it then ends
            // Run.
            shown = ::IsWindowVisible(balloon.Handle()) != FALSE;
            form.SendMessage(WM_CLOSE, 0, 0);
        });
    });
    form.Run();
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace gui
