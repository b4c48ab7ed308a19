#pragma once
// The three track menus of the render sub-menus and the picture-ratio menu: filled from a
// player's tracks whenever its track list settles, one "no" entry first, the playing track
// checked. Runs on the GUI thread, like the menus themselves.

#include <memory>
#include <optional>
#include <string_view>

#include "kestrel/media/core/MediaFigures.h"
#include "kestrel/media/core/MediaTrack.h"
#include "kestrel/shell/core/MenuActions.h"

namespace kestrel::media {

// Each track menu has this many entries: its "no" entry and at most 19 tracks.
inline constexpr int kTrackMenuEntries = 20;

struct TrackMenus {
    std::shared_ptr<MenuActions> video, audio, subtitle, aspect;  // any may be absent
};

// Empties the three track menus (the aspect menu keeps its entries).
void UndeclareTrackMenus(const TrackMenus& menus);

// Fills the track menus anew from `tracks` and checks the playing tracks and the entry of the
// stored aspect. Gives the format of the playing video track (its positive figures only; none
// without a playing video track), which becomes the player's media format.
std::optional<MediaFormat> DeclareTrackMenus(const MediaTracks& tracks, const TrackMenus& menus,
                                             std::string_view videoAspect);

}  // namespace kestrel::media
