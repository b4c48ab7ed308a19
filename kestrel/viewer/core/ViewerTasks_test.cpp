/*
 * Checks the task rules as plain functions, with no thread, clock or widget involved: a state goes
 * in and the answer is compared. Tables cover the slide show and the slider's seconds, single
 * calls the rest.
 */
#include "kestrel/viewer/core/ViewerTasks.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(ViewerTasks, SlideShowPasses) {
    // Flags left out of a row are false, so a row shows just what matters to it. Comparing the
    // whole SlideShowActions also catches an action that should not have come.
    const struct {
        const char* what;
        SlideShowPass pass;
        SlideShowActions actions;
    } cases[] = {
        {"off and idle: nothing", {.playerIdle = true}, {}},
        {"on and idle: the next file",
         {.slideShowOn = true, .playerIdle = true},
         {.nextFile = true}},
        {"on while playing: wait", {.slideShowOn = true}, {}},
        {"just minimised: off",
         {.minimised = true, .slideShowOn = true, .playerIdle = true},
         {.turnOff = true}},
        {"still minimised: no next file",
         {.minimised = true, .wasMinimised = true, .slideShowOn = true, .playerIdle = true},
         {}},
        {"the Editor page just shown", {.editorPageShown = true}, {.showWave = true}},
        {"the Editor page still shown", {.editorPageShown = true, .editorPageWasShown = true}, {}},
        {"the Editor page just left", {.editorPageWasShown = true}, {.removeWave = true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlideShowStep(c.pass), c.actions) << c.what;
}

TEST(ViewerTasks, LoopOptionFollowsTheSlideShow) {
    EXPECT_EQ(LoopOption(true, true), "no");
    EXPECT_EQ(LoopOption(false, true), "inf");
    EXPECT_EQ(LoopOption(false, false), "no");
}

TEST(ViewerTasks, TrackingPacesAndSeeks) {
    using namespace std::chrono_literals;
    // Either a held thumb or a playing video is enough for the busy pace.
    EXPECT_EQ(TrackingInterval(true, false), 200ms);
    EXPECT_EQ(TrackingInterval(false, true), 200ms);
    EXPECT_EQ(TrackingInterval(false, false), 1000ms);
    // A pace of its own: the busy interval for a held thumb or a playing video, else the calm one.
    const TrackingPace pace{.busy = 20ms, .calm = 50ms};
    EXPECT_EQ(TrackingInterval(true, false, pace), 20ms);
    EXPECT_EQ(TrackingInterval(false, true, pace), 20ms);
    EXPECT_EQ(TrackingInterval(false, false, pace), 50ms);

    // The slider counts frames only when its count equals the frame total. 260 / 25 is 10.4, cut
    // to 10; with 60 pages against 1500 frames the value 42 is already the second; a rate of 0
    // leaves 250 undivided.
    const struct {
        int page, count;
        double frames, rate, seconds;
    } cases[] = {
        {250, 1500, 1500, 25, 10},                       // frames: whole seconds
        {260, 1500, 1500, 25, 10}, {42, 60, 0, 25, 42},  // seconds
        {42, 60, 1500, 25, 42},                          // the slider does not count frames
        {250, 1500, 1500, 0, 250},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SliderSeconds(c.page, c.count, c.frames, c.rate), c.seconds) << c.page;

    EXPECT_FALSE(SeeksOnRelease(true, false));
    EXPECT_TRUE(SeeksOnRelease(true, true));
    EXPECT_TRUE(SeeksOnRelease(false, false));
}

}  // namespace
}  // namespace kestrel
