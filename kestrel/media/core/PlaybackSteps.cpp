// Stepping, moving through files, the state predicates, the render area and the delayed track
// menus.

#include <algorithm>
#include <chrono>
#include <thread>
#include <tuple>

#include "data/Interval.h"
#include "data/Log.h"
#include "data/ToolBox.h"
#include "data/WildCard.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileNames.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/PlayerWindow.h"

namespace kestrel::media {
namespace {

using std::chrono::milliseconds;

// The bounds of one Step call: it ends after 60 moves or once ten seconds are over, whichever
// comes first. At a pace of 100 milliseconds, 60 moves take about six seconds when the engine
// keeps up.
constexpr int kMostSteps = 60;
constexpr auto kSteppingTime = std::chrono::seconds(10);
constexpr auto kStepPace = milliseconds(100);

constexpr const char* kNotYetNote =
    "Not Implemented Yet.\n\nThis feature is under development and\nwill be installed via a "
    "future software upgrade.";

}  // namespace

// Moves by count frames or seconds, back when count is negative, in single moves with a pause
// after each. Needs a file name, so a player that has only a web address does not step.
void MediaPlayer::Step(std::int64_t count, bool frames) {
    if (!HasEngine()) return;
    const auto start = Fields();
    if (start.file.empty()) return;
    const auto deadline = std::chrono::steady_clock::now() + kSteppingTime;
    auto seeking = [&] { return Read([](const PlayerFields& s) { return s.isSeeking; }); };
    auto error = [&] { return IsError(); };
    // The engine finished the step before the deadline.
    auto settled = [&] {
        // The deadline is tested first, so once it has passed no further seek is waited for and
        // the step loop ends.
        return std::chrono::steady_clock::now() < deadline &&
               data::WaitWhile("IsSeeking", seeking, error, milliseconds(10),
                               std::chrono::seconds(1));
    };

    if (frames) {
        // The target stays within the file: from frame 5, a count of -10 gives 0 and takes five
        // steps back.
        const std::int64_t target =
            std::clamp<std::int64_t>(start.position.frames + count, 0, start.duration.frames);
        for (int step = 0; step < kMostSteps; ++step) {
            // The position is read anew for each move, so one reported by the engine in the
            // meantime is taken into account, even if it turns the direction round.
            const std::int64_t at = Read([](const PlayerFields& s) { return s.position.frames; });
            if (at == target) break;
            const std::int64_t by = at < target ? 1 : -1;
            Command({by > 0 ? "frame-step" : "frame-back-step"});
            // A frame step is counted here, without waiting for the engine to report it; otherwise
            // the next pass would find the old position and step once too often.
            Update([&](PlayerFields& s) { s.position.frames += by; });
            if (!settled()) break;
            data::WaitForInterval(kStepPace);
        }
        return;
    }
    // From second 95 of 100, a count of 60 gives 100 and takes five moves.
    const std::int64_t target =
        std::clamp<std::int64_t>(start.position.seconds + count, 0, start.duration.seconds);
    for (int step = 0; step < kMostSteps; ++step) {
        const std::int64_t at = Read([](const PlayerFields& s) { return s.position.seconds; });
        if (at == target) break;
        SetPos(at < target ? 1 : -1, true);
        // When a move does not settle in time, the rest is covered by one absolute seek straight
        // to the target. Frame stepping has no such jump and stays where it got to.
        if (!settled()) {
            SetPos(target, false);
            break;
        }
        data::WaitForInterval(kStepPace);
    }
}

// Looks for the next file in three places, in this order: the engine's own queue, the play list
// the player was given, and the nextFile service. Returns the player's file as it stands
// afterwards, or nothing without an engine or when the list has no next entry.
std::string MediaPlayer::PlayNextFile() {
    if (!HasEngine()) return {};
    // Read in one go, so that the list and the path looked up in it belong to the same moment.
    const auto [count, file, list, path] = Read([](const PlayerFields& s) {
        return std::tuple{s.playlistCount, s.file, s.list, s.mediaPath};
    });
    auto playersFile = [&] { return Read([](const PlayerFields& s) { return s.file; }); };
    const auto services = engine_->Services();
    if (count > 1) {
        // The engine queued the files itself.
        Command({"playlist-next"});
        (void)FollowInPlayList();
        return playersFile();
    }
    if (list) {
        const MediaPlayList* next = list->Next(path);
        if (!next) return {};
        const std::string url = next->URL, title = next->Title;
        // A web address is loaded by this player whatever its target is; only other entries are
        // handed to the viewer when the target is the image view.
        if (IsWebAddress(url)) {
            (void)LoadWebStream(url, title, list);
        } else if (target_ != RenderTarget::ImageView) {
            (void)Load(url, false, list);
        } else if (services.showListEntry) {
            // The viewer shows the entry and hands it back to this player with the list.
            services.showListEntry(shared_from_this(), url);
        }
        return playersFile();
    }
    if (!file.empty() && services.nextFile) {
        // The service is asked for an image view too, but its answer is then not loaded here.
        const std::string next = services.nextFile(shared_from_this(), file);
        if (!next.empty() && target_ != RenderTarget::ImageView) (void)Load(next);
    }
    return playersFile();
}

// Goes back through the engine's queue alone; unlike PlayNextFile it consults neither the play
// list nor a service.
std::string MediaPlayer::PlayPrevFile() {
    if (!HasEngine()) return {};
    Command({"playlist-prev"});
    (void)FollowInPlayList();
    return Read([](const PlayerFields& s) { return s.file; });
}

std::string MediaPlayer::PlayFirstFile() {
    if (!HasEngine()) return {};
    Context().asker.Note(kNotYetNote);
    Command({"playlist-next"});
    (void)FollowInPlayList();
    return Read([](const PlayerFields& s) { return s.file; });
}

std::string MediaPlayer::PlayLastFile() {
    return PlayFirstFile();  // both are still to come and step on for now
}

bool MediaPlayer::IsVideo() const {
    return IsVideoFile(LowerExtension(Read([](const PlayerFields& s) { return s.file; })), false,
                       false);
}

bool MediaPlayer::IsSound() const {
    return data::IsWildcardIC(Read([](const PlayerFields& s) { return s.file; }),
                              {"*.mp3", "*.wma", "*.aac", "*.ac3", "*.wav", "*.ogg", "*.mid",
                               "*.midi", "*.mpa", "*.m4a", "*.m4b", "*.zab"});
}

// The same names as in IsFileLoaded, which excuses list files from its path check; a new kind of
// list has to be added in both places.
bool MediaPlayer::IsPlayList() const {
    return data::IsWildcardIC(Read([](const PlayerFields& s) { return s.file; }),
                              {"*.pls", "*.m3u", "*.m3u8", "*.asx", "*.wpl", "*.url"});
}

bool MediaPlayer::IsCropStarting() const {
    return Read([](const PlayerFields& s) { return s.crop.Starting(); });
}

bool MediaPlayer::IsCropRunning() const {
    return Read([](const PlayerFields& s) { return s.crop.Running(); });
}

bool MediaPlayer::IsPaused() const {
    return Read([](const PlayerFields& s) { return s.Paused(); });
}

bool MediaPlayer::IsLoaded() const {
    return Read([](const PlayerFields& s) { return s.isLoaded; });
}

bool MediaPlayer::IsEOF() const {
    return Read([](const PlayerFields& s) { return s.isEOF; });
}

bool MediaPlayer::IsURL() const {
    return IsWebAddress(Read([](const PlayerFields& s) { return s.url; }));
}

bool MediaPlayer::IsSeeking() const {
    return Read([](const PlayerFields& s) { return s.isSeeking; });
}

// Any answer but "no" counts as full screen, so the engine has to be checked first: a player
// without one is not full screen.
bool MediaPlayer::IsFullscreen() {
    return HasEngine() && Get("fs") != "no";
}

bool MediaPlayer::IsDesktopBackground() const {
    if (target_ == RenderTarget::ImageView) return false;
    auto& settings = Context().settings;
    return settings.Exclusive([&] { return settings.Play.Desktop.Use; });
}

void MediaPlayer::UpdateSize(bool initWave) {
    const std::uint64_t window = Read([](const PlayerFields& s) { return s.hwnd; });
    std::optional<MediaSize> area;
    if (HasEngine() && window != 0) {
        // The window is measured before the update below. One that can't be measured is forgotten,
        // and from the next call on the picture's own size is used.
        area = WindowClientSize(window);
        if (!area) Update([](PlayerFields& s) { s.hwnd = 0; });
    }
    const bool build = Update([&](PlayerFields& s) {
        // Tests the handle read at the start, not the field just cleared: for a window that could
        // not be measured, this call keeps the last display size.
        if (!HasEngine() || window == 0) {
            s.display = s.media;
        } else if (area) {
            if (!(s.display.size == *area)) initWave = true;
            s.display.size = *area;
        }
        const MediaSize media = s.media.size;
        // The smaller of the two ratios lets the whole picture fit: 1920x1080 in an area of
        // 960x1080 gives 1 for the height and 0.5 for the width, so the scale is 0.5. Without a
        // picture size it is 1, which avoids dividing by zero.
        s.scale = media.width != 0 && media.height != 0
                      ? std::min(static_cast<double>(s.display.size.height) /
                                     static_cast<double>(media.height),
                                 static_cast<double>(s.display.size.width) /
                                     static_cast<double>(media.width))
                      : 1;
        return initWave && media.width > 0 && media.height > 0;
    });
    // Called once the field update is over, and only for a known picture size, when the caller
    // asked for it or the area has changed.
    if (build) SetWaveDisplay();
}

void MediaPlayer::SetCropDisplay() {
    Notify(PlayerNotice::CropMark);
    SetWaveDisplay();
}

void MediaPlayer::DelayedDeclareMenuActions(const data::StopToken* stop) {
    // Counts the calls that are waiting. Of three calls in quick succession, the first two to wake
    // leave 2 and 1 behind and do nothing; the third reaches 0 and sends the notice. A stopped
    // call is counted down as well, or the count would never reach 0 again.
    engine_->ChangeMenuSleepers(1);
    const auto until = std::chrono::steady_clock::now() + engine_->MenuDelay();
    // Sleeps in slices of at most 20 milliseconds, so a stop is noticed soon even when the menu
    // delay is long. Without a stop token the full delay is waited out.
    while (std::chrono::steady_clock::now() < until && !(stop && stop->StopRequested()))
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            until - std::chrono::steady_clock::now(), milliseconds(20)));
    // Only the last of a burst rebuilds the menus.
    if (engine_->ChangeMenuSleepers(-1) == 0 && !(stop && stop->StopRequested())) {
        Notify(PlayerNotice::TrackMenus);
    }
}

// Does nothing when no notice service is set. The player hands itself on through shared_from_this,
// so it has to be owned by a shared_ptr by the time a notice is sent.
void MediaPlayer::Notify(PlayerNotice notice) {
    const auto services = engine_->Services();
    if (services.notice) services.notice(notice, shared_from_this());
}

}  // namespace kestrel::media
