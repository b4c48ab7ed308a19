#pragma once
// The choices the Play menu offers and how its check marks follow the settings and the player:
// the volume steps, the stream heights a screen can show, the spectrum ranges. The render
// methods, colour schemes and picture ratios are the filter graph's own tables (WaveGraph.h).

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Time.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel::media {

// The volume entries step by 5 from 0% to 100%.
inline constexpr int kVolumeStep = 5;
inline constexpr int kVolumeEntries = 100 / kVolumeStep + 1;
// "0%", "5%" ... "100%".
std::vector<std::string> VolumeTitles();
// The entry of text `entryText` (its leading number) marks the 5-percent band holding `volume`.
bool VolumeEntryChecked(std::string_view entryText, std::int64_t volume);

// The stream heights in pixels, ascending.
inline constexpr std::array<int, 7> kStreamHeights = {240, 360, 480, 720, 1080, 1440, 2160};
struct StreamEntry {
    int height = 0;
    std::string title;  // "720p   HD"
    bool operator==(const StreamEntry&) const = default;
};
// The heights a screen of `screenHeight` pixels can show, up to the first taller one.
std::vector<StreamEntry> StreamEntries(int screenHeight);

// The spectrum ranges in Hz: 4 kHz to 20 kHz in steps of 4.
inline constexpr std::array<int, 5> kSpectrumRanges = {4000, 8000, 12000, 16000, 20000};
// "4 kHz" ... "20 kHz".
std::vector<std::string> SpectrumRangeTitles();

// The check marks of the render sub-menus for the stored choices; the stream marks by position
// in kStreamHeights.
struct RenderChecks {
    std::array<bool, 6> video{}, audio{};
    std::array<bool, kSpectrumRanges.size()> videoRange{}, audioRange{};
    std::array<bool, kStreamHeights.size()> stream{};
    bool videoScroll = false, audioScroll = false, videoResume = false, audioResume = false,
         lowBandwidth = false;
    bool operator==(const RenderChecks&) const = default;
};
RenderChecks RenderMethodChecks(const PlayRender& render);

// How long an accepted responsibility for a stream height above 720 lines holds.
inline constexpr auto kResponsibilityTimeout = std::chrono::hours(12);
// The height at and below which no responsibility is asked.
inline constexpr int kFreeStreamHeight = 720;
// Whether a stream height asks the user to take the responsibility: it changed since the last
// check (`previous`), is above 720 lines, and the last acceptance is older than the timeout.
bool AsksStreamResponsibility(int height, int previous, data::Time accepted, data::Time now);

// The answer to a responsibility question: a button, or the dialog closed without one.
enum class Responsibility { Accepted, Rejected, Closed };
inline constexpr const char* kAcceptResponsibility = "Accept responsibility";
inline constexpr const char* kRejectResponsibility = "Reject responsibility";
// The answer the button labelled `button` gives; any other text closed the dialog.
Responsibility ResponsibilityOf(std::string_view button);

// The stream height the render checks look at, the one they saw last, and when the user last
// took the responsibility for a height above 720 lines.
struct StreamQuality {
    int height = kFreeStreamHeight;
    int previous = kFreeStreamHeight;
    data::Time accepted;
    bool operator==(const StreamQuality&) const = default;
};
// The check of a stream height: a new height above 720 lines whose acceptance has run out asks
// `ask`. Accepted, now is the acceptance; rejected, the height goes back to 720; closed, nothing
// changes, so the next change above 720 asks again.
StreamQuality CheckStreamQuality(StreamQuality quality, data::Time now,
                                 const std::function<Responsibility()>& ask);
// Whether an acceptance made at `accepted` has run out at `now`.
bool ResponsibilityRunOut(data::Time accepted, data::Time now);

}  // namespace kestrel::media
