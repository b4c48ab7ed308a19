// A player's filter graph: built from its tracks, figures and the display settings.

#include "data/Log.h"
#include "data/ToolBox.h"
#include "data/WildCard.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/WaveGraph.h"

namespace kestrel::media {
namespace {

// Goes by the file name's ending alone; the content is not looked at.
bool IsPicture(const std::string& path) {
    return data::IsWildcardIC(path, {"*.bmp", "*.exif", "*.gif", "*.jpg", "*.jpeg", "*.webp",
                                     "*.png", "*.jpa", "*.tiff", "*.jfif"});
}

// Tells whether a track of this type is marked selected in the engine's own list, whatever vid,
// aid or sid say.
bool AnySelected(const std::vector<Track>& tracks, std::string_view type) {
    for (const auto& track : tracks) {
        if (track.type == type && track.selected) return true;
    }
    return false;
}

bool AnyOf(const std::vector<Track>& tracks, std::string_view type) {
    for (const auto& track : tracks) {
        if (track.type == type) return true;
    }
    return false;
}

}  // namespace

// Rebuilds the graph and sends it only if its text changed. The lock is held from reading the
// fields to the last Set, so two rebuilds cannot mix their results.
void MediaPlayer::SetWaveDisplay() {
    std::lock_guard graphLock(graphMutex_);
    const auto before = Fields();
    if (IsPicture(before.file) && !before.filterGraph.empty()) {
        Update([](PlayerFields& s) {
            s.filterGraph.clear();
            s.isScaling = false;
        });
        Set("lavfi-complex", "");
        return;
    }
    const auto tracks = ReadTracks(Get("track-list"));
    auto& settings = Context().settings;
    const PlayRender render = settings.Exclusive([&] { return settings.Play.Render; });

    const auto s = Update([&](PlayerFields& f) {
        f.has = {AnyOf(tracks, "video"), AnyOf(tracks, "audio"), AnyOf(tracks, "sub")};
        // A "no" alone does not rule the track out: it counts as used while the list still marks
        // one selected. Video below 1 frame per second counts only in the "Video" mode.
        f.uses.video = f.has.video && !(f.vid == "no" && !AnySelected(tracks, "video")) &&
                       (f.media.fps >= 1 || render.Video == "Video");
        f.uses.audio = f.has.audio && !(f.aid == "no" && !AnySelected(tracks, "audio"));
        f.uses.subtitles = f.has.subtitles && !(f.sid == "no" && !AnySelected(tracks, "sub"));
        return f;
    });

    GraphInputs in;
    if (s.uses.audio) {
        // With a picture the video settings apply, for sound alone the audio ones. Without sound
        // all four keep their defaults.
        in.method = s.uses.video ? render.Video : render.Audio;
        in.scroll = s.uses.video ? render.VideoScroll : render.AudioScroll;
        in.color = s.uses.video ? render.VideoSpectrumColor : render.AudioSpectrumColor;
        in.frequency = s.uses.video ? render.VideoFreq : render.AudioFreq;
    }
    data::Log("waveDisplayMode", in.method);
    // A colour not in the list, an empty one included, is replaced by a random one, so two
    // rebuilds may then differ in text.
    if (std::find(kSpectrumColors.begin(), kSpectrumColors.end(), in.color) ==
        kSpectrumColors.end()) {
        in.color = std::string(kSpectrumColors[data::RandomNumber() % kSpectrumColors.size()]);
    }
    in.videoLabel = InputLabel("vid", s.vid, tracks, "video");
    in.audioLabel = InputLabel("aid", s.aid, tracks, "audio");
    in.display = s.display;
    in.media = s.media.size;
    in.crop = s.crop;
    in.aspect = render.VideoAspect;
    in.graphInPlace = !s.filterGraph.empty();

    const Graph graph = BuildGraph(in);
    // Setting the same graph again would only disturb playback.
    if (graph.text == s.filterGraph) return;
    Update([&](PlayerFields& f) {
        f.filterGraph = graph.text;
        f.isScaling = graph.scaling;
    });
    Set("lavfi-complex", graph.text, true);
}

// Replaces the graph by a plain pass-through of the tracks, or by none when keepOwnFilter is false
// or no graph was set.
void MediaPlayer::ResetWaveDisplay(bool keepOwnFilter) {
    std::lock_guard graphLock(graphMutex_);
    const auto s = Fields();
    std::string graph;
    if (keepOwnFilter && !s.filterGraph.empty()) {
        const auto tracks = ReadTracks(Get("track-list"));
        const TrackKinds has{AnyOf(tracks, "video"), AnyOf(tracks, "audio"), AnyOf(tracks, "sub")};
        Update([&](PlayerFields& f) { f.has = has; });
        graph = PassThroughGraph(InputLabel("aid", s.aid, tracks, "audio"),
                                 InputLabel("vid", s.vid, tracks, "video"), has.audio, has.video);
    }
    // Returns before the fields are touched, so the crop is reset only together with a changed
    // graph.
    if (graph == s.filterGraph) return;
    Update([&](PlayerFields& f) {
        f.filterGraph = graph;
        f.isScaling = false;
        f.crop = {};
    });
    Set("lavfi-complex", graph);
}

}  // namespace kestrel::media
