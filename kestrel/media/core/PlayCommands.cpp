/*
 * Turns the play commands into calls on MediaPlayer and changes of the kept settings. The commands
 * take the player fields they need in one Read or as a copy from Fields, decide on those values,
 * and then make the player calls outside the callback. Settings are read and written inside
 * Exclusive through PlaySetting and ChangePlaySetting. Where a player is unloaded on the way, its
 * file, address and position are taken beforehand, because unloading clears what it held.
 */
#include "kestrel/media/core/PlayCommands.h"

#include <tuple>
#include <utility>

#include "data/Path.h"
#include "data/WildCard.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileNames.h"

namespace kestrel::media {
namespace {

// A web stream keeps its place in the external player only past its first seconds.
constexpr std::int64_t kKeptStreamSeconds = 10;

// The plain auto return type drops references, so the caller gets a copy and holds nothing inside
// the settings once Exclusive has ended.
template <class Pick>
auto PlaySetting(KestrelSettings& settings, Pick pick) {
    return settings.Exclusive([&] { return pick(settings); });
}

template <class Change>
void ChangePlaySetting(KestrelSettings& settings, Change change) {
    settings.Exclusive([&] { change(settings); });
}

// The file the player holds, when it plays it now.
bool HoldsFile(MediaPlayer& player, const std::string& file) {
    // An empty name never counts as held, so two players without a file are not taken to show the
    // same one.
    return player.Read([&](const PlayerFields& s) { return !s.file.empty() && s.file == file; });
}

}  // namespace

void StepFrames(MediaPlayer& player, std::int64_t frames) {
    // The three answers come from one Read, so they describe the same moment of the player.
    const auto [video, counted, graph] = player.Read([](const PlayerFields& s) {
        return std::tuple{s.uses.video, s.duration.frames > 0, !s.filterGraph.empty()};
    });
    if (!video) return;
    // A filter graph's picture is not the engine's frame: a seek by as many seconds.
    if (!counted || graph) {
        // The true makes the position relative: at 60 s, 10 frames on becomes a seek to 70 s.
        player.SetPos(frames, true);
        return;
    }
    // Paused first, so that playback does not move the picture on between the steps.
    player.SetPause(true);
    player.Step(frames, true);
}

void StepSeconds(MediaPlayer& player, std::int64_t seconds) {
    const auto [video, graph] = player.Read([](const PlayerFields& s) {
        return std::pair{s.uses.video, !s.filterGraph.empty()};
    });
    // Unlike StepFrames, a player without a picture still moves here, by one relative seek; a web
    // address is not stepped either, so a minute on costs it one seek instead of up to 60.
    if (!video || player.IsURL() || graph) {
        player.SetPos(seconds, true);
        return;
    }
    player.SetPause(true);
    player.Step(seconds, false);
}

void PlayFromBegin(MediaPlayer& player) {
    player.SetPause(true);
    player.SetPos(0, false);
}

void PlayFromEnd(MediaPlayer& player) {
    player.SetPause(true);
    player.SetPos(player.Read([](const PlayerFields& s) { return s.duration.seconds; }), false);
}

bool ToggleMute(MediaPlayer& player) {
    const bool mute = !player.IsMuted();
    // The new state is worked out once and given to both the settings and the player, so the two
    // cannot receive different values.
    ChangePlaySetting(player.Context().settings, [&](KestrelSettings& s) { s.Play.mute = mute; });
    player.SetMute(mute);
    return mute;
}

bool TogglePause(MediaPlayer& player) {
    const bool pause = !player.IsPaused();
    player.SetPause(pause);
    ChangePlaySetting(player.Context().settings, [&](KestrelSettings& s) { s.Play.pause = pause; });
    // This is the state that was asked for; the player is not read again.
    return pause;
}

void ToggleFullScreen(KestrelSettings& settings, MediaPlayer* external) {
    bool on = false;
    // Flipping and copying out happen within one Exclusive, so the value sent to the player is the
    // one that was stored.
    ChangePlaySetting(settings,
                      [&](KestrelSettings& s) { on = s.Play.FullScreen = !s.Play.FullScreen; });
    if (external) external->Option("fs", on ? "yes" : "no");
}

void MovePlayerTo(MediaPlayer& external, std::uint64_t window) {
    if (!external.HasEngine()) return;
    // File and second must be read before Unload, which empties the file name; afterwards there
    // would be nothing to load again.
    const auto [file, seconds] = external.Read([](const PlayerFields& s) {
        return std::pair{s.file, s.position.seconds};
    });
    external.SetPause(true);
    external.Unload(true);
    // Set between the unload and the load, so that the file is opened with the new window already
    // in place.
    external.Option("wid", std::to_string(window));
    if (file.empty() || !external.Load(file)) return;
    // The place is set before Start, so playing goes on from the old second and not from the
    // beginning.
    external.SetPos(seconds, false);
    external.Start();
}

bool ExpandToFullScreen(KestrelSettings& settings, MediaPlayer* internal, MediaPlayer* external) {
    // Stored even when a player is missing, so full screen stays on in the settings although the
    // result is then false.
    ChangePlaySetting(settings, [](KestrelSettings& s) { s.Play.FullScreen = true; });
    if (external) external->SetFullScreen(true);
    if (!internal || !external) return false;
    // A copy, needed because the internal player is unloaded below while its file, address, place
    // and crop are still used.
    const PlayerFields shown = internal->Fields();
    if (internal->IsFileLoaded()) {
        // A file the external player already holds is not loaded again; only its place and pause
        // are brought in line further down.
        if (!HoldsFile(*external, shown.file)) {
            internal->Unload(false);
            if (external->Load(shown.file)) external->Start();
        }
    } else if (internal->IsStreamLoaded()) {
        const bool same = external->Read(
            [&](const PlayerFields& s) { return !s.file.empty() && s.url == shown.url; });
        if (!same) {
            internal->Unload(false);
            if (external->LoadWebStream(shown.url, shown.mediaTitle) &&
                shown.position.seconds > kKeptStreamSeconds) {
                external->SetPos(shown.position.seconds, false);
                if (shown.crop.active) {
                    // SetCropDisplay is given no crop, so the field has to be filled before the
                    // call.
                    external->Update([&](PlayerFields& s) { s.crop = shown.crop; });
                    external->SetCropDisplay();
                }
            }
        }
    } else {
        return false;
    }
    // Also reached when nothing was loaded anew, so an external player already on this item jumps
    // to the internal player's second.
    if (external->IsSeekable()) external->SetPos(shown.position.seconds, false);
    external->SetPause(false);
    return true;
}

bool IsListedKind(KestrelSettings& settings, std::string_view path, ListedKind kind) {
    // The extension comes without its dot and in lower case: "C:\m\b.MP3" gives "mp3". The exact
    // comparison with "url" below depends on that.
    const std::string ext = LowerExtension(std::string(path));
    switch (kind) {
        case ListedKind::Sound:
            return data::IsWildcardIC(ext, {"mp3", "wma", "aac", "ac3", "wav", "ogg", "mid", "midi",
                                            "mpa", "m4a", "m4b", "zab"});
        case ListedKind::Video: {
            // Both permissions are read in one Exclusive. They affect this kind only: gif and png
            // stay on the image list whatever they say.
            const auto [gif, png] = PlaySetting(settings, [](KestrelSettings& s) {
                return std::pair{s.MediaPlayer.Allow.AnimatedGIF, s.MediaPlayer.Allow.AnimatedPNG};
            });
            return IsVideoFile(ext, gif, png);
        }
        case ListedKind::Image:
            return data::IsWildcardIC(
                ext, {"bmp", "exif", "gif", "jpg", "jpeg", "webp", "png", "jpa", "tiff", "jfif"});
        case ListedKind::WebLink:
            return ext == "url";
    }
    // Every enumerator returns above; this answers a value outside the enum.
    return false;
}

std::vector<std::string> PathsOfKind(KestrelSettings& settings,
                                     const std::vector<std::string>& paths, ListedKind kind) {
    std::vector<std::string> chosen;
    for (const std::string& path : paths) {
        if (IsListedKind(settings, path, kind)) chosen.push_back(path);
    }
    return chosen;
}

std::string ImportTarget(std::string_view currentDir, std::string_view downloads) {
    return data::JoinPath(currentDir.empty() ? downloads : currentDir, "video.mp4");
}

StripInputs StripInputsOf(KestrelSettings& settings, MediaPlayer* internal, bool editWindow,
                          bool importBusy) {
    StripInputs in;
    // The permissions are copied as a whole, so the flags below belong to one state of the
    // settings.
    const MediaPermissions allow =
        PlaySetting(settings, [](KestrelSettings& s) { return s.MediaPlayer.Allow; });
    in.editWindow = editWindow;
    in.allowDownload = allow.Download;
    in.allowExtern = allow.Extern;
    in.allowVolume = allow.Volume;
    in.allowSpeed = allow.Speed;
    in.allowScale = allow.Scale;
    in.importBusy = importBusy;
    in.hasPlayer = internal != nullptr;
    // Without a player the permissions and the import state are already filled in, and the
    // remaining fields keep their defaults.
    if (!internal) return in;
    const PlayerFields s = internal->Fields();
    in.url = s.url;
    in.seekable = s.isSeekable;
    in.loaded = s.isLoaded;
    in.paused = s.isPaused;
    // Asked of the player itself and not taken from the copied fields, then written as the
    // engine's own "yes" or "no".
    in.mute = internal->IsMuted() ? "yes" : "no";
    return in;
}

}  // namespace kestrel::media
