/*
 * Pure decisions over a track list: nothing here talks to the engine. One function turns a switch
 * into an ordered list of property settings, the other picks a video track by height and gives its
 * id, or nothing when no switch is needed.
 */
#include "kestrel/media/core/MediaTrackChoice.h"

#include "data/Strings.h"

namespace kestrel::media {

PropertySets PairedTrackSets(const MediaTracks& tracks, SwitchedTrack kind, std::string_view id) {
    const bool video = kind == SwitchedTrack::Video;
    PropertySets sets = {{video ? "vid" : "aid", std::string(id)}};
    // "no" and "auto" read as 0 and never pair.
    if (data::StringAsInt(id) <= 0) return sets;
    const MediaTracks videos = tracks.WithType("video"), audios = tracks.WithType("audio");
    // With three videos and two audio tracks the numbers cannot pair throughout, so only the
    // switched kind is set.
    if (audios.size() < videos.size()) return sets;
    const char* partnerProperty = video ? "aid" : "vid";
    const MediaTracks& partners = video ? audios : videos;
    bool found = false;
    for (const auto& partner : partners) {
        if (partner.Id() == id) {
            sets.emplace_back(partnerProperty, std::string(id));
            found = true;
        }
    }
    if (!found) sets.emplace_back(partnerProperty, "no");
    return sets;
}

std::optional<std::string> AutoVideoTrack(const MediaTracks& tracks, std::int64_t wantedHeight) {
    const MediaTracks videos = tracks.WithType("video");
    if (videos.size() < 2) return std::nullopt;
    const MediaTrack* chosen = nullptr;
    std::int64_t best = -1;
    for (const auto& track : videos) {
        const std::int64_t height = track.Height();
        // The strict comparison keeps the first of equal heights, and an absent height, read as
        // -1, never beats the starting -1. For 360, 720 and 1080 with 720 wanted, best goes from
        // 360 to 720 and 1080 is refused.
        if (height > best && height <= wantedHeight) {
            chosen = &track;
            best = height;
        }
    }
    if (best == -1) {
        // Nothing fits under the wanted height: the lowest; a track without a height counts as
        // nothing chosen yet.
        chosen = nullptr;
        for (const auto& track : videos) {
            if (!chosen || chosen->Height() == -1 || track.Height() < chosen->Height()) {
                chosen = &track;
            }
        }
    }
    if (!chosen || chosen->IsSelected()) return std::nullopt;
    return chosen->Id();
}

}  // namespace kestrel::media
