#pragma once
// The engine options a new player gets, the web-video choices, and the properties its event task
// observes: lists built from the settings, so they can be checked apart from any engine.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrel/media/core/EngineApi.h"

namespace kestrel {
class KestrelSettings;
}

namespace kestrel::media {

enum class RenderTarget;
struct EngineFunctions;

using OptionList = std::vector<std::pair<std::string, std::string>>;

// Stands in CreationOptions where the web-video choices are set.
inline constexpr std::string_view kStreamMethodMark = "<stream method>";

// The options of a new player in their order, from `settings`: the common ones, the
// stream method mark, those of the target (`window` written in decimal as "wid"), then the
// subtitle look.
OptionList CreationOptions(KestrelSettings& settings, RenderTarget target, std::uint64_t window,
                           std::string_view downloaderPath);

// "ytdl-format" for a picture height and the low-bandwidth choice.
std::string StreamFormat(int height, bool lowBandwidth);
// The web-video options from `settings`: "ytdl-format", "slang" when a subtitle language is set,
// "ytdl-raw-options".
OptionList StreamMethodOptions(KestrelSettings& settings);

// Logs each option that the engine refused (a negative status) with the engine's reason.
void LogRefusedOptions(const EngineFunctions& functions, const OptionList& options,
                       const std::vector<int>& statuses);

// The properties the event task observes, in order, with the value format of each.
inline constexpr std::array<std::pair<std::string_view, int>, 25> kObservedProperties = {{
    {"path", kFormatText},
    {"media-title", kFormatText},
    {"track-list", kFormatText},
    {"vid", kFormatText},
    {"aid", kFormatText},
    {"sid", kFormatText},
    {"time-pos", kFormatDouble},
    {"duration", kFormatDouble},
    {"demuxer-cache-duration", kFormatDouble},
    {"estimated-frame-count", kFormatInt64},
    {"cache-speed", kFormatInt64},
    {"stream-pos", kFormatInt64},
    {"stream-end", kFormatInt64},
    {"playlist-count", kFormatInt64},
    {"seeking", kFormatFlag},
    {"pause", kFormatFlag},
    {"paused-for-cache", kFormatFlag},
    {"seekable", kFormatFlag},
    {"eof-reached", kFormatFlag},
    {"core-idle", kFormatFlag},
    {"playback-abort", kFormatFlag},
    {"audio-codec", kFormatText},
    {"audio-params", kFormatText},
    {"video-codec", kFormatText},
    {"video-params", kFormatText},
}};

}  // namespace kestrel::media
