/*
 * Drives the status loop on the test's own thread, with a scripted Wait in place of the one-second
 * pause. The number of the pass decides what the source answers and when the loop ends. The
 * program state outlives a test, so each test that changes it sets it back to Starting.
 */
#include "kestrel/media/core/PlayStatus.h"

#include <gtest/gtest.h>

#include <thread>

#include "kestrel/common/core/ProgramState.h"
#include "kestrel/shell/core/StatusBar.h"
#include "kestrel/shell/core/TestGuiLoop.h"

namespace kestrel::media {
namespace {

TEST(PlayStatus, PlayStatusTexts) {
    EXPECT_EQ(PlayStatusText(std::nullopt), "Playing #   ~");
    EXPECT_EQ(PlayStatusText(std::vector<std::string>{"radio.m3u8", "00:12"}),
              "Playing #   radio.m3u8   00:12");
}

TEST(PlayStatus, ThePlayStatusLoopShowsThePlayerUntilTheProgramStops) {
    // Declared outside the block so that the texts can be compared once the bar and the GUI loop
    // are gone.
    std::vector<std::string> shown;
    {
        GuiLoop gui;
        StatusBar bar;
        bar.SetLabel([&shown](const std::string& text) { shown.push_back(text); });
        SetPsMain(ProgramState::Running);
        int pass = 0;
        Latch secondLoopReturned(1);
        PlayStatusSource source{
            .PlayListShown = [&pass] { return pass != 2; },
            .ExternalPlayer = [&pass]() -> std::optional<std::vector<std::string>> {
                if (pass == 1) {
                    return std::nullopt;
                }
                return std::vector<std::string>{"radio.m3u8", std::to_string(pass)};
            },
            .Wait =
                [&] {
                    // Called from within the first loop's wait, so the flag is surely held. If the
                    // second loop were to run, its empty source would never stop it and the join
                    // would hang.
                    if (++pass == 1) {
                        // A second loop while this one runs returns at once.
                        std::thread second([&bar] { UpdatePlayStatus(bar, {}); });
                        second.join();
                        secondLoopReturned.count_down();
                    }
                    gui.Flush();  // each text shown before the next pass
                    if (pass == 4) {
                        // The state changes during the wait of pass 4, so that pass still shows
                        // its text before the loop sees the end.
                        SetPsMain(ProgramState::Stopping);
                    }
                },
        };
        UpdatePlayStatus(bar, source);
        secondLoopReturned.wait();
        SetPsMain(ProgramState::Starting);
    }
    // Pass 1 has no address and shows "~", pass 2 hides the play list and adds nothing, and passes
    // 3 and 4 show the player's parts.
    EXPECT_EQ(shown, (std::vector<std::string>{"Playing #   ~", "Playing #   radio.m3u8   3",
                                               "Playing #   radio.m3u8   4"}));
}

// The players' owner ends its loop while the program runs on.
TEST(PlayStatus, ThePlayStatusLoopEndsWhenItsSourceIsStopped) {
    SetPsMain(ProgramState::Running);
    int passes = 0;
    StatusBar bar;
    // Stopped is asked before each wait: at 0 and 1 passes the loop goes on, at 2 it ends without
    // a third wait.
    UpdatePlayStatus(bar, {.PlayListShown = [] { return false; },
                           .ExternalPlayer = {},
                           .Wait = [&passes] { ++passes; },
                           .Stopped = [&passes] { return passes == 2; }});
    SetPsMain(ProgramState::Starting);
    EXPECT_EQ(passes, 2);
}

}  // namespace
}  // namespace kestrel::media
