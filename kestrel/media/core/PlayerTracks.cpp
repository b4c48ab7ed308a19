// A player's tracks: the decoded list it caches, the switches of the track menus with their
// pairing, the automatic choice of a web stream's video track, the track menus filled anew, and
// the stream opened again when another height is wanted.

#include <chrono>
#include <tuple>
#include <utility>

#include "data/Strings.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/MediaTrackChoice.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel::media {
namespace {

// How long a track switch is expected to take: the scale of its dialog's progress bar.
constexpr auto kTrackSwitchExpected = std::chrono::seconds(10);
constexpr const char* kTrackSwitchLine = "switching track";

}  // namespace

std::shared_ptr<const MediaTracks> MediaPlayer::GetTracks(bool refresh) {
    if (!HasEngine()) return std::make_shared<const MediaTracks>();
    return tracks_.Get(Read([](const PlayerFields& s) { return s.trackList; }), refresh);
}

void MediaPlayer::SwitchTrack(SwitchedTrack kind, const std::string& id) {
    Set(kind == SwitchedTrack::Video ? "vid" : "aid", id, true);
    if (data::StringAsInt(id) > 0) {
        // The partner's choice counts the tracks as they stand after the first switch.
        const auto tracks = GetTracks(true);
        const PropertySets sets = PairedTrackSets(*tracks, kind, id);
        for (std::size_t i = 1; i < sets.size(); ++i)
            Set(sets[i].first, sets[i].second, true);
    }
    tracks_.Clear();
    SetWaveDisplay();
}

void MediaPlayer::SelectPairedTrack(SwitchedTrack kind, const std::string& id) {
    if (!HasEngine()) return;
    auto job = [self = shared_from_this(), kind, id] { self->SwitchTrack(kind, id); };
    if (const auto services = engine_->Services(); services.underProgress) {
        services.underProgress(kind == SwitchedTrack::Video ? "Video rendering" : "Audio rendering",
                               kTrackSwitchLine, kTrackSwitchExpected, std::move(job));
    } else {
        job();
    }
}

void MediaPlayer::SelectAudioTrack(const std::string& id) {
    SelectPairedTrack(SwitchedTrack::Audio, id);
}

void MediaPlayer::SelectVideoTrack(const std::string& id) {
    SelectPairedTrack(SwitchedTrack::Video, id);
}

void MediaPlayer::SelectSubtitleTrack(const std::string& id) {
    if (!HasEngine()) return;
    Set("sid", id, true);
    tracks_.Clear();
    SetWaveDisplay();
}

void MediaPlayer::AutoSelectVideoTrack() {
    if (!HasEngine()) return;
    auto& settings = Context().settings;
    const int wanted = settings.Exclusive([&] { return settings.Play.Render.Stream; });
    const auto tracks = GetTracks(true);
    const std::optional<std::string> id = AutoVideoTrack(*tracks, wanted);
    if (!id) return;
    // The dialog of the switch belongs to the GUI thread.
    Context().gui.Post(
        [self = shared_from_this(), choice = *id] { self->SelectVideoTrack(choice); });
}

void MediaPlayer::DeclareMenuActions(const TrackMenus& menus) {
    auto& settings = Context().settings;
    const std::string aspect = settings.Exclusive([&] { return settings.Play.Render.VideoAspect; });
    const auto tracks = GetTracks(true);
    if (const std::optional<MediaFormat> playing = DeclareTrackMenus(*tracks, menus, aspect)) {
        Update([&](PlayerFields& s) {
            if (playing->size.width > 0 && playing->size.height > 0) s.media.size = playing->size;
            if (playing->fps > 0) s.media.fps = playing->fps;
        });
    }
}

void MediaPlayer::ReloadStream() {
    const auto [url, title, kept] = Read([](const PlayerFields& s) {
        return std::tuple{s.url, s.mediaTitle, s.position.seconds};
    });
    if (url.empty() || !HasEngine()) return;
    if (LoadWebStream(url, title) && kept != 0) SetPos(kept, false);
}

}  // namespace kestrel::media
