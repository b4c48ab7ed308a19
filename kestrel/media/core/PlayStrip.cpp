/*
 * Works out how the strip looks from a plain set of inputs and touches neither buttons nor player,
 * so equal inputs give equal looks.
 */
#include "kestrel/media/core/PlayStrip.h"

#include "kestrel/media/core/MediaFigures.h"

namespace kestrel::media {

StripLook StripLookFor(const StripInputs& in) {
    StripLook look;
    look.downloadVisible =
        !in.editWindow && in.hasPlayer && in.allowDownload && IsWebAddress(in.url) && in.seekable;
    look.downloadIcon = in.importBusy ? "importing" : "import";
    // A player without a loaded file still offers start.
    look.startStopIcon = in.hasPlayer && in.loaded ? "stop" : "start";
    // Without a player the strip counts as paused.
    look.pauseIcon = !in.hasPlayer || in.paused ? "play" : "pause";
    look.pauseVisible = in.hasPlayer && in.seekable;
    look.fullScreenVisible = in.allowExtern;
    look.muteVisible = in.allowVolume;
    // Any reading but "yes" shows the sound icon; mute has no permission of its own and is shown
    // along with the volume.
    look.muteIcon = in.mute == "yes" ? "nosound" : "sound";
    look.volumeVisible = in.allowVolume;
    look.scaleVisible = in.allowScale;
    look.speedVisible = in.allowSpeed;
    return look;
}

}  // namespace kestrel::media
