#pragma once
// The rules of the viewer's two background tasks: the slide show, which wakes every whole five
// seconds for the program's life, and the tracking loop, which follows the internal player while
// media plays. The tasks read the state and do what these say, touching widgets only through the
// GUI thread.

#include <chrono>
#include <optional>
#include <string>

namespace kestrel {

inline constexpr std::chrono::seconds kSlideShowInterval{5};

// What one wake of the slide-show task sees.
struct SlideShowPass {
    bool minimised = false;     // the current form is minimised now
    bool wasMinimised = false;  // it was at the previous pass
    bool slideShowOn = false;
    bool playerIdle = false;       // the internal player plays nothing
    bool editorPageShown = false;  // not minimised, main tab 0 and View tab 1 are current
    bool editorPageWasShown = false;
};
struct SlideShowActions {
    bool turnOff = false;     // the slide show goes off and its action is unchecked
    bool nextFile = false;    // the next file of the folder is shown
    bool showWave = false;    // the audio picture appears
    bool removeWave = false;  // the audio picture goes
    bool operator==(const SlideShowActions&) const = default;
};
SlideShowActions SlideShowStep(const SlideShowPass& pass);

// The player's "loop" option while the slide show is on ("no") and after it ("inf" when the
// settings loop media, else "no").
std::string LoopOption(bool slideShowOn, bool settingsLoop);

// How often the tracking loop looks: while the position slider's thumb is held or the player shows
// video and is not idle (busy), and otherwise (calm).
struct TrackingPace {
    std::chrono::milliseconds busy{200};
    std::chrono::milliseconds calm{1000};
};
// How long a tracking pass waits: to the next whole 200 ms while the position slider's thumb is
// held or the player shows video and is not idle, else to the next whole second (the intervals of
// `pace`).
std::chrono::milliseconds TrackingInterval(bool holdingPosition, bool videoPlaying,
                                           const TrackingPace& pace = {});

// The second the position slider points at: its value divided by the frame rate (whole seconds)
// when the slider counts frames, else the value itself.
double SliderSeconds(int currentPage, int pageCount, double durationFrames, double frameRate);

// Whether a drag of the position slider seeks once, when the thumb is let go: off only for media
// with video that is no web address, which seeks while dragged.
bool SeeksOnRelease(bool hasVideo, bool externalUrl);

}  // namespace kestrel
