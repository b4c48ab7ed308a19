/*
 * Checks the control bar rules without a screen or a player, by filling ViewerControls and the
 * context structs by hand. Settled builds a bar as a refresh leaves it, and Moved changes its
 * current values while the used ones stay behind, which is the difference ControlsSubmitted looks
 * for. The submit cases run from a table that compares the whole outcome and then the corrected
 * values; the refresh test goes through an empty viewer, a document, a video and a sound.
 */
#include "kestrel/viewer/core/ViewerControls.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

// Controls as the bar holds them after a refresh: used values equal to the current ones.
ViewerControls Settled(int scale, bool autoScale, int speed = 100, bool normal = true) {
    // The page fields keep their default of 1 and the labels stay empty, so a test that needs
    // another page sets it through Moved.
    ViewerControls controls;
    controls.Scale = controls.ScaleUsed = scale;
    controls.AutoScale = controls.AutoScaleUsed = autoScale;
    controls.Speed = speed;
    controls.NormalSpeed = normal;
    controls.Volume = 100;
    return controls;
}

TEST(ViewerControls, OpenAndCloseSetTheScale) {
    // Scale is 0 in a fresh struct, which is what makes ControlsAtOpen set 100 and switch the fit
    // on.
    ViewerControls fresh;
    ControlsAtOpen(fresh);
    EXPECT_EQ(fresh.Scale, 100);
    EXPECT_TRUE(fresh.AutoScale);

    // A scale that isn't 0 passes through opening untouched, and closing leaves it at 150 because
    // AutoScale is off.
    ViewerControls chosen = Settled(150, false);
    ControlsAtOpen(chosen);
    EXPECT_EQ(chosen.Scale, 150);
    EXPECT_FALSE(chosen.AutoScale);
    ControlsAtClose(chosen);
    EXPECT_EQ(chosen.Scale, 150);

    ViewerControls fitted = Settled(37, true);
    ControlsAtClose(fitted);
    EXPECT_EQ(fitted.Scale, 100);
}

// Settled controls that the user then moved: the scale, "Auto" and the position slider.
ViewerControls Moved(ViewerControls settled, int scale, bool autoScale, int page = 1) {
    // ScaleUsed and AutoScaleUsed are left alone on purpose: copying them too would hide the
    // change from ControlsSubmitted.
    settled.Scale = scale;
    settled.AutoScale = autoScale;
    settled.CurrentPage = page;
    return settled;
}

TEST(ViewerControls, Submitted) {
    // An empty context stands for a picture: neither a document nor tracked media, so only
    // showImage can ask for a redraw.
    const SubmitContext picture{};
    // The document has pages 0 to 4 and shows page 1. Slider value 4 therefore asks for page 3,
    // value 2 is the page already shown, and value 9 gives target 8, which is past the end and
    // ignored.
    const SubmitContext document{.documentShown = true, .documentPages = 5, .documentCurrent = 1};
    const SubmitContext tracking{.trackingMedia = true};
    const struct {
        const char* what;
        ViewerControls before;
        SubmitContext context;
        SubmitOutcome outcome;
        int scale, speed;
        bool normal;
    } cases[] = {
        {"nothing changed", Settled(80, true), picture, {}, 80, 100, true},
        {"Auto switched off gives 100 %",
         Moved(Settled(80, true), 80, false),
         picture,
         {.showImage = true},
         100,
         100,
         true},
        {"a chosen scale redraws the picture",
         Moved(Settled(100, false), 150, false),
         picture,
         {.showImage = true},
         150,
         100,
         true},
        {"no redraw while media is tracked",
         Moved(Settled(100, false), 150, false),
         tracking,
         {},
         150,
         100,
         true},
        {"first speed", Settled(100, true, 0, false), picture, {}, 100, 100, true},
        {"Norm ticked resets the speed",
         Settled(100, true, 250, true),
         picture,
         {.playerSpeedToNormal = true},
         100,
         100,
         true},
        {"a speed of its own", Settled(100, true, 250, false), picture, {}, 100, 250, false},
        {"the slider's page",
         Moved(Settled(100, true), 100, true, 4),
         document,
         {.gotoPage = 3, .showPage = true},
         100,
         100,
         true},
        {"the current page with a new scale",
         Moved(Settled(100, false), 200, false, 2),
         document,
         {.showPage = true},
         200,
         100,
         true},
        {"a page past the end",
         Moved(Settled(100, true), 100, true, 9),
         document,
         {},
         100,
         100,
         true},
    };
    // The controls are copied because ControlsSubmitted changes them, and the values are checked
    // after the call for that reason.
    for (const auto& c : cases) {
        ViewerControls controls = c.before;
        EXPECT_EQ(ControlsSubmitted(controls, c.context), c.outcome) << c.what;
        EXPECT_EQ(controls.Scale, c.scale) << c.what;
        EXPECT_EQ(controls.Speed, c.speed) << c.what;
        EXPECT_EQ(controls.NormalSpeed, c.normal) << c.what;
    }
}

