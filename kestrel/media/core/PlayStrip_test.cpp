/*
 * Checks the fixed order of the strip's buttons and the look that follows from the player's state
 * and the permissions. The look is tested by difference: one stream that plays with everything
 * allowed gives the base look, and each case changes some inputs and names the parts of the look
 * that must change with them.
 */
#include "kestrel/media/core/PlayStrip.h"

#include <gtest/gtest.h>

namespace kestrel::media {
namespace {

// A seekable stream playing in the internal player with every permission.
StripInputs PlayingStream() {
    // Whatever is not set here keeps its default of false: not paused, not importing, not the edit
    // window.
    StripInputs in;
    in.hasPlayer = in.allowDownload = in.allowExtern = in.allowVolume = in.allowSpeed =
        in.allowScale = in.seekable = in.loaded = true;
    in.url = "https://example.test/watch";
    in.mute = "no";
    return in;
}

TEST(PlayStrip, TheButtonsStandInTheirOrder) {
    std::string names;
    for (const StripButton& button : kPlayStripButtons)
        names += std::string(button.name) + " ";
    EXPECT_EQ(names,
              "download startStop fullScreen mute volume scale speed prevFile startFile prevMin "
              "prevSec prevFrame pause nextFrame nextSec nextMin endFile nextFile ");
    // Index 12 is the thirteenth button, pause. As built it shows "play", the same icon a strip
    // without a player gets.
    EXPECT_EQ(kPlayStripButtons[12].icon, "play");
}

TEST(PlayStrip, ARefreshFollowsThePlayerAndThePermissions) {
    // The lambdas capture nothing, which is what lets them convert to these plain function
    // pointers. The first edits the inputs, the second a copy of the base look.
    struct Case {
        const char* name;
        void (*change)(StripInputs&);
        void (*expect)(StripLook&);
    };
    // The base look is checked by itself first, since an error in it would otherwise pass into the
    // expected look of every case below.
    const StripLook playing = StripLookFor(PlayingStream());
    EXPECT_TRUE(playing.downloadVisible);
    EXPECT_EQ(playing.startStopIcon, "stop");
    EXPECT_EQ(playing.pauseIcon, "pause");
    EXPECT_TRUE(playing.pauseVisible);
    for (const Case& c : {
             Case{"paused", [](StripInputs& in) { in.paused = true; },
                  [](StripLook& look) { look.pauseIcon = "play"; }},
             Case{"muted", [](StripInputs& in) { in.mute = "yes"; },
                  [](StripLook& look) { look.muteIcon = "nosound"; }},
             Case{"no import allowed", [](StripInputs& in) { in.allowDownload = false; },
                  [](StripLook& look) { look.downloadVisible = false; }},
             Case{"a file, no address", [](StripInputs& in) { in.url = "C:\\a.mp4"; },
                  [](StripLook& look) { look.downloadVisible = false; }},
             Case{"edit window", [](StripInputs& in) { in.editWindow = true; },
                  [](StripLook& look) { look.downloadVisible = false; }},
             Case{"not seekable", [](StripInputs& in) { in.seekable = false; },
                  [](StripLook& look) { look.downloadVisible = look.pauseVisible = false; }},
             Case{"importing", [](StripInputs& in) { in.importBusy = true; },
                  [](StripLook& look) { look.downloadIcon = "importing"; }},
             Case{"no player",
                  [](StripInputs& in) {
                      in.hasPlayer = false;
                      in.loaded = false;
                  },
                  [](StripLook& look) {
                      // Full screen, mute, volume, scale and speed stay visible without a player,
                      // because they follow the permissions alone.
                      look.downloadVisible = look.pauseVisible = false;
                      look.startStopIcon = "start";
                      look.pauseIcon = "play";
                  }},
             Case{"no volume, outside player, speed or scale",
                  [](StripInputs& in) {
                      in.allowVolume = in.allowExtern = in.allowSpeed = in.allowScale = false;
                  },
                  [](StripLook& look) {
                      // Four permissions hide five buttons, as mute and volume share one.
                      look.muteVisible = look.volumeVisible = look.fullScreenVisible =
                          look.speedVisible = look.scaleVisible = false;
                  }},
         }) {
        StripInputs in = PlayingStream();
        c.change(in);
        StripLook expected = playing;
        c.expect(expected);
        // The whole look is compared, so a part that changes without being named in the case fails
        // too.
        EXPECT_EQ(StripLookFor(in), expected) << c.name;
    }
}

}  // namespace
}  // namespace kestrel::media
