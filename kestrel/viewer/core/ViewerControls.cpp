/*
 * Keeps the control bar's numbers, labels and slider limits in step with the shown content.
 * ControlsSubmitted finds a change of scale by comparing Scale and AutoScale with ScaleUsed and
 * AutoScaleUsed, corrects the values and returns what is left for the caller to do.
 * RefreshControls then takes the figures from the document or player, builds the labels and copies
 * the scale values into the used ones. Until that refresh, a second submit reports the same scale
 * change again.
 */
#include "kestrel/viewer/core/ViewerControls.h"

#include <cmath>
#include <limits>

#include "kestrel/viewer/core/ViewerNavigation.h"

namespace kestrel {
namespace {

// A figure of the player as a slider value.
int SliderValue(double value) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(value > 0)) return 0;
    // Stops one below the int maximum because RefreshControls adds 1 to a position.
    if (value >= std::numeric_limits<int>::max() - 1) return std::numeric_limits<int>::max() - 1;
    return static_cast<int>(value);
}

std::string Percent(const char* what, int value) {
    return std::string(what) + " " + std::to_string(value) + "%";
}

}  // namespace

void ControlsAtOpen(ViewerControls& controls) {
    if (controls.Scale != 0) return;
    controls.Scale = 100;
    controls.AutoScale = true;
}

void ControlsAtClose(ViewerControls& controls) {
    if (controls.AutoScale) controls.Scale = 100;
}

SubmitOutcome ControlsSubmitted(ViewerControls& controls, const SubmitContext& context) {
    SubmitOutcome outcome;
    // Runs before scaleChanged is worked out: a fitted 80 % becomes 100 here, and the comparison
    // below sees the new value.
    if (controls.AutoScale != controls.AutoScaleUsed && !controls.AutoScale) controls.Scale = 100;
    if (controls.Speed == 0) {
        controls.Speed = 100;
        controls.NormalSpeed = true;
    } else if (controls.NormalSpeed && controls.Speed != 100) {
        controls.Speed = 100;
        outcome.playerSpeedToNormal = true;
    }
    const bool scaleChanged =
        controls.Scale != controls.ScaleUsed || controls.AutoScale != controls.AutoScaleUsed;
    if (context.documentShown) {
        // Slider value 4 means page 3 here. The wider type keeps the subtraction from overflowing,
        // and a target outside the document or already shown leaves gotoPage empty.
        const long long target = static_cast<long long>(controls.CurrentPage) - 1;
        if (target >= 0 && target < context.documentPages && target != context.documentCurrent)
            outcome.gotoPage = static_cast<int>(target);
        outcome.showPage = outcome.gotoPage.has_value() || scaleChanged;
    } else if (!context.trackingMedia) {
        outcome.showImage = scaleChanged;
    }
    return outcome;
}

SliderStates RefreshControls(ViewerControls& controls, const RefreshContext& context) {
    if (context.trackingMedia) {
        const bool frames = context.durationFrames > 0;
        controls.PageCount = SliderValue(frames ? context.durationFrames : context.durationSeconds);
        controls.CurrentPage =
            SliderValue(frames ? context.positionFrames : context.positionSeconds) + 1;
        // The fraction is cut off, not rounded: a display scale of 0.755 gives 75.
        controls.Scale = SliderValue(100 * context.displayScale);
    } else if (context.documentShown) {
        controls.PageCount = context.documentPages;
        controls.CurrentPage = context.documentCurrent + 1;
    } else {
        controls.PageCount = controls.CurrentPage = 1;
    }
    // Has to follow the block above, since the label prints the page numbers set there.
    controls.PageLabel = PositionLabel({.tracking = context.trackingMedia,
                                        .bigScreen = context.bigScreen,
                                        .hasFrames = context.durationFrames > 0,
                                        .positionSeconds = context.positionSeconds,
                                        .currentPage = controls.CurrentPage,
                                        .pageCount = controls.PageCount});
    if (controls.Speed == 0) {
        controls.NormalSpeed = true;
        controls.Speed = 100;
        controls.Volume = 100;
    }
    controls.SpeedLabel = Percent("Speed", controls.Speed);
    controls.VolumeLabel = Percent("Volume", controls.Volume);
    controls.ScaleLabel = Percent("Scale", controls.Scale);

    SliderStates sliders;
    sliders.pageMaximum = controls.PageCount > 1 ? controls.PageCount : 1;
    sliders.pageEnabled = controls.PageCount >= 2 && context.playerMissingIdleOrSeekable;
    sliders.scaleEnabled = !controls.AutoScale;
    sliders.speedEnabled = !controls.NormalSpeed;
    controls.ScaleUsed = controls.Scale;
    controls.AutoScaleUsed = controls.AutoScale;
    return sliders;
}

}  // namespace kestrel
