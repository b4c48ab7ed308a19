#pragma once
// Engine events as log texts, and the black-bar detection's arithmetic.

#include <cstdint>
#include <string>
#include <string_view>

#include "kestrel/media/core/EngineApi.h"
#include "kestrel/media/core/MediaFigures.h"

namespace kestrel::media {

// The event's name ("SHUTDOWN", "UNKNOWN_26"), with a log line's prefix, level and text, or a
// property change's name and value ("PROPERTY_CHANGE pause = yes", "... = ?" for other formats).
std::string EventText(const MpEvent& event);

// The text without the white space around it.
std::string_view TrimBlanks(std::string_view text);

// One line of the detection filter, as integers.
struct CropLine {
    std::int64_t x1 = 0, x2 = 0, y1 = 0, y2 = 0, w = 0, h = 0;
};
// The detection fields of a log text, when it is a line of the detection filter.
bool ReadCropLine(std::string_view text, CropLine& line);

// What one counted line did.
enum class CropStep { Ignored, Counted, Found, NotWorth };
// Takes one detection line into `crop` for media of `size`: lines outside the media or smaller
// than half of it are ignored; the 50th counted line averages the edges (bars made equal when
// `symmetrical`), sets the crop size and, when it removes less than 10 pixels both ways, clears
// `active` (NotWorth).
CropStep TakeCropLine(VideoCrop& crop, MediaSize size, const CropLine& line, bool symmetrical);

}  // namespace kestrel::media
