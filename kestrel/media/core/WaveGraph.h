#pragma once
// The engine's filter graph for a player: sound shown as traces or a spectrum, beside, below or
// over the picture, the picture scaled to the window and, while cropping, the black bars found
// and cut off. Pure functions of the player's figures and the display settings.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/media/core/MediaFigures.h"

namespace kestrel::media {

inline constexpr std::array<std::string_view, 6> kVideoRenderMethods = {"Video",
                                                                        "Video + Sinus",
                                                                        "Video + Wave",
                                                                        "Video + Spectrum",
                                                                        "Video + Spectrum + Sinus",
                                                                        "Video + Spectrum + Wave"};
inline constexpr std::array<std::string_view, 6> kAudioRenderMethods = {
    "None", "Sinus", "Wave", "Spectrum", "Spectrum + Sinus", "Spectrum + Wave"};
inline constexpr std::array<std::string_view, 16> kSpectrumColors = {
    "channel", "cividis",  "cool",    "fiery", "fire",   "fruit",   "green",   "intensity",
    "magma",   "moreland", "nebulae", "ocean", "plasma", "rainbow", "terrain", "viridis"};
inline constexpr std::array<std::string_view, 9> kAspects = {
    "original",      "original ±5%",        "original ±10%", "original ±15%",  "original ±20%",
    "original ±25%", "4 : 3 (classic TV) ", "16 : 9 (TV)",   "21 : 9 (cinema)"};

// One track of the engine's track list.
struct Track {
    std::string type;  // "video", "audio", "sub"
    std::int64_t id = 0;
    bool selected = false;
};
// The tracks of a track-list text; what can't be read is left out.
std::vector<Track> ReadTracks(std::string_view trackList);

// The input label of a kind ("vid", "aid"): the selected id when it is a number above 0, else
// the last selected track of the kind, else track 1.
std::string InputLabel(std::string_view prefix, std::string_view selected,
                       const std::vector<Track>& tracks, std::string_view type);

struct GraphInputs {
    std::string method;  // the display method; empty when the sound is not used
    bool scroll = false;
    std::string color;  // one of kSpectrumColors
    int frequency = 0;  // the spectrum's highest frequency
    std::string audioLabel, videoLabel;
    MediaFormat display;  // the render area and its refresh rate
    MediaSize media;
    VideoCrop crop;
    std::string aspect;
    bool graphInPlace = false;
};

struct Graph {
    std::string text;  // the chains joined by ";"; empty: no graph
    bool scaling = false;
};

Graph BuildGraph(const GraphInputs& in);

// The graph that passes sound and picture through unchanged.
std::string PassThroughGraph(std::string_view audioLabel, std::string_view videoLabel,
                             bool hasAudio, bool hasVideo);

// The height a spectrum is drawn at before it is scaled to `height`: the largest one not above
// it whose odd part is 1, 3, 5 or 15. The spectrum's transform is as long as twice its height, and
// the engine's filters transform other lengths (720 lines: 1440) slowly, some hundred times slower,
// too slow to keep up with the sound. The scaling is the fastest there is: the engine's own
// precise scaling of every frame would hold the sound back again.
std::int64_t SpectrumHeight(std::int64_t height);

// The display rate halved until it is at most `limit` (30 when the rate is 0 or less).
double HalvedRate(double displayFps, double limit);

}  // namespace kestrel::media
