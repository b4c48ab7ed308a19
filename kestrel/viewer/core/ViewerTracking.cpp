#include "kestrel/viewer/core/ViewerTracking.h"

#include <exception>
#include <optional>
#include <utility>

#include "data/Interval.h"
#include "data/Log.h"
#include "data/Time.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/viewer/core/ViewerTasks.h"

namespace kestrel {
namespace {

// The loop's thread reads and writes the settings record under its lock.
bool FrameSteppingAllowed(KestrelSettings& settings) {
    return settings.Exclusive([&] { return settings.MediaPlayer.Allow.FrameStepping; });
}

// The player's pause state kept while the thumb of the position slider is dragged.
void KeepPause(KestrelSettings& settings, bool paused) {
    settings.Exclusive([&] { settings.Play.pause = paused; });
}

bool KeptPause(KestrelSettings& settings) {
    return settings.Exclusive([&] { return settings.Play.pause; });
}

// Whether the loop follows the player still: the viewer shows a media file, or the player plays
// a web address, or it has something loaded whose length it knows.
bool StillPlaying(const TrackedBar& bar, const TrackedMedia& media) {
    return bar.showsMediaFile || media.externalURL ||
           (media.hasMediaPath && !media.seeking && media.durationSeconds > 0);
}

// One run of the loop, on its thread.
class TrackingRun {
  public:
    TrackingRun(KestrelSettings& settings, std::shared_ptr<TrackedPlayer> player,
                std::shared_ptr<TrackingViewer> viewer, TrackingPace pace)
        : settings_(settings),
          player_(std::move(player)),
          viewer_(std::move(viewer)),
          pace_(pace) {}

    void Run(const data::StopToken& stop) {
        viewer_->PostStarted(TrackingButtonsFor(player_->Media(), FrameSteppingAllowed(settings_)));
        statusMark_ = StatusMark(false);
        while (!stop.StopRequested() && !ProgramIsEnding()) {
            const TrackedBar bar = viewer_->Bar();
            const TrackedMedia media = player_->Media();
            if (!StillPlaying(bar, media)) break;
            Pass(bar, media);
            if (!data::WaitForInterval(
                    TrackingInterval(bar.holdingPosition, media.hasVideo && !media.idle, pace_),
                    stop)) {
                break;
            }
        }
    }

  private:
    void Pass(const TrackedBar& bar, const TrackedMedia& media) {
        if (bar.holdingVolume && bar.volume != sentVolume_) {
            sentVolume_ = bar.volume;
            player_->SetVolume(bar.volume);
        }
        if (bar.holdingSpeed && bar.speed != sentSpeed_) {
            sentSpeed_ = bar.speed;
            player_->SetSpeed(bar.speed);
        }
        if (bar.holdingPosition) {
            if (!holding_) {
                // A film on disk follows the thumb paused; anything else seeks once at the end.
                singleSeek_ = SeeksOnRelease(media.hasVideo, media.externalURL);
                if (!singleSeek_) {
                    KeepPause(settings_, media.paused);
                    player_->SetPause(true);
                }
            }
            const auto seconds = static_cast<std::int64_t>(
                SliderSeconds(bar.currentPage, bar.pageCount,
                              static_cast<double>(media.durationFrames), media.fps));
            target_ = seconds;
            if (!singleSeek_ && seconds != media.positionSeconds) player_->SetPos(seconds);
            viewer_->PostPositionLabel(seconds);
        } else if (holding_) {
            if (!singleSeek_) {
                player_->SetPause(KeptPause(settings_));
            } else if (target_) {
                player_->SetPos(*target_);
            }
            target_.reset();
        } else {
            viewer_->PostFormUpdate();
        }
        holding_ = bar.holdingPosition;
        // A stream's figures change by the second, a file's slowly.
        if (const std::int64_t mark = StatusMark(media.listOrLink); mark != statusMark_) {
            statusMark_ = mark;
            viewer_->UpdateStatus();
        }
    }

    static std::int64_t StatusMark(bool bySecond) {
        const std::int64_t seconds = data::Now().UnixSeconds();
        return bySecond ? seconds : seconds / 60;
    }

    KestrelSettings& settings_;
    const std::shared_ptr<TrackedPlayer> player_;
    const std::shared_ptr<TrackingViewer> viewer_;
    const TrackingPace pace_;
    int sentVolume_ = -1, sentSpeed_ = -1;
    bool holding_ = false, singleSeek_ = true;
    std::optional<std::int64_t> target_;
    std::int64_t statusMark_ = 0;
};

}  // namespace

TrackingButtons TrackingButtonsFor(const TrackedMedia& media, bool frameSteppingAllowed) {
    return {.frameSteps = media.videoFile && frameSteppingAllowed && media.seekable &&
                          media.durationFrames > 0,
            .seekSteps = media.seekable};
}

bool ViewerTracking::Start(std::shared_ptr<TrackedPlayer> player,
                           std::shared_ptr<TrackingViewer> viewer, TrackingPace pace) {
    if (stopped_ || !player || !viewer || !gate_->TryStart()) return false;
    // The last loop has ended and shown its end: its thread is joined at once.
    thread_.reset();
    thread_ = std::make_unique<data::StoppableThread>(
        [&settings = settings_, player = std::move(player), viewer = std::move(viewer), pace,
         gate = gate_](const data::StopToken& stop) {
            try {
                TrackingRun(settings, player, viewer, pace).Run(stop);
            } catch (const std::exception& fault) {
                data::Log("Track", "ERROR", fault.what());
            }
            // Tracking lasts until its end has been shown.
            viewer->PostEnded([gate] { gate->End(); });
        });
    return true;
}

void ViewerTracking::RequestStop() {
    stopped_ = true;
    if (thread_) thread_->RequestStop();
}

void ViewerTracking::Stop() {
    RequestStop();
    thread_.reset();
}

}  // namespace kestrel
