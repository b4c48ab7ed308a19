// The control strip as widgets: the 18 image buttons in order, built hidden, their clicks, what a
// refresh shows, and the refresh's cost against a bare pass over the buttons' visibility.

#include "kestrel/media/PlayStripView.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/containers/boxlayout.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/DialogKit.h"

namespace kestrel {
namespace {

using gui::testing::PumpMessagesFor;

// The window's own visibility, whatever its parents'.
bool ButtonShown(const gui::WindowBase& window) {
    // IsWindowVisible would also need each ancestor to be visible, and the first two tests never
    // show the form, so the style bit is read instead.
    return (::GetWindowLongW(window.Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Presses and releases the left button at client point (2, 2). SendMessage returns once the window
// has handled the message, so a caller can check the clicks right after without pumping messages,
// and a hidden window gets them too.
void ClickView(const gui::WindowBase& window) {
    ::SendMessageW(window.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(window.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

class PlayStripViewTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
    void TearDown() override {
        form_.Dispose();
        GuiTest::TearDown();
    }
    // Makes a strip whose command i appends the name of kPlayStripButtons[i] to `clicked`, so a
    // command wired to the wrong button shows up as a wrong name. The list is held by pointer and
    // has to outlive the clicks. A second call adds another strip to the same form.
    PlayStripView& Build(bool mainWindow, std::vector<std::string>* clicked = nullptr) {
        PlayStripView::Commands commands;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            if (clicked) {
                commands[i] = [clicked, i] {
                    clicked->push_back(std::string(media::kPlayStripButtons[i].name));
                };
            }
        }
        // The form keeps the strip.
        return *PlayStripView::BuildInto(*form_.ClientComposite(), commands, mainWindow);
    }

    gui::Form form_;
};

TEST_F(PlayStripViewTest, EighteenButtonsInOrderBuiltHidden) {
    std::vector<std::string> clicked;
    PlayStripView& strip = Build(true, &clicked);
    EXPECT_FALSE(ButtonShown(*strip.All()));
    std::vector<std::string> names;
    for (gui::ImageView* button : strip.Buttons()) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Parent(), &*strip.All());
        names.push_back(button->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "download", "startStop", "fullScreen", "mute", "volume", "scale", "speed",
                         "prevFile", "startFile", "prevMin", "prevSec", "prevFrame", "pause",
                         "nextFrame", "nextSec", "nextMin", "endFile", "nextFile"}));
    EXPECT_EQ(strip.Button("nextSec")->ToolTipText(), "go forward 1 second");
    EXPECT_EQ(strip.Button("pause")->Image(), ResourceIcon("play"));
    ClickView(*strip.Button("nextSec"));
    ClickView(*strip.Button("pause"));
    EXPECT_EQ(clicked, (std::vector<std::string>{"nextSec", "pause"}));
    // The button's own style bit is set although the strip around it is hidden, which is why
    // ButtonShown looks at no parent. Built for the other window, the same button starts hidden.
    EXPECT_TRUE(ButtonShown(*strip.Button("fullScreen")));
    EXPECT_FALSE(ButtonShown(*Build(false).Button("fullScreen"))) << "the edit window's strip";
}

TEST_F(PlayStripViewTest, ARefreshSwapsIconsAndShowsButtons) {
    PlayStripView& strip = Build(true);
    media::StripLook look;
    look.downloadVisible = true;
    look.downloadIcon = "importing";
    look.startStopIcon = "stop";
    look.pauseIcon = "pause";
    look.pauseVisible = true;
    look.muteVisible = true;
    look.muteIcon = "nosound";
    strip.Show(look);
    EXPECT_TRUE(ButtonShown(*strip.Button("download")));
    EXPECT_EQ(strip.Button("download")->Image(), ResourceIcon("importing"));
    EXPECT_EQ(strip.Button("startStop")->Image(), ResourceIcon("stop"));
    EXPECT_EQ(strip.Button("pause")->Image(), ResourceIcon("pause"));
    EXPECT_EQ(strip.Button("mute")->Image(), ResourceIcon("nosound"));
    // A main-window strip is built with this button shown, so leaving its flag unset in the look
    // must take it away, not just leave it alone.
    EXPECT_FALSE(ButtonShown(*strip.Button("fullScreen")));
    EXPECT_FALSE(ButtonShown(*strip.Button("volume")));
    // The arguments are the strip, the seeking buttons and the stepping buttons, in that order.
    // Seeking brings endFile; nextSec belongs to stepping, so it stays hidden.
    strip.Track(true, true, false);
    EXPECT_TRUE(ButtonShown(*strip.All()));
    EXPECT_TRUE(ButtonShown(*strip.Button("endFile")));
    EXPECT_FALSE(ButtonShown(*strip.Button("nextSec"))) << "no frame stepping";
}

// The buttons shown sit side by side in the row at an icon's size, whether they were shown before
// or after the strip, and the ones hidden leave no gap.
TEST_F(PlayStripViewTest, ShownButtonsSitSideBySideAndHiddenOnesTakeNoSpace) {
    struct Case {
        const char* name;
        bool stripFirst;  // the strip shows before its buttons change
    };
    // A row as the viewer's bar is, wider than the strip.
    ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewHBoxLayout()));
    // The second round adds its strip to the same form, beside the first round's. The bounds
    // checked are those inside one strip, so its neighbour does not count.
    for (const Case& c : {Case{"strip shown first", true}, Case{"buttons changed first", false}}) {
        PlayStripView& strip = Build(true);
        ASSERT_TRUE(form_.SetClientSizePixels({800, 60}));
        form_.Show();
        PumpMessagesFor(50);
        media::StripLook look;
        look.pauseVisible = look.muteVisible = true;
        look.startStopIcon = "stop";
        // Either the buttons change inside a strip that is already shown, or they change while it
        // is hidden and the strip appears afterwards. Both rounds end in the same Track call and
        // must give the same row.
        if (c.stripFirst) strip.Track(true, false, false);
        strip.Show(look);
        strip.Track(true, true, false);
        PumpMessagesFor(50);
        const int size = strip.All()->IntFrom96DPI(16);
        const gui::Rectangle row = strip.All()->ClientBoundsPixels();
        std::vector<std::string> shown;
        // Minus one stands for no button yet, so the distance from the row's edge to the first
        // shown button is not taken for a gap.
        int right = -1;
        int widest = 0;
        for (gui::ImageView* button : strip.Buttons()) {
            if (!ButtonShown(*button)) continue;
            shown.push_back(button->Name());
            const gui::Rectangle at = button->BoundsPixels();
            EXPECT_EQ(at.Width, size) << c.name << ": " << button->Name();
            EXPECT_EQ(at.Height, size) << c.name << ": " << button->Name();
            EXPECT_GE(at.Y, 0) << c.name << ": " << button->Name();
            EXPECT_LE(at.Y + at.Height, row.Height) << c.name << ": " << button->Name();
            // With one button at X 0 and width 16, right is 16; a next button at X 18 gives a gap
            // of 2, within the limit of 4 at 96 DPI. A hidden button that kept its 16 pixels would
            // fail.
            if (right >= 0) widest = std::max(widest, at.X - right);
            right = at.X + at.Width;
        }
        // Mute and pause come from the look, the file and minute buttons from seeking; the second
        // and frame buttons are out because stepping is off.
        EXPECT_EQ(shown,
                  (std::vector<std::string>{"startStop", "mute", "prevFile", "startFile", "prevMin",
                                            "pause", "nextMin", "endFile", "nextFile"}))
            << c.name;
        EXPECT_LE(widest, strip.All()->IntFrom96DPI(4)) << c.name << ": a gap between buttons";
    }
}

// A measurement, not a test of time: run it with --gtest_also_run_disabled_tests.
TEST_F(PlayStripViewTest, DISABLED_RefreshCost) {
    PlayStripView& strip = Build(true);
    ASSERT_TRUE(form_.SetClientSizePixels({800, 60}));
    form_.Show();
    strip.All()->SetVisible(true);
    PumpMessagesFor(100);
    media::StripLook on, off;
    on.downloadVisible = on.pauseVisible = on.fullScreenVisible = on.muteVisible =
        on.volumeVisible = on.scaleVisible = on.speedVisible = true;
    on.startStopIcon = "stop";
    on.pauseIcon = "pause";
    on.muteIcon = "nosound";
    strip.Show(off);
    strip.Show(on);  // every icon in the cache
    for (gui::ImageView* button : strip.Buttons())
        button->SetVisible(true);
    // Takes the times by value because it sorts them. With the odd 41 runs, index 20 is the exact
    // middle, and a few slow runs do not move it.
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    // A refresh that finds the strip as it was (the common case: a player's state change that
    // moves no button), and one that shows or hides every button it may.
    constexpr int kRuns = 41;
    const auto timed = [&](auto&& pass) {
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = std::chrono::steady_clock::now();
            // Even runs pass true, odd ones false, so a flipping pass changes the buttons from one
            // run to the next. Nothing pumps messages here, so only work done inside the calls is
            // timed.
            pass(run % 2 == 0);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        return median(times);
    };
    const double same = timed([&](bool) { strip.Show(on); });
    const double bareSame = timed([&](bool) {
        for (gui::ImageView* button : strip.Buttons())
            button->SetVisible(true);
    });
    // Run 40 passes true and leaves the look off, so the first run of the next flipping pass finds
    // buttons hidden already; the median absorbs that one cheaper run.
    const double flipped = timed([&](bool flip) { strip.Show(flip ? off : on); });
    const double bareFlipped = timed([&](bool flip) {
        for (gui::ImageView* button : strip.Buttons())
            button->SetVisible(!flip);
    });
    const double batchedFlipped = timed([&](bool flip) {
        // The batch ends with the pass, so whatever its destructor does falls inside the timed
        // span.
        const gui::LayoutBatch batch;
        for (gui::ImageView* button : strip.Buttons())
            button->SetVisible(!flip);
    });
    // A film's start and end: the strip and its seeking and stepping buttons shown, then hidden.
    const double tracked = timed([&](bool flip) { strip.Track(!flip, !flip, !flip); });
    std::printf(
        "strip refresh, nothing moved: median %.3f ms; bare SetVisible over the 18 views: %.3f "
        "ms\nstrip refresh, every button shown or hidden: %.3f ms; bare SetVisible flipping the "
        "18 views: %.3f ms, in one layout batch: %.3f ms\nstrip tracking a film's start or end: "
        "%.3f ms\n",
        same, bareSame, flipped, bareFlipped, batchedFlipped, tracked);
}

// The strip shown with its buttons, for a screenshot.
TEST_F(PlayStripViewTest, StripShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    PlayStripView& strip = Build(true);
    media::StripLook look;
    look.pauseVisible = look.fullScreenVisible = look.muteVisible = look.volumeVisible =
        look.scaleVisible = look.speedVisible = true;
    look.startStopIcon = "stop";
    look.pauseIcon = "pause";
    strip.Show(look);
    strip.Track(true, true, true);
    ASSERT_TRUE(form_.SetClientSizePixels({600, 40}));
    form_.Show();
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
