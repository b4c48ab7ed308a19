// Putting media into a player and taking it out, with the resume positions.

#include <thread>

#include "data/Log.h"
#include "data/ToolBox.h"
#include "data/WildCard.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileNames.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/WebStreamLink.h"

namespace kestrel::media {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Shared by the load loops for files and streams and by Unload's repeated stop.
constexpr int kAttempts = 3;
// Only handed to the progress dialog; the waits in LoadWebStreamNow have limits of their own.
constexpr auto kStreamLoadExpected = std::chrono::seconds(30);

bool IsOneOf(const std::string& ext, std::initializer_list<std::string_view> group) {
    for (const auto member : group) {
        if (ext == member) return true;
    }
    return false;
}

// Resuming is on for the kind of media the player holds, and it holds a file.
bool ResumeWanted(KestrelSettings& settings, const PlayerFields& s) {
    // The empty-file test comes first, so a stream opened by address never takes the settings
    // lock. The choice between the two settings rests on has.video, so the media's tracks must be
    // known by the time this is asked.
    return !s.file.empty() && settings.Exclusive([&] {
        return s.has.video ? settings.Play.Render.VideoResume : settings.Play.Render.AudioResume;
    });
}

}  // namespace

// The extension without its dot, with ASCII letters lowered: "Film.MKV" gives "mkv". No dot, or a
// dot at the very end, gives an empty string.
std::string LowerExtension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "a.b/film" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

// Judged by the extension alone; the file is not opened. The groups hold lower-case names and are
// compared exactly, which is why LowerExtension runs first. Playlists and link files count as
// media too.
bool IsMediaFile(const std::string& path) {
    const std::string ext = LowerExtension(path);
    return IsOneOf(ext,
                   {"bmp", "exif", "gif", "jpg", "jpeg", "webp", "png", "jpa", "tiff", "jfif"}) ||
           IsVideoFile(ext, false, false) ||
           IsOneOf(ext, {"mp3", "wma", "aac", "ac3", "wav", "ogg", "mid", "midi", "mpa", "m4a",
                         "m4b", "zab"}) ||
           IsOneOf(ext, {"pls", "m3u", "m3u8", "asx", "wpl", "url"});
}

// Replaces what plays, or with `addToPlayList` queues behind it. True for a queued path means only
// that it was handed to the engine; true for a replacing load means that the engine reported the
// file as loaded.
bool MediaPlayer::Load(const std::string& path, bool addToPlayList, MediaPlayList* list) {
    if (!HasEngine() || path.empty() || !IsMediaFile(path)) return false;
    if (list) (void)list->AddPath(path);
    if (!addToPlayList && HoldsStreamOf(path)) {
        // The link of the stream that plays (a typed address's link is made current once its
        // stream plays, and the viewer hands it back): taken as it is, or the stream would stop
        // and start a second time.
        Update([&](PlayerFields& s) {
            s.file = path;
            if (list) s.list = list;
        });
        return true;
    }
    if (addToPlayList) {
        // The `file` field keeps naming what plays now; FollowInPlayList moves it on once the
        // engine reaches a queued entry.
        Update([&](PlayerFields& s) { s.list = list; });
        Command({"loadfile", path, "append"});
        return true;
    }
    // Passing the path as `next` keeps Unload from renaming the very link file that is about to be
    // opened. Waiting for idle matters as well, since the loop below takes the end of idleness as
    // the sign that loading began.
    Unload(true, path);
    ResetTracks();

    auto error = [&] { return IsError(); };
    bool loaded = false;
    for (int attempt = 0; attempt < kAttempts && !loaded; ++attempt) {
        Start();
        Command({"loadfile", path});
        Update([&](PlayerFields& s) {
            s.file = path;
            s.list = list;
        });
        // Two stages: up to 10 seconds for the engine to leave idle, then up to 1 second for the
        // file to count as loaded. Three failing attempts can therefore wait about 33 seconds,
        // besides the stops between them.
        loaded = data::WaitWhile(
                     "isIdle", [&] { return IsIdle(); }, error, milliseconds(10), seconds(10)) &&
                 data::WaitUntil(
                     "IsFileLoaded", [&] { return IsFileLoaded(); }, error, milliseconds(10),
                     seconds(1));
        if (!loaded) {
            if (target_ == RenderTarget::Window) break;  // the desktop gives up at once
            Command({"stop"});
            ResetWaveDisplay(true);
        }
    }
    if (!loaded) {
        // The loop has already stored the path and list, so they are cleared again here.
        Unload(false);
        return false;
    }
    Update([](PlayerFields& s) { s.isLoaded = true; });
    Update();
    // Needs the duration and tracks of the loaded media, so it can't run before the waits above
    // have succeeded.
    LoadPlayPos();
    Notify(PlayerNotice::Controls);
    SetWaveDisplay();
    Track();
    return true;
}

