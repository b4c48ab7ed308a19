#pragma once
// What the play commands do to the players: stepping by frames, seconds and minutes, the pause
// and mute toggles, full screen, the move to and from the desktop, the expansion of what the
// internal player shows into the external one, and the lists of the current folder's files of
// one kind. The program runs them on the GUI thread behind the strip's buttons and the Play
// menu; each waits as the player's own calls do (a seek up to 10 s, a stepped minute its budget).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/PlayStrip.h"

namespace kestrel::media {

// `frames` frames on (back when negative) on a playing video: stepped frame by frame while its
// frame count is known and no filter graph changes the picture, else a seek by as many seconds.
// Nothing without a video track in use.
void StepFrames(MediaPlayer& player, std::int64_t frames);
// `seconds` on (back when negative): stepped second by second through a video file without a
// filter graph, else one seek.
void StepSeconds(MediaPlayer& player, std::int64_t seconds);
// Paused at the beginning, or at the end.
void PlayFromBegin(MediaPlayer& player);
void PlayFromEnd(MediaPlayer& player);

// Mute turned the other way (on unless the engine reads "yes"); the new state, kept in the
// settings' Play.mute.
bool ToggleMute(MediaPlayer& player);
// Pause turned the other way; the new state, kept in the settings' Play.pause. A player that is
// not seekable stays as it is.
bool TogglePause(MediaPlayer& player);
// Play.FullScreen of `settings` turned the other way and given to the external player (none:
// only stored).
void ToggleFullScreen(KestrelSettings& settings, MediaPlayer* external);
// The external player drawn into `window` (0: a window of its own): what it plays is loaded
// again there at the same second, unpaused; a stream without a file is left unloaded.
void MovePlayerTo(MediaPlayer& external, std::uint64_t window);

// Full screen on, then what the internal player shows moved to the external one at the same
// place (a file, or a web stream with its crop). True when something plays there now, and the
// program then shows the Play List page.
bool ExpandToFullScreen(KestrelSettings& settings, MediaPlayer* internal, MediaPlayer* external);

// The kinds of the Play List entries' file lists.
enum class ListedKind { Sound, Video, Image, WebLink };
// Whether the file at `path` is of that kind by its extension (animated pictures are videos as
// `settings` allow).
bool IsListedKind(KestrelSettings& settings, std::string_view path, ListedKind kind);
// The paths of `paths` of that kind, in their order.
std::vector<std::string> PathsOfKind(KestrelSettings& settings,
                                     const std::vector<std::string>& paths, ListedKind kind);

// Where a stream import writes: "video.mp4" in the current folder, or in `downloads` (the folder
// "Kestrel" of the user's downloads) while no folder is current.
std::string ImportTarget(std::string_view currentDir, std::string_view downloads);

// What a strip refresh reads of the internal player (none: it does not exist) and the settings.
StripInputs StripInputsOf(KestrelSettings& settings, MediaPlayer* internal, bool editWindow,
                          bool importBusy);

}  // namespace kestrel::media
