// Playback control, the predicates and the figures read from the engine.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "data/Log.h"
#include "data/ToolBox.h"
#include "data/WildCard.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileNames.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/StatusWords.h"

namespace kestrel::media {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Runs the pick inside the settings' Exclusive. The plain auto return type makes the result a
// value, so the caller holds no reference into the settings once Exclusive has returned.
template <class Pick>
auto Setting(KestrelSettings& settings, Pick pick) {
    return settings.Exclusive([&] { return pick(settings); });
}

// The setting is read at each call, so a change of it counts from the next read or write of the
// volume. SetVolume and Volume both come through here and thus speak of the same property.
std::string VolumeProperty(KestrelSettings& settings) {
    return Setting(settings, [](KestrelSettings& s) { return s.MediaPlayer.SharedVolume; })
               ? "ao-volume"
               : "volume";
}

std::string MuteProperty(KestrelSettings& settings) {
    return Setting(settings, [](KestrelSettings& s) { return s.MediaPlayer.SharedMute; })
               ? "ao-mute"
               : "mute";
}

// Gives 0 when the size can't be read, so a missing file and an empty one look alike to the
// caller. The path goes through u8string because its bytes are UTF-8, which a plain string would
// not promise on Windows.
std::int64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(
        std::filesystem::path(std::u8string(path.begin(), path.end())), error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() &&
           std::filesystem::is_regular_file(
               std::filesystem::path(std::u8string(path.begin(), path.end())), error);
}

}  // namespace

// Only lifts a pause and loads nothing; without a file it does nothing. Stop is its mirror image:
// it pauses, and the file stays loaded.
void MediaPlayer::Start() {
    const auto s = Fields();
    if (!s.file.empty() && s.Paused()) SetPause(false);
}

void MediaPlayer::Stop() {
    const auto s = Fields();
    if (!s.file.empty() && !s.Paused()) SetPause(true);
}

void MediaPlayer::SetPause(bool pause) {
    const auto s = Fields();
    if (pause == s.Paused() || !s.isSeekable) return;
    // The engine reports the change as an event, later: until then the pause asked is the one
    // the next request is measured against.
    Update([pause](PlayerFields& f) {
        // pauseAsked holds a value only while the request differs from what the engine last
        // reported. With playing reported, a request to pause stores true; a request to go on
        // before the event arrives matches the report again and clears it.
        f.pauseAsked = pause == f.isPaused ? std::nullopt : std::optional<bool>(pause);
    });
    Set("pause", pause ? "yes" : "no");
    // Only a pause is followed by a wait, of at most one second. The outcome of the wait is
    // dropped, so the caller can't take the return as proof that the engine is idle.
    if (pause) {
        SavePlayPos();
        (void)data::WaitUntil(
            "IsIdle", [&] { return IsIdle(); }, [&] { return IsError(); }, milliseconds(10),
            seconds(1));
    }
}

void MediaPlayer::SetPos(std::int64_t to, bool relative) {
    const auto [position, frames] = Update([&](PlayerFields& s) {
        s.position.seconds = relative ? s.position.seconds + to : to;
        // The frame position is worked out only if the known frame count covers the whole
        // duration. 100 seconds at 25 frames a second need 2500 frames: with 2500 known, second 40
        // becomes frame 1000; with 2400 the frame position stays as it was.
        if (s.duration.frames >=
            static_cast<std::int64_t>(static_cast<double>(s.duration.seconds) * s.media.fps)) {
            s.position.frames =
                static_cast<std::int64_t>(static_cast<double>(s.position.seconds) * s.media.fps);
        }
        return std::pair{s.position.seconds, s.position.frames};
    });
    // A relative move is added to the stored position first and sent as an absolute one: from
    // second 40, a move of -1 sends 39.
    std::vector<std::string> words = {"seek", std::to_string(position), "absolute"};
    if (relative && frames > 0) words.push_back("exact");
    // Both counters have to be read before the command goes out. Read afterwards, they could
    // already include a quick seek, and the waits below would look for a change that has been and
    // gone.
    const PlayerFields before = Fields();
    const std::uint64_t begunBefore = before.seeksBegun, restartsBefore = before.restarts;
    const int status = Command(words);
    auto error = [&] { return IsError(); };
    if (status >= 0 && before.isSeekable) {
        // The engine queues the seek and reports it under way only once it runs, which a busy
        // machine delays past any short look: the seek has ended when playback restarts. A
        // frame step or an unload sent before then is swallowed by the seek or breaks it off.
        auto ended = [&] {
            return Read([&](const PlayerFields& s) { return s.restarts != restartsBefore; });
        };
        (void)data::WaitUntil("restarted", ended, error, milliseconds(10), seconds(10));
        return;
    }
    // Reached when the command failed or the media was not known to be seekable. No restart can be
    // counted on then, so a seek gets 100 milliseconds to show itself, and only one that is under
    // way is waited for longer.
    auto seeking = [&] { return Read([](const PlayerFields& s) { return s.isSeeking; }); };
    // Begun: seeking now, or a seek reported begun since the command (a quick one may have ended
    // again before the first look).
    auto begun = [&] {
        return Read(
            [&](const PlayerFields& s) { return s.isSeeking || s.seeksBegun != begunBefore; });
    };
    (void)data::WaitUntil("IsSeeking", begun, error, milliseconds(1), milliseconds(100));
    (void)data::WaitWhile("IsSeeking", seeking, error, milliseconds(10), seconds(10));
}