// Plays the files as one new list and returns a pointer to it, which the caller must not delete.
// With no files the list is returned empty.
MediaPlayList* MediaPlayer::LoadFiles(const std::vector<std::string>& files) {
    if (!HasEngine()) return nullptr;
    Unload(true);
    Set("fs", "yes", true);
    auto& settings = Context().settings;
    const bool loop = settings.Exclusive([&] { return settings.MediaPlayer.Loop; });
    Option("loop", "no");
    Option("loop-playlist", loop ? "inf" : "no");
    MediaPlayList& list = engine_->NewList("Selected files", "you");
    Command({"playlist-clear"});
    // The first file replaces, the others are appended. The Unload inside that first Load returns
    // at once, because the one above has already cleared `file` and `url`.
    for (std::size_t i = 0; i < files.size(); ++i)
        (void)Load(files[i], i > 0, &list);
    // Followed first, so that the page shows the list with the entry that plays, when the
    // engine has told it already (else the page chooses it once the engine tells).
    (void)FollowInPlayList();
    Notify(PlayerNotice::ShowList);
    return &list;
}

bool MediaPlayer::FileOnPlayList(const std::string& path) const {
    const MediaPlayList* list = Read([](const PlayerFields& s) { return s.list; });
    return list && list->Find(path).first != nullptr;
}

// Matches the path the engine reports as playing against the player's list and stores its place
// there. Without a list or a match the index becomes -1 and the result is false.
bool MediaPlayer::FollowInPlayList() {
    const auto [list, path] = Read([](const PlayerFields& s) {
        return std::pair{s.list, s.mediaPath};
    });
    const auto [entry, index] =
        list ? list->Find(path) : std::pair<const MediaPlayList*, std::int64_t>{nullptr, -1};
    // A web entry leaves `file` alone, because resume positions and link renaming are keyed by
    // that field.
    Update([&](PlayerFields& s) {
        s.playListIndex = index;
        if (entry && !IsWebAddress(entry->URL)) s.file = entry->URL;
    });
    return entry != nullptr;
}

// Uses shared_from_this, so the player must be owned by a shared_ptr.
void MediaPlayer::Track() {
    if (target_ != RenderTarget::ImageView) return;
    if (const auto services = engine_->Services(); services.track)
        services.track(shared_from_this());
}

// True only once the stream is loaded: a link to one that is still starting doesn't count, and
// Load then opens it afresh. The addresses must match exactly.
bool MediaPlayer::HoldsStreamOf(const std::string& link) const {
    if (!IsWebStreamLinkPath(link)) return false;
    const auto [loaded, url] = Read([](const PlayerFields& s) {
        return std::pair{s.isLoaded, s.url};
    });
    return loaded && !url.empty() && GetWebStreamLink(link) == url;
}

// Runs LoadWebStreamNow under the progress dialog when that service exists, otherwise directly on
// the calling thread. The task captures `list` as a bare pointer, so the list must outlive it.
bool MediaPlayer::LoadWebStream(const std::string& url, const std::string& title,
                                MediaPlayList* list) {
    if (!IsWebAddress(url)) return false;
    const auto services = engine_->Services();
    const std::string logo =
        list && target_ == RenderTarget::ImageView ? list->LogoOf(url) : std::string();
    bool loaded = false;
    if (services.underProgress) {
        // The dialog keeps the GUI answering while the attempts run on its task; closed early,
        // it leaves them running, so the task holds the player and its own copy of the address.
        services.underProgress("Web stream", "Starting webstream " + title, kStreamLoadExpected,
                               [self = shared_from_this(), url, list, logo] {
                                   (void)self->LoadWebStreamNow(url, list, logo);
                               });
        // The task's own result is dropped, so the outcome is read from the player's state.
        loaded = IsLoaded();
    } else {
        loaded = LoadWebStreamNow(url, list, logo);
    }
    Notify(PlayerNotice::Controls);
    if (!loaded) Context().speech.SpeakAssist("streaming problem");
    // A stream's variants come as tracks of several heights: the one that fits the wanted height.
    if (loaded)
        engine_->StartTask(
            [self = shared_from_this()](const data::StopToken&) { self->AutoSelectVideoTrack(); });
    return loaded;
}

