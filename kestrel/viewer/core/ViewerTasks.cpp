/*
 * Decides what the viewer's background tasks do next from the arguments alone; nothing is kept
 * between calls, so the caller carries over earlier state such as wasMinimised.
 */
#include "kestrel/viewer/core/ViewerTasks.h"

#include <cmath>

namespace kestrel {

SlideShowActions SlideShowStep(const SlideShowPass& pass) {
    SlideShowActions actions;
    actions.turnOff = pass.minimised && !pass.wasMinimised && pass.slideShowOn;
    // Needs turnOff from the line above, so a pass that ends the show never also moves on.
    actions.nextFile = pass.slideShowOn && !actions.turnOff && !pass.minimised && pass.playerIdle;
    actions.showWave = pass.editorPageShown && !pass.editorPageWasShown;
    actions.removeWave = !pass.editorPageShown && pass.editorPageWasShown;
    return actions;
}

std::string LoopOption(bool slideShowOn, bool settingsLoop) {
    if (slideShowOn) return "no";
    return settingsLoop ? "inf" : "no";
}

std::chrono::milliseconds TrackingInterval(bool holdingPosition, bool videoPlaying,
                                           const TrackingPace& pace) {
    return holdingPosition || videoPlaying ? pace.busy : pace.calm;
}

double SliderSeconds(int currentPage, int pageCount, double durationFrames, double frameRate) {
    // The frame total is cut to a whole number first, so 1500.4 frames match a slider of 1500
    // pages.
    const bool countsFrames =
        durationFrames > 0 && pageCount == static_cast<long long>(durationFrames);
    if (countsFrames && frameRate > 0) return std::trunc(currentPage / frameRate);
    return currentPage;
}

bool SeeksOnRelease(bool hasVideo, bool externalUrl) {
    return !(hasVideo && !externalUrl);
}

}  // namespace kestrel
