/*
 * Puts engine events into readable text and works out a video's picture area from box detection
 * lines. ReadCropLine picks six numbers out of such a line, and TakeCropLine adds the edges to a
 * VideoCrop that the caller keeps from line to line. With the 50th accepted line the sums become
 * average edges, and the returned step tells whether cropping is worthwhile. The record has to
 * start with zero sums and a zero frame count.
 */
#include "kestrel/media/core/EventText.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "data/WildCard.h"

namespace kestrel::media {
namespace {

// The event's number is the index, so no entry can be moved or left out: PROPERTY_CHANGE has to
// stay at 22 to match kEventPropertyChange.
constexpr std::array<std::string_view, 26> kEventNames = {
    "NONE",
    "SHUTDOWN",
    "LOG_MESSAGE",
    "GET_PROPERTY_REPLY",
    "SET_PROPERTY_REPLY",
    "COMMAND_REPLY",
    "START_FILE",
    "END_FILE",
    "FILE_LOADED",
    "TRACKS_CHANGED",
    "TRACK_SWITCHED",
    "IDLE",
    "PAUSE",
    "UNPAUSE",
    "TICK",
    "SCRIPT_INPUT_DISPATCH",
    "CLIENT_MESSAGE",
    "VIDEO_RECONFIG",
    "AUDIO_RECONFIG",
    "METADATA_UPDATE",
    "SEEK",
    "PLAYBACK_RESTART",
    "PROPERTY_CHANGE",
    "CHAPTER_CHANGE",
    "QUEUE_OVERFLOW",
    "HOOK",
};

constexpr int kCropFrames = 50;

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    // Control characters go too, such as a closing newline. The cast keeps bytes of non-ASCII
    // letters, which can be negative as plain char, from counting as blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

namespace {

std::string Trimmed(const char* text) {
    return text ? std::string(TrimBlanks(text)) : std::string();
}

std::int64_t RoundedAverage(std::int64_t sum) {
    // llround takes halves away from zero: a sum of 6125 gives 122.5 and so 123.
    return static_cast<std::int64_t>(std::llround(static_cast<double>(sum) / kCropFrames));
}

}  // namespace

std::string EventText(const MpEvent& event) {
    std::string name = event.eventID >= 0 && event.eventID < std::ssize(kEventNames)
                           ? std::string(kEventNames[static_cast<std::size_t>(event.eventID)])
                           : "UNKNOWN_" + std::to_string(event.eventID);
    if (!event.data) return name;
    if (event.eventID == kEventLogMessage) {
        const auto* log = static_cast<const MpLogMessage*>(event.data);
        return name + " [" + Trimmed(log->prefix) + "] " + Trimmed(log->level) + ": " +
               Trimmed(log->text);
    }
    if (event.eventID == kEventPropertyChange) {
        const auto* change = static_cast<const MpPropertyChange*>(event.data);
        std::string value = "?";
        if (change->data) {
            switch (change->format) {
                case kFormatText: {
                    // For text the data points to a char pointer, not to the characters
                    // themselves.
                    const char* text = *static_cast<char* const*>(change->data);
                    value = text ? text : "";
                    break;
                }
                case kFormatFlag:
                    value = *static_cast<const int*>(change->data) ? "yes" : "no";
                    break;
                case kFormatInt64:
                    value = std::to_string(*static_cast<const std::int64_t*>(change->data));
                    break;
                case kFormatDouble: {
                    char text[64];
                    std::snprintf(text, sizeof text, "%f",
                                  *static_cast<const double*>(change->data));
                    value = text;
                    break;
                }
                default:
                    break;
            }
        }
        return name + " " + (change->name ? change->name : "") + " = " + value;
    }
    return name;
}

bool ReadCropLine(std::string_view text, CropLine& line) {
    const auto fields = data::IsWildcard(
        TrimBlanks(text), "Parsed_bbox_* x1:* x2:* y1:* y2:* w:* h:* crop=* drawbox=*");
    // Field 0 is what follows "Parsed_bbox_", so the six numbers sit at 1 to 6 and seven fields
    // are needed. When this fails, line is left untouched.
    if (!fields || fields->size() < 7) return false;
    line = {ReadInteger((*fields)[1]), ReadInteger((*fields)[2]), ReadInteger((*fields)[3]),
            ReadInteger((*fields)[4]), ReadInteger((*fields)[5]), ReadInteger((*fields)[6])};
    return true;
}

CropStep TakeCropLine(VideoCrop& crop, MediaSize size, const CropLine& line, bool symmetrical) {
    // x2 and y2 are the last pixels inside the box, so they must lie below the size. A box
    // narrower or lower than half the picture is ignored and does not count towards the 50.
    if (!(line.x1 < line.x2 && line.y1 < line.y2 && line.x2 < size.width && line.y2 < size.height &&
          line.w >= size.width / 2 && line.h >= size.height / 2)) {
        return CropStep::Ignored;
    }
    ++crop.frames;
    // Later lines only raise the frame count; the edges already worked out stay as they are.
    if (crop.frames > kCropFrames) return CropStep::Counted;
    // Until the 50th accepted line these four fields hold sums, not edges.
    crop.left += line.x1;
    crop.right += line.x2;
    crop.top += line.y1;
    crop.bottom += line.y2;
    if (crop.frames < kCropFrames) return CropStep::Counted;

    crop.left = RoundedAverage(crop.left);
    crop.right = RoundedAverage(crop.right);
    crop.top = RoundedAverage(crop.top);
    crop.bottom = RoundedAverage(crop.bottom);
    if (symmetrical && crop.right <= size.width && crop.bottom <= size.height) {
        const std::int64_t rightBar = size.width - crop.right - 1;
        if (crop.left > rightBar) {
            crop.right = size.width - crop.left - 1;
        } else if (crop.left < rightBar) {
            crop.left = rightBar;
        }
        // The wider bar is taken for both sides. With height 1080, top 138 and bottom 939 the
        // lower bar is 1080 - 939 - 1 = 140, so top becomes 140 and the cropped height 939 - 140 +
        // 1 = 800.
        const std::int64_t bottomBar = size.height - crop.bottom - 1;
        if (crop.top > bottomBar) {
            crop.bottom = size.height - crop.top - 1;
        } else if (crop.top < bottomBar) {
            crop.top = bottomBar;
        }
    }
    crop.size = {crop.right - crop.left + 1, crop.bottom - crop.top + 1};
    // The crop is turned down only if both savings are under 10 pixels: 1912x1072 out of 1920x1080
    // is not worth it, while 1920x1070 is.
    if (size.width - crop.size.width < 10 && size.height - crop.size.height < 10) {
        crop.active = false;
        return CropStep::NotWorth;
    }
    return CropStep::Found;
}

}  // namespace kestrel::media
