/*
 * Each loop turn takes one snapshot of the scene, lets SlideShowStep turn it and the two
 * remembered flags into actions, and carries them out. The loop tests its stop condition after the
 * pass, so even a thread stopped at once makes one pass.
 */
#include "kestrel/viewer/core/ViewerWatch.h"

#include <exception>
#include <utility>

#include "data/Interval.h"
#include "data/Log.h"
#include "kestrel/viewer/core/ViewerTasks.h"

namespace kestrel {

ViewerWatch::ViewerWatch(std::shared_ptr<WatchedViewer> viewer, data::Duration interval)
    : viewer_(std::move(viewer)), thread_([this, interval](data::StopToken stop) {
          do {
              try {
                  Pass();
              } catch (const std::exception& fault) {
                  // A failed pass costs only itself: the loop goes on to the wait and tries again
                  // after the interval.
                  data::Log("EditWatch", "ERROR", fault.what());
              }
          } while (!stop.StopRequested() && data::WaitForInterval(interval, stop));
      }) {}

void ViewerWatch::Pass() {
    const std::optional<WatchedScene> scene = viewer_->Look();
    if (!scene) return;
    // A minimised window counts as not showing the page, so minimising takes the picture off and
    // restoring brings it back.
    const bool editorPageShown = !scene->minimised && scene->editorPageCurrent;
    const SlideShowActions actions =
        SlideShowStep({.minimised = scene->minimised,
                       .wasMinimised = wasMinimised_,
                       .slideShowOn = scene->slideShowOn,
                       .playerIdle = !scene->player || scene->player->NothingToShow(),
                       .editorPageShown = editorPageShown,
                       .editorPageWasShown = editorPageWasShown_});
    // Stored before the player check, so minimising is remembered in passes without a player too.
    wasMinimised_ = scene->minimised;
    if (actions.turnOff) viewer_->PostSlideShowOff();
    if (actions.nextFile) viewer_->PostNextFile();
    // Without a player there is no picture to switch: the page's change is seen once one exists.
    if (!scene->player) return;
    if (actions.showWave) scene->player->SetWaveDisplay();
    if (actions.removeWave) scene->player->ResetWaveDisplay();
    editorPageWasShown_ = editorPageShown;
}

}  // namespace kestrel
