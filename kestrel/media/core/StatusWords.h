#pragma once
// The status words of a player, built from a copy of its fields.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/media/core/MediaPlayer.h"

namespace kestrel::media {

// The figures last shown, shared by both players: a new bandwidth or buffer figure shows for 20
// seconds.
struct ShownFigures {
    std::int64_t bandWidth = 0;
    double bufSec = 0;
    std::chrono::steady_clock::time_point bandWidthSince, bufSecSince;
};

struct StatusInputs {
    bool showStat = false;
    std::int64_t fileSize = 0;
    std::string trackKinds;    // "v1a1s0", empty without tracks
    bool titleIsFile = false;  // the title names an existing file
    std::chrono::steady_clock::time_point now;
};

// The words in their order: "(paused)", stream and bandwidth figures, "dim:", tracks and codecs,
// "duration:hh:mm:ss" (hours modulo 24), "title:".
std::vector<std::string> StatusWords(PlayerFields& fields, ShownFigures& shown,
                                     const StatusInputs& inputs);

// "v%da%ds%d", or "v%da%ds%do%d" with tracks of other kinds, from a track-list text; empty
// without tracks.
std::string TrackKindsText(const std::string& trackList);

}  // namespace kestrel::media