void MediaPlayer::SetFullScreen(bool on) {
    Set("fs", on ? "yes" : "no", true);
}

void MediaPlayer::SetMute(bool on) {
    Set(MuteProperty(Context().settings), on ? "yes" : "no");
}

void MediaPlayer::SetVolume(std::int64_t percent) {
    Set(VolumeProperty(Context().settings),
        std::to_string(std::clamp<std::int64_t>(percent, 0, 100)));
}

// An empty answer from the engine falls back to the stored volume. The clamp covers both sources,
// so callers get 0 to 100 whatever either of them holds.
std::int64_t MediaPlayer::Volume() {
    const std::string answer = Get(VolumeProperty(Context().settings));
    const std::int64_t volume =
        answer.empty()
            ? Setting(Context().settings, [](KestrelSettings& s) { return s.Play.Volume; })
            : ReadInteger(answer);
    return std::clamp<std::int64_t>(volume, 0, 100);
}

void MediaPlayer::SetSpeed(std::int64_t percent) {
    // Zero and less become 1 percent, and 400 is the top. The engine takes a factor, not a
    // percentage: 150 is sent as "1.50" and 1 as "0.01".
    percent = percent <= 0 ? 1 : std::min<std::int64_t>(percent, 400);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(percent) / 100);
    Set("speed", text);
}

std::int64_t MediaPlayer::Speed() {
    const std::string answer = Get("speed");
    const std::int64_t speed =
        answer.empty()
            ? Setting(Context().settings, [](KestrelSettings& s) { return s.Play.Speed; })
            : static_cast<std::int64_t>(ReadDecimal(answer) * 100);
    // The same limits as in SetSpeed: a factor too small to give a whole percent comes back as 1,
    // not 0.
    return speed <= 0 ? 1 : std::min<std::int64_t>(speed, 400);
}

void MediaPlayer::ResetTracks() {
    Set("vid", "auto");
    Set("aid", "auto");
    Set("sid", "auto");
}

// A player without an engine counts as failed. The waits in this class take this as their error
// test, so they need not sit out their time for an engine that is gone.
bool MediaPlayer::IsError() const {
    return !HasEngine() || !Read([](const PlayerFields& s) { return s.errmsg.empty(); });
}

// A seek under way is never idle, whatever the engine's idle flag says.
bool MediaPlayer::IsIdle() const {
    return Read([](const PlayerFields& s) { return s.isIdle && !s.isSeeking; });
}

bool MediaPlayer::IsFileLoaded() const {
    return Read([](const PlayerFields& s) {
        // For a list file the engine's path is that of the entry being played and not of the list,
        // so these names are excused from the comparison of paths below.
        const bool list =
            data::IsWildcardIC(s.file, {"*.pls", "*.m3u", "*.m3u8", "*.asx", "*.wpl", "*.url"});
        return !s.file.empty() && !s.isSeeking && s.duration.seconds > 0 &&
               (s.mediaPath == s.file || list);
    });
}

bool MediaPlayer::IsStreamLoaded() const {
    return Read([](const PlayerFields& s) {
        return !s.url.empty() && !s.isSeeking && s.duration.seconds > 0;
    });
}

bool MediaPlayer::IsAnyLoaded() const {
    return Read([](const PlayerFields& s) {
        return !s.mediaPath.empty() && !s.isSeeking && s.duration.seconds > 0;
    });
}

// Needs a source the player was given as well as a path the engine reports. A seek counts as
// playing even while the idle flag is set.
bool MediaPlayer::IsPlaying() const {
    return Read([](const PlayerFields& s) {
        return (!s.file.empty() || !s.url.empty()) && !s.mediaPath.empty() &&
               (!s.isIdle || s.isSeeking);
    });
}