TEST(ViewerControls, RefreshedValuesLabelsAndSliders) {
    ViewerControls first;
    // Speed is left at 0, so the refresh takes its first-use branch and sets speed and volume to
    // 100.
    first.Scale = 100;
    first.AutoScale = true;
    EXPECT_EQ(RefreshControls(first, {}), (SliderStates{1, false, false, false}));
    EXPECT_EQ(first.PageLabel, "Page 1/1");
    EXPECT_EQ(first.SpeedLabel, "Speed 100%");
    EXPECT_EQ(first.VolumeLabel, "Volume 100%");
    EXPECT_EQ(first.ScaleLabel, "Scale 100%");
    EXPECT_TRUE(first.NormalSpeed);

    ViewerControls pdf = Settled(80, false, 150, false);
    // Page 4 counted from 0 becomes slider value 5. The scale and speed sliders are enabled
    // because neither AutoScale nor NormalSpeed is set.
    EXPECT_EQ(
        RefreshControls(pdf, {.documentShown = true, .documentPages = 5, .documentCurrent = 4}),
        (SliderStates{5, true, true, true}));
    EXPECT_EQ(pdf.PageLabel, "Page 5/5");
    EXPECT_EQ(pdf.ScaleLabel, "Scale 80%");
    EXPECT_EQ(pdf.SpeedLabel, "Speed 150%");

    ViewerControls video = Settled(100, true);
    const RefreshContext playing{.trackingMedia = true,
                                 .durationFrames = 1500,
                                 .durationSeconds = 60,
                                 .positionFrames = 125,
                                 .positionSeconds = 5,
                                 .displayScale = 0.755,
                                 .playerMissingIdleOrSeekable = false};
    // Frames win over seconds when both are given: the maximum is 1500, not 60, and position 125
    // becomes slider value 126. The page slider is disabled despite its 1500 steps, because the
    // player flag is false.
    EXPECT_EQ(RefreshControls(video, playing), (SliderStates{1500, false, false, false}));
    EXPECT_EQ(video.PageCount, 1500);
    EXPECT_EQ(video.CurrentPage, 126);
    EXPECT_EQ(video.Scale, 75);
    EXPECT_EQ(video.PageLabel, "00:00:05");
    EXPECT_EQ(video.ScaleUsed, 75);

    // Without frames the slider counts seconds: 60 steps, with second 5 at value 6. The big screen
    // adds these figures to the time in the label.
    ViewerControls sound = Settled(100, true);
    RefreshContext song = playing;
    song.durationFrames = song.positionFrames = 0;
    song.bigScreen = true;
    song.playerMissingIdleOrSeekable = true;
    EXPECT_TRUE(RefreshControls(sound, song).pageEnabled);
    EXPECT_EQ(sound.PageCount, 60);
    EXPECT_EQ(sound.CurrentPage, 6);
    EXPECT_EQ(sound.PageLabel, "00:00:05 (Sec 6/60)");
}

}  // namespace
}  // namespace kestrel
