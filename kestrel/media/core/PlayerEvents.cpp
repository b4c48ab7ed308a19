// The event task's reactions: observed property changes and the engine's log lines.

#include <array>
#include <cmath>
#include <cstring>

#include "data/Log.h"
#include "data/WildCard.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/EventText.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/PlayerOptions.h"
#include "kestrel/media/core/WebStreamLink.h"

namespace kestrel::media {
namespace {

// The first run of ASCII letters, digits and underscores; empty when there is none.
std::string FirstWord(std::string_view text) {
    // The ranges are spelled out, so a blank, a bracket or a byte of a non-ASCII letter ends the
    // word: "h264 (High)" gives "h264".
    auto isWordChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    std::size_t start = 0;
    while (start < text.size() && !isWordChar(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && isWordChar(text[end]))
        ++end;
    // Without a word character both indexes stand at the end of the text, where substr still works
    // and gives an empty string.
    return std::string(text.substr(start, end - start));
}

// Takes out the first "float" wherever it stands and leaves other words as they are: "mp3float"
// becomes "mp3".
std::string WithoutFirstFloat(std::string word) {
    const auto at = word.find("float");
    if (at != std::string::npos) word.erase(at, 5);
    return word;
}

// The value of a change in the observed format, or none when it came in another.
struct ChangeValue {
    // Refers to the event's own data, so it must not outlive the handling of that event. The
    // readers below cast without a check: call them only after Has() was true.
    const MpPropertyChange& change;
    int observed;
    bool Has() const { return change.data && change.format == observed; }
    std::string Text() const {
        // For text, the data points to a pointer to the characters, hence the double step; a null
        // there reads as empty.
        const char* text = *static_cast<char* const*>(change.data);
        return text ? text : "";
    }
    bool Flag() const { return *static_cast<const int*>(change.data) != 0; }
    std::int64_t Integer() const { return *static_cast<const std::int64_t*>(change.data); }
    double Real() const { return *static_cast<const double*>(change.data); }
};

// Errors that HandleLogLine writes to the log but does not keep in errmsg, so that a later error
// can still take that place.
constexpr std::array<std::string_view, 4> kHarmlessErrors = {
    "*No error", "Cannot seek in this stream.", "You can force it with '--force-seekable=yes'.",
    "Can't switch away from complex filter output."};

}  // namespace

// Runs on the event task, called by RunEvents for each event except the engine's shutdown.
// Whatever takes long is handed to another task, since the next event is read only after this
// returns.
void MediaPlayer::HandleEvent(const MpEvent& event) {
    // Stands before the check for data, because a restart is counted whether or not the event
    // carries any.
    if (event.eventID == kEventPlaybackRestart) {
        Update([](PlayerFields& s) { ++s.restarts; });
        return;
    }
    if (!event.data) return;
    if (event.eventID == kEventLogMessage) {
        HandleLogLine(*static_cast<const MpLogMessage*>(event.data));
    } else if (event.eventID == kEventPropertyChange) {
        // The answer has three states: none for a property that is not observed, true for a change
        // worth logging, and false for the positions, which would flood the log.
        const auto shown = HandlePropertyChange(*static_cast<const MpPropertyChange*>(event.data));
        if (engine_->Verbose()) {
            if (!shown) {
                data::Log("mpEvent", "UNWANTED", EventText(event));
            } else if (*shown) {
                data::Log("mpEvent", EventText(event));
            }
        }
    }
}

// Stores the change in the fields within one Update and only notes what else must follow. The
// title service, the notice and the menu task come after that Update has returned.
std::optional<bool> MediaPlayer::HandlePropertyChange(const MpPropertyChange& change) {
    const std::string_view name = change.name ? change.name : "";
    // Stays at -1 when the name is not in the list, so the formats in kObservedProperties must not
    // be negative.
    int format = -1;
    for (const auto& [observed, observedFormat] : kObservedProperties) {
        if (observed == name) format = observedFormat;
    }
    if (format < 0) return std::nullopt;
    const ChangeValue v{change, format};
    // False when the property has no value at the moment or came in another format. The branches
    // differ in what they do then: some keep the old value, others reset it.
    const bool has = v.Has();
    bool info = true;
    bool tracksChanged = false, pathChanged = false;
    std::string newTitle;
    Update([&](PlayerFields& s) {
        // Text and flags keep their last value when none arrives, while the integers below fall
        // back to 0.
        auto text = [&](std::string& field) {
            if (has) field = v.Text();
        };
        auto flag = [&](bool& field) {
            if (has) field = v.Flag();
        };
        auto integer = [&](std::int64_t& field) { field = has ? v.Integer() : 0; };
        if (name == "path") {
            text(s.mediaPath);
            pathChanged = has;
        } else if (name == "media-title") {
            text(s.mediaTitle);
            // The engine may report one title several times in a row; it counts once. A title that
            // returns after another one counts again: A, A, B, A gives A two and B one.
            if (has && s.mediaTitle != lastTitle_) {
                lastTitle_ = s.mediaTitle;
                newTitle = s.mediaTitle;
                // A played link is named after the title seen most.
                if (IsLinkTitle(s.mediaTitle)) ++s.mediaTitles[s.mediaTitle];
            }
        } else if (name == "track-list") {
            text(s.trackList);
            // Set even without a value, since tracks that went away change the menu too.
            tracksChanged = true;
        } else if (name == "vid") {
            text(s.vid);
            tracksChanged = true;
        } else if (name == "aid") {
            text(s.aid);
            tracksChanged = true;
        } else if (name == "sid") {
            text(s.sid);
            tracksChanged = true;
        } else if (name == "time-pos") {
            // The position does not mark the info as changed; otherwise the status words would be
            // rebuilt at every tick.
            info = false;
            if (!has) {
                s.position = {};
            } else {
                const double seconds = v.Real();
                s.position.seconds = static_cast<std::int64_t>(seconds);
                // The frame is worked out from the average rate, so both totals must be known;
                // this also keeps the division from meeting a zero.
                if (s.duration.frames > 0 && s.duration.seconds > 0 && seconds > 0) {
                    // Rounds to the nearest half frame per second: 1438 frames in 60 s give 47.93,
                    // rounded to 48, thus a rate of 24. At 10.5 s the frame is then 252.
                    const double rate = std::round(2.0 * static_cast<double>(s.duration.frames) /
                                                   static_cast<double>(s.duration.seconds));
                    s.position.frames = static_cast<std::int64_t>(rate * 0.5 * seconds);
                }
            }
        } else if (name == "duration") {
            s.duration.seconds = has ? static_cast<std::int64_t>(v.Real()) : 0;
        } else if (name == "demuxer-cache-duration") {
            s.bufSec = has ? v.Real() : 0;
        } else if (name == "estimated-frame-count") {
            integer(s.duration.frames);
        } else if (name == "cache-speed") {
            integer(s.bandWidth);
        } else if (name == "stream-pos") {
            info = false;
            integer(s.streamPos);
        } else if (name == "stream-end") {
            integer(s.streamEnd);
        } else if (name == "playlist-count") {
            integer(s.playlistCount);
        } else if (name == "seeking") {
            const bool before = s.isSeeking;
            // Unavailable once the file has ended: nothing seeks then, not even a seek the end
            // of the file broke off.
            s.isSeeking = has && v.Flag();
            // Counts only the step from not seeking to seeking, so a repeated report does not
            // count as a new seek.
            if (s.isSeeking && !before) ++s.seeksBegun;
        } else if (name == "pause") {
            flag(s.isPaused);
            // A requested pause state is settled once the engine reports the same one. Without a
            // request the optional is empty, which equals neither true nor false.
            if (s.pauseAsked == s.isPaused) s.pauseAsked.reset();
        } else if (name == "paused-for-cache") {
            flag(s.isPausedForCache);
        } else if (name == "seekable") {
            flag(s.isSeekable);
        } else if (name == "eof-reached") {
            flag(s.isEOF);
        } else if (name == "core-idle") {
            flag(s.isIdle);
        } else if (name == "playback-abort") {
            flag(s.isPlaybackAbort);
        } else if (name == "audio-codec") {
            if (has) s.audioCodec = WithoutFirstFloat(FirstWord(v.Text()));
        } else if (name == "audio-params") {
            text(s.audioParams);
        } else if (name == "video-codec") {
            if (has) s.videoCodec = FirstWord(v.Text());
        } else if (name == "video-params") {
            text(s.videoParams);
        }
        // Tells Properties() that its words are out of date; a field changed without this mark
        // does not show there.
        if (info) s.infoChanged = true;
    });
    // A title of nothing but blanks is stored in the fields but not passed on.
    if (!newTitle.empty() && !TrimBlanks(newTitle).empty()) {
        // A new title is what the played titles and the link file's name follow.
        data::Log("mpEvent", "title", newTitle);
        // The service is optional, so it is tested before the call.
        if (const auto services = engine_->Services(); services.playedTitle) {
            services.playedTitle(newTitle);
        }
    }
    // The list's entry is followed where the list lives, on the GUI thread.
    if (pathChanged) Notify(PlayerNotice::PathChanged);
    if (tracksChanged) {
        // The task holds the player by a shared pointer, so the player lives until the menu
        // actions are declared.
        engine_->StartTask([self = shared_from_this()](data::StopToken stop) {
            self->DelayedDeclareMenuActions(&stop);
        });
    }
    return info;
}

// Sorts a line into one of two uses: a crop detection result, or an error to keep. A detection
// line ends here even when the player is not cropping, and is not looked at as an error.
void MediaPlayer::HandleLogLine(const MpLogMessage& message) {
    const std::string text(TrimBlanks(message.text ? message.text : ""));
    CropLine line;
    if (ReadCropLine(text, line)) {
        // Detection lines count for the player that is cropping.
        if (!Read([](const PlayerFields& s) { return s.crop.active; })) return;
        auto& settings = Context().settings;
        const bool symmetrical =
            settings.Exclusive([&] { return settings.MediaPlayer.SymmetricalCrop; });
        MediaSize media, found;
        // The line is judged and the crop state changed in one Update; the sizes are copied out
        // for the log, which is written afterwards.
        const CropStep step = Update([&](PlayerFields& s) {
            media = s.media.size;
            const CropStep taken = TakeCropLine(s.crop, media, line, symmetrical);
            found = s.crop.size;
            return taken;
        });
        if (step == CropStep::Found || step == CropStep::NotWorth) {
            data::Log("CROP", media.width, "x", media.height, "->", found.width, "x", found.height);
        }
        if (step == CropStep::NotWorth) Context().speech.SpeakAssist("no Crop");
        // Both outcomes end in a new display. It runs as a task, so that the event loop can go on
        // reading meanwhile.
        if (step == CropStep::Found || step == CropStep::NotWorth) {
            engine_->StartTask(
                [self = shared_from_this()](data::StopToken) { self->SetCropDisplay(); });
        }
        return;
    }

    const bool error = message.logLevel == 10 || message.logLevel == 20 ||
                       (message.level && std::strcmp(message.level, "error") == 0);
    if (!error) return;
    // Keeps the first error that is not harmless. While errmsg is filled, later errors are neither
    // stored nor logged, so the first cause is not overwritten by what follows from it.
    const bool taken = Update([&](PlayerFields& s) {
        if (!s.errmsg.empty()) return false;
        data::Log("mp", "error", "=", text);
        for (const auto harmless : kHarmlessErrors) {
            if (data::IsWildcardIC(text, harmless)) return false;
        }
        s.errmsg = text;
        return true;
    });
    // Looks at the error only if it was just stored, so repeated lines do not reset the graph
    // again.
    if (taken && data::IsWildcardIC(text, "*not connected*")) {
        // The engine could not connect the graph: playback goes on without one.
        engine_->StartTask(
            [self = shared_from_this()](data::StopToken) { self->ResetWaveDisplay(false); });
    }
}

}  // namespace kestrel::media
