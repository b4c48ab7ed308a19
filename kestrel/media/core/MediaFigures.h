#pragma once
// The figures a player keeps about its media: sizes, positions, track use and the crop state.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel::media {

// A picture size in pixels.
struct MediaSize {
    std::int64_t width = 0, height = 0;
    bool operator==(const MediaSize&) const = default;

    // "1920x1080".
    std::string String() const;
    // The size at which this picture shows within `display` under the aspect choice `aspect` (one
    // of the aspect texts): the aspect kept, the display touched on at least one side; the display
    // itself for a picture without a positive width and height.
    MediaSize Resize(MediaSize display, std::string_view aspect) const;
};

// A size with its frame rate.
struct MediaFormat {
    MediaSize size;
    double fps = 0;
};

struct MediaPosition {
    std::int64_t frames = 0, seconds = 0;
};

struct TrackKinds {
    bool video = false, audio = false, subtitles = false;
};

// The black-bar detection state: `active` with a zero size means detection is starting; with a
// size the crop runs. The edges are inclusive media pixels, sums while detecting.
struct VideoCrop {
    MediaSize size;
    bool active = false;
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint64_t frames = 0;

    bool Starting() const { return active && size.width == 0 && size.height == 0; }
    bool Running() const { return active && size.width > 0 && size.height > 0; }
};

// An integer read from an engine text: characters up to and including blanks are skipped, a minus
// before any non-zero digit makes it negative, digits accumulate, anything else ends it ("23.976"
// reads 23, "" and "auto" 0).
std::int64_t ReadInteger(std::string_view text);
// A decimal number read from an engine text; 0 when it is none.
double ReadDecimal(std::string_view text);
// A rate doubled, rounded half away from zero and halved (29.97 → 30, 12.4 → 12.5); `otherwise`
// when that is 0 or less.
double HalfStepRate(double rate, double otherwise);
// "http://" or "https://" in any letter case, followed by at least one character.
bool IsWebAddress(std::string_view text);

}  // namespace kestrel::media
