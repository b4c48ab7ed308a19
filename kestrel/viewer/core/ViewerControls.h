#pragma once
// The values of the viewer's control bar (position, scale, speed and volume, with their labels)
// and the rules that move them: after the user changed one, after the shown content changed, and
// when a file is opened or closed. The screen binds its controls to a ViewerControls and does
// what the outcomes say. GUI thread only.

#include <optional>
#include <string>

namespace kestrel {

struct ViewerControls {
    std::string PageLabel;
    int CurrentPage = 1;  // 1-based: a PDF page, or the media position in frames or seconds
    int PageCount = 1;
    std::string ScaleLabel;
    int Scale = 0;  // percent; 0 until first used
    int ScaleUsed = 0;
    bool AutoScale = false;
    bool AutoScaleUsed = false;
    std::string SpeedLabel;
    int Speed = 0;  // percent; 0 until first used
    bool NormalSpeed = false;
    std::string VolumeLabel;
    int Volume = 0;
};

// A file is being opened: on first use the scale starts at 100 % and fits.
void ControlsAtOpen(ViewerControls& controls);
// The shown file was closed: a fitted scale returns to 100 %.
void ControlsAtClose(ViewerControls& controls);

// What is shown when the user has changed a control.
struct SubmitContext {
    bool documentShown = false;
    int documentPages = 0;
    int documentCurrent = 0;     // 0-based
    bool trackingMedia = false;  // a tracking loop runs while the internal player exists
};
struct SubmitOutcome {
    bool playerSpeedToNormal = false;  // the player's speed goes back to 100 %
    std::optional<int> gotoPage;       // 0-based page the document shows first
    bool showPage = false;
    bool showImage = false;
    bool operator==(const SubmitOutcome&) const = default;
};
// Switching "Auto" off sets 100 %; "Norm" holds the speed at 100 %; a document goes to the
// slider's page and is drawn again when its page or scale changed; a picture is drawn again when
// its scale changed, unless media is being tracked.
SubmitOutcome ControlsSubmitted(ViewerControls& controls, const SubmitContext& context);

// What is shown when the bar is refreshed.
struct RefreshContext {
    bool trackingMedia = false;
    double durationFrames = 0, durationSeconds = 0;
    double positionFrames = 0, positionSeconds = 0;
    double displayScale = 1;  // the player's
    bool documentShown = false;
    int documentPages = 0;
    int documentCurrent = 0;
    bool bigScreen = false;
    bool playerMissingIdleOrSeekable = true;
};
struct SliderStates {
    int pageMaximum = 1;
    bool pageEnabled = false;
    bool scaleEnabled = false;
    bool speedEnabled = false;
    bool operator==(const SliderStates&) const = default;
};
// Brings the values and labels up to date and says how the sliders stand; the values count as
// used from then on.
SliderStates RefreshControls(ViewerControls& controls, const RefreshContext& context);

}  // namespace kestrel
