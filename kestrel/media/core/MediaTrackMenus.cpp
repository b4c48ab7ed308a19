/*
 * Rebuilds the track menus from a decoded list and, on the way, works out the picture format of
 * the playing video. The menus are emptied first, then the list is split by type and each part
 * fills its own menu.
 */
#include "kestrel/media/core/MediaTrackMenus.h"

#include "data/Log.h"

namespace kestrel::media {

namespace {

// One menu's entries: "no" first (checked at once when `noneChecked`), then each track with its
// number and description; the playing track's entry checked.
void DeclareTrackEntries(MenuActions* menu, const MediaTracks& tracks, const char* noneTitle,
                         const char* label, bool noneChecked) {
    if (!menu) return;
    menu->Declare("no", noneTitle);
    if (noneChecked) menu->Set(true, {"no"});
    for (const auto& track : tracks) {
        const std::string id = track.Id();
        // In a menu of 20 entries, "no" and 19 tracks fill it; for the next track the size has
        // reached the count, so its description is not built.
        if (menu->Values().size() >= static_cast<std::size_t>(menu->Count())) {
            menu->Declare(id);  // logged as one too many; no title to make
            continue;
        }
        menu->Declare(id, std::string(label) + " #" + id + ": " + track.Description());
        if (track.IsSelected()) menu->Set(true, {id});
    }
}

}  // namespace

void UndeclareTrackMenus(const TrackMenus& menus) {
    for (const auto& menu : {menus.video, menus.audio, menus.subtitle}) {
        if (menu) menu->Undeclares();
    }
}

std::optional<MediaFormat> DeclareTrackMenus(const MediaTracks& tracks, const TrackMenus& menus,
                                             std::string_view videoAspect) {
    UndeclareTrackMenus(menus);
    const MediaTracks videos = tracks.WithType("video"), audios = tracks.WithType("audio"),
                      subtitles = tracks.WithType("sub");
    std::optional<MediaFormat> format;
    for (const auto& track : videos.Selected()) {
        // If several videos are marked as playing, a later one overrides only the figures it
        // reports: one without a size but with 25 fps keeps the earlier size. Absent figures read
        // as -1 and fail the tests for positive values.
        MediaFormat playing = format.value_or(MediaFormat{});
        const std::int64_t width = track.Int("demux-w"), height = track.Height();
        if (width > 0 && height > 0) playing.size = {width, height};
        if (const double fps = track.Float("demux-fps"); fps > 0) playing.fps = fps;
        format = playing;
        data::Log("MediaTracks.DeclareMenuActions", playing.size.width, playing.size.height,
                  playing.fps, videos.size(), audios.size(), subtitles.size());
    }
    DeclareTrackEntries(menus.video.get(), videos, "no video", "video", false);
    DeclareTrackEntries(menus.audio.get(), audios, "no audio", "audio", false);
    // Only subtitles start with "no" checked.
    DeclareTrackEntries(menus.subtitle.get(), subtitles, "no subtitles", "subtitles", true);
    if (menus.aspect) menus.aspect->Set(true, {std::string(videoAspect)});
    return format;
}

}  // namespace kestrel::media