bool MediaPlayer::IsSeekable() {
    return Get("seekable") != "no";
}

bool MediaPlayer::IsMuted() {
    return Get(MuteProperty(Context().settings)) == "yes";
}

void MediaPlayer::Update() {
    if (!HasEngine()) return;
    // The engine is asked outside the field update, here and below, and the update itself only
    // stores the answers.
    const std::int64_t width = ReadInteger(Get("width")), height = ReadInteger(Get("height"));
    Update([&](PlayerFields& s) { s.media.size = {width, height}; });
    // Without a usable size from the engine, the size is taken from the text of its video
    // parameters, which has to be stored before ParseVideoParams reads it.
    if (width <= 0 || height <= 0) {
        const std::string params = Get("video-params");
        Update([&](PlayerFields& s) { s.videoParams = params; });
        ParseVideoParams();
    }
    const std::int64_t frames = ReadInteger(Get("estimated-frame-count"));
    const std::int64_t duration = ReadInteger(Get("duration"));
    const double displayFps = HalfStepRate(ReadDecimal(Get("display-fps")), 30);
    double mediaFps = HalfStepRate(ReadDecimal(Get("container-fps")), 0);
    // The rate named by the container comes first; the estimated one is asked for only when that
    // gives nothing above 0.
    if (mediaFps <= 0) mediaFps = HalfStepRate(ReadDecimal(Get("estimated-vf-fps")), 0);
    Update([&](PlayerFields& s) {
        s.duration = {frames, duration};
        s.display.fps = displayFps;
        s.media.fps = mediaFps;
        // Without a window to measure, the render area is the picture itself.
        s.display.size = s.media.size;
        s.scale = 1;
    });
    // The status line tells of the figures read.
    if (const auto services = engine_->Services(); services.updateStatus) services.updateStatus();
}

// Fills in the picture size from the stored parameter text. While scaling is on, the size is left
// alone and the log line shows 0 x 0.
void MediaPlayer::ParseVideoParams() {
    auto [scaling, params] = Read([](const PlayerFields& s) {
        return std::pair{s.isScaling, s.videoParams};
    });
    std::int64_t width = 0, height = 0;
    if (!scaling) {
        // A value ends at a comma or, when it is the last one, at the closing brace, hence two
        // patterns. In {"w":1920,"h":1080} the first finds 1920 for w and the second 1080 for h;
        // the number is what the second star matched.
        auto field = [&](const char* comma, const char* brace) {
            const auto found = data::IsWildcard(params, {comma, brace});
            return found && found->size() > 1 ? std::optional(ReadInteger((*found)[1]))
                                              : std::nullopt;
        };
        const auto w = field("*\"w\":*,*", "*\"w\":*}"), h = field("*\"h\":*,*", "*\"h\":*}");
        // Width and height are taken as a pair: if either is missing, both come from the stored
        // size.
        if (w && h) {
            width = *w;
            height = *h;
        } else {
            const auto size = Read([](const PlayerFields& s) { return s.media.size; });
            width = size.width;
            height = size.height;
        }
        // Makes sure that a positive size is stored, which UpdateSize asks for before it builds
        // the wave display.
        if (width <= 0 || height <= 0) {
            width = 1280;
            height = 720;
        }
        Update([&](PlayerFields& s) { s.media.size = {width, height}; });
    }
    data::Log("parseVideoParams", scaling, width, "x", height);
}

std::vector<std::string> MediaPlayer::Properties() {
    auto& settings = Context().settings;
    const bool showStat = settings.Exclusive([&] { return settings.MediaPlayer.ShowStat; });
    auto copy = Fields();
    // Unless something has changed since the last call, the stored words are returned and the disk
    // is not touched.
    if (!copy.infoChanged) return copy.properties;
    StatusInputs inputs{showStat, FileSize(copy.file), TrackKindsText(copy.trackList),
                        FileExists(copy.mediaTitle), std::chrono::steady_clock::now()};
    std::vector<std::string> words = engine_->WithShownFigures(
        [&](ShownFigures& shown) { return StatusWords(copy, shown, inputs); });
    // Works on from the copy taken above: the words and the url are put back together, and
    // clearing infoChanged lets the next call answer from the stored words.
    Update([&](PlayerFields& s) {
        s.infoChanged = false;
        s.url = copy.url;
        s.properties = words;
    });
    return words;
}

}  // namespace kestrel::media