// Makes up to three attempts at one address. Unload runs before the clock starts, so stopping the
// previous media doesn't use up the time allowed.
bool MediaPlayer::LoadWebStreamNow(const std::string& url, MediaPlayList* list,
                                   const std::string& logo) {
    Unload(true);
    Context().speech.SpeakAssist("start webstream");
    if (!logo.empty()) {
        if (const auto show = engine_->Services().showStreamLogo) show(logo);
    }
    const auto start = std::chrono::steady_clock::now();
    auto error = [&] { return IsError(); };
    bool loaded = false;
    for (int attempt = 1; attempt <= kAttempts && !loaded; ++attempt) {
        SetStreamMethod();
        Start();
        Command({"loadfile", url});
        // Set anew on every attempt, because the Unload after a failed one clears both. `file` is
        // not set, so a stream opened by address has no resume position.
        Update([&](PlayerFields& s) {
            s.url = url;
            s.list = list;
        });
        // Looked at as often as a file's load is: the stream's fields arrive as events, and a
        // look reads them only.
        const bool ready = data::WaitUntil(
            "IsStreamLoaded", [&] { return IsStreamLoaded(); }, error, milliseconds(10),
            seconds(30));
        // Checked again after the wait, as an error may arrive or the engine go away in between.
        if (ready && HasEngine() && !IsError()) {
            Update([](PlayerFields& s) { s.isLoaded = true; });
            Update();
            LoadPlayPos();
            Track();
            SetWaveDisplay();
            loaded = true;
            break;
        }
        if (attempt < kAttempts) {
            Unload(false);
        } else {
            // Read before the Unload below, which clears errmsg. A "Failed to open" text keeps the
            // engine, since it concerns the address rather than the engine's state.
            const std::string last = Read([](const PlayerFields& s) { return s.errmsg; });
            if (!data::IsWildcardIC(last, "Failed to open *")) {
                // Another failure may leave the engine in a bad way: the next request gets a
                // fresh one.
                Unload(true);
                Shutdown();
                std::function<void()> replace;
                {
                    // Copied under the lock and called after its release, so a callback that uses
                    // the player can't deadlock on this mutex.
                    std::lock_guard lock(mutex_);
                    replace = onShutdown_;
                }
                if (replace) replace();
            }
        }
        // Quick failures get all their attempts, a slow one does not: three errors after 2 seconds
        // each use every attempt, while a first attempt that waits out its 30 seconds is the last.
        if (std::chrono::steady_clock::now() - start > seconds(30)) break;
    }
    return loaded;
}

// Returns at once when neither a file nor a stream is held, so repeated calls cost little.
// `before` is a snapshot that stays valid while the fields change.
void MediaPlayer::Unload(bool waitForIt, std::string_view next) {
    const auto before = Fields();
    if (before.file.empty() && before.url.empty()) return;
    Update([](PlayerFields& s) { s.errmsg.clear(); });
    if (!before.url.empty() && (!before.isIdle || before.isSeeking))
        Context().speech.SpeakAssist("end webstream");
    if (!before.file.empty()) {
        // Must come before the stop and the reset below, since it reads file, position, duration
        // and crop from the live fields.
        SavePlayPos();
        if (before.file != next) NameLinkAfterTitle(before);
    }

    if (waitForIt) {
        // Each stop gets up to 10 seconds to bring the engine to idle. After the last attempt the
        // code goes on regardless, so the caller is not held for ever.
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            Command({"stop"});
            if (data::WaitUntil(
                    "IsIdle", [&] { return IsIdle(); }, [&] { return IsError(); }, milliseconds(10),
                    seconds(10))) {
                break;
            }
        }
        std::this_thread::sleep_for(engine_->UnloadPause());
        ResetWaveDisplay(true);
        if (Read([](const PlayerFields& s) { return s.playlistCount; }) > 1) {
            Command({"playlist-clear"});
        }
        // The engine's pause outlasts a file, so without this the next media would start paused.
        SetPause(false);
    } else {
        // Without waiting, the fields are cleared while the engine may still be stopping.
        Command({"stop"});
    }
    Update([](PlayerFields& s) {
        s.isLoaded = false;
        s.file.clear();
        s.list = nullptr;
        s.playListIndex = -1;
        s.url.clear();
        s.errmsg.clear();
        s.position = {};
        s.duration = {};
        s.mediaTitle.clear();
        s.mediaTitles.clear();
        s.crop = {};
    });
    Notify(PlayerNotice::Controls);
}

// Does nothing for other files, without the rename service, or when PlayedLinkPath gives no new
// name.
void MediaPlayer::NameLinkAfterTitle(const PlayerFields& s) {
    if (!IsWebStreamLinkPath(s.file)) return;
    const auto rename = engine_->Services().renameLink;
    if (!rename) return;
    // A link opened through Load leaves `url` empty, so the address then comes from the link
    // itself.
    const std::string address = s.url.empty() ? GetWebStreamLink(s.file) : s.url;
    const std::string to =
        PlayedLinkPath(s.file, address, MostSeenTitle(s.mediaTitle, s.mediaTitles), s.has.video);
    if (!to.empty()) rename(s.file, to);
}

void MediaPlayer::SavePlayPos() {
    const auto s = Fields();
    if (!ResumeWanted(Context().settings, s)) return;
    Context().settings.SetPlayPos(s.file, s.position.seconds, s.duration.seconds, s.crop.active);
}

void MediaPlayer::LoadPlayPos() {
    const auto s = Fields();
    if (!ResumeWanted(Context().settings, s)) return;
    const PlayPosition stored = Context().settings.PlayPos(s.file);
    // The crop choice is restored even when the stored position can't be used.
    Update([&](PlayerFields& f) { f.crop.active = stored.crop; });
    // Both bounds are strict. With a duration of 3600, a stored 1200 is sought, while 0 or 3600
    // starts from the beginning; a duration still at 0 also prevents the seek.
    if (stored.pos > 0 && stored.pos < s.duration.seconds) SetPos(stored.pos, false);
}

}  // namespace kestrel::media
