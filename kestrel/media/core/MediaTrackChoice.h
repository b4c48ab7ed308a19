#pragma once
// Which engine properties a track switch sets, and which video track of a web stream fits the
// wanted height best. Web streams come as variants with equally numbered video and audio tracks:
// a switch of one kind takes the other kind's track of the same number along, so picture and
// sound stay of one variant.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrel/media/core/MediaTrack.h"

namespace kestrel::media {

enum class SwitchedTrack { Video, Audio };

using PropertySets = std::vector<std::pair<std::string, std::string>>;

// The property sets of switching `kind` to track `id` ("no" and "auto" included), in order: the
// kind's own property ("vid" or "aid") to the id; then, for a positive id when there are no fewer
// audio than video tracks, the partner property to the id for each partner track of that id, or
// to "no" when there is none. `tracks` is the list as read after the first set.
PropertySets PairedTrackSets(const MediaTracks& tracks, SwitchedTrack kind, std::string_view id);

// The id of the video track to switch to for the wanted picture height: the highest track not
// taller than `wantedHeight` (the first of equal heights), else the lowest track. None when there
// are fewer than two video tracks or the chosen one plays already.
std::optional<std::string> AutoVideoTrack(const MediaTracks& tracks, std::int64_t wantedHeight);

}  // namespace kestrel::media
