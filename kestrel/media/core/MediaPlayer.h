#pragma once
// One player: an engine instance with the state the program keeps about it. Engine calls go
// through the engine's worker; the player's event task keeps the state up to date from the
// engine's events. Every field is read and written whole under the player's lock, held only for
// the access; no lock is held across an engine call or a wait.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/OneShotTimer.h"
#include "kestrel/media/core/EngineApi.h"
#include "kestrel/media/core/MediaEngine.h"
#include "kestrel/media/core/MediaFigures.h"
#include "kestrel/media/core/MediaTrack.h"
#include "kestrel/media/core/MediaTrackChoice.h"
#include "kestrel/media/core/MediaTrackMenus.h"
#include "kestrel/media/core/PlayerServices.h"

namespace kestrel::media {

struct MediaPlayList;

// What the player renders into.
enum class RenderTarget {
    OwnWindow,  // an engine window of its own
    ImageView,  // the viewer's image view
    Window,     // another window (the desktop)
};

// The player's state, copied whole by Fields().
struct PlayerFields {
    std::uint64_t hwnd = 0;
    std::string file;  // full path of the file (or ".url" link file) being played; empty: none
    // The list the file or stream was started from; none. Lists live as long as the program
    // (its catalog or the engine) and are read and changed on the GUI thread.
    MediaPlayList* list = nullptr;
    std::string url;
    MediaFormat media, display;
    MediaPosition position, duration;
    TrackKinds has, uses;
    std::vector<std::string> properties;
    std::string errmsg;
    bool isLoaded = false, isPaused = false, isPausedForCache = false, isSeeking = false,
         isSeekable = false, isIdle = false, isEOF = false, isPlaybackAbort = false,
         isScaling = false;
    // The pause last asked of the engine while its report of it is still to come: a pause asked
    // right after going on is measured against it, not against the report from before, which
    // would drop it. None once the engine reports what was asked.
    std::optional<bool> pauseAsked;
    // The seeks the engine reported begun ("seeking" turning "yes"), so that a seek that has
    // already ended again is known to have begun.
    std::uint64_t seeksBegun = 0;
    // The engine's reports that playback has started again after a seek or a load: the only
    // sure end of a seek, whose "seeking" may come late (a busy machine) or not at all (a seek
    // quick enough that the engine never reports it under way).
    std::uint64_t restarts = 0;
    double scale = 1;
    std::string vid, aid, sid;
    std::string filterGraph;
    bool infoChanged = false;
    std::int64_t streamPos = 0, streamEnd = 0;
    std::string audioCodec, audioParams, videoCodec, videoParams, trackList;
    std::string mediaPath, mediaTitle;
    std::map<std::string, unsigned> mediaTitles;
    std::int64_t playlistCount = 0, playListIndex = -1;
    std::int64_t bandWidth = 0;
    double bufSec = 0;
    VideoCrop crop;

    // Paused as last asked, or as the engine reports when nothing is pending.
    bool Paused() const { return pauseAsked.value_or(isPaused); }
};

// The path's extension in lower case, without its dot; empty when it has none.
std::string LowerExtension(const std::string& path);
// The path's extension is of a picture, video, sound, playlist or web link.
bool IsMediaFile(const std::string& path);

class MediaPlayer : public std::enable_shared_from_this<MediaPlayer> {
  public:
    MediaPlayer(std::shared_ptr<MediaEngine> engine, std::uint64_t window, RenderTarget target);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // ---- The engine calls ----
    // Each does nothing, or gives the empty text or 0, for a player without an engine, and then
    // queues no job.
    void Option(std::string_view name, std::string_view value);
    // The options in their order, in one job of the engine's worker.
    void Options(const std::vector<std::pair<std::string, std::string>>& options);
    // `async`: sets without waiting for the engine and without the watchdog.
    void Set(std::string_view name, std::string_view value, bool async = false);
    std::string Get(std::string_view name);
    // Field `n` of `Get(name)` matched against the wildcard `pattern`, unquoted; the value as read
    // when it does not match or has fewer fields.
    std::string GetField(std::string_view name, std::string_view pattern, int n);
    // One word goes as a command line, more as separate arguments. Clears errmsg first.
    int Command(const std::vector<std::string>& words);
    void RequestLogMessages(std::string_view level);
    // Direct calls from the player's event task.
    void ObserveProperty(std::string_view name, int format);
    void UnobserveProperties();
    MpEvent* WaitEvent(void* handle, double timeout);

    bool HasEngine() const { return handle_.load() != nullptr; }
    void* Handle() const { return handle_.load(); }
    RenderTarget Target() const { return target_; }
    const std::shared_ptr<MediaEngine>& Engine() const { return engine_; }
    // The program's services, which the engine carries.
    const AreaContext& Context() const { return engine_->Context(); }

    // ---- State ----
    PlayerFields Fields() const;
    template <class Change>
    decltype(auto) Update(Change&& change) {
        std::lock_guard lock(mutex_);
        return std::forward<Change>(change)(fields_);
    }
    template <class Reader>
    decltype(auto) Read(Reader&& read) const {
        std::lock_guard lock(mutex_);
        return std::forward<Reader>(read)(fields_);
    }
    bool HandlingEvents() const { return handlingEvents_.load(); }
    // True once the event task has asked for every property the player follows: a change made
    // before then (a "loadfile" setting the duration) would never be told.
    bool Observing() const { return observing_.load(); }

    // ---- Life ----
    // Creates the engine, starts the event task and sets the options for the target; without an
    // engine library or when the engine can't be made, a player without an engine.
    static std::shared_ptr<MediaPlayer> Create(std::shared_ptr<MediaEngine> engine,
                                               std::uint64_t window, RenderTarget target);
    // Ends the engine: the handle is dropped at once; the engine is destroyed once the event
    // task has ended. When that takes more than the shutdown wait (5 s) it is logged and the
    // task destroys the engine as it leaves; a task that never leaves leaves the engine.
    void Shutdown();
    // Runs when the engine reports its own shutdown (its window was closed), after Shutdown.
    void OnEngineShutdown(std::function<void()> action);
    // Sets the web-video format choice and the downloader's options from the settings.
    void SetStreamMethod();

    // ---- Playback control ----
    void Start();
    void Stop();
    void SetPause(bool pause);
    void SetPos(std::int64_t seconds, bool relative);
    void SetFullScreen(bool on);
    void SetMute(bool on);
    void SetVolume(std::int64_t percent);
    std::int64_t Volume();
    void SetSpeed(std::int64_t percent);
    std::int64_t Speed();
    void ResetTracks();
    // Steps `count` frames (`frames`) or seconds, one at a time, at most 60 steps and 10 seconds;
    // a step the engine does not finish in time ends stepping (by seconds with one seek to the
    // target).
    void Step(std::int64_t count, bool frames);
    // Each gives the player's file afterwards.
    std::string PlayNextFile();
    std::string PlayPrevFile();
    std::string PlayFirstFile();
    std::string PlayLastFile();

    // ---- The list played ----
    // Whether the list has an entry of that path.
    bool FileOnPlayList(const std::string& path) const;
    // Finds the entry of the engine's path in the list: a file entry becomes the player's file,
    // its index the list index. False, index -1, without a list or such an entry. GUI thread.
    bool FollowInPlayList();

    // ---- Predicates ----
    bool IsError() const;
    bool IsIdle() const;
    bool IsFileLoaded() const;
    bool IsStreamLoaded() const;
    bool IsAnyLoaded() const;
    bool IsPlaying() const;
    bool IsSeekable();
    bool IsMuted();
    bool IsVideo() const;
    bool IsSound() const;
    bool IsPlayList() const;
    bool IsCropStarting() const;
    bool IsCropRunning() const;
    // Paused as last asked (see PlayerFields::Paused).
    bool IsPaused() const;
    bool IsLoaded() const;
    bool IsEOF() const;
    bool IsURL() const;
    bool IsSeeking() const;
    bool IsFullscreen();
    // The external player while desktop mode is on.
    bool IsDesktopBackground() const;

    // ---- Figures ----
    // Reads the picture size, frame count, duration and rates from the engine.
    void Update();
    // The media size from videoParams, unless the graph scales the picture.
    void ParseVideoParams();
    // The render area from the window the engine draws into (the picture's own size without an
    // engine or a window) and the picture's scale; with `initWave`, or when the area changed, the
    // graph is built anew.
    void UpdateSize(bool initWave);
    // Refreshes the crop menu's mark on the GUI thread, then shows the crop.
    void SetCropDisplay();
    // Rebuilds the track menus a moment after the last of a burst of track changes.
    void DelayedDeclareMenuActions(const data::StopToken* stop = nullptr);
    // The status words; rebuilt only after a change the event task marked.
    std::vector<std::string> Properties();

    // ---- Tracks ----
    // The decoded track list: the cached one unless `refresh` is asked or nothing is cached.
    std::shared_ptr<const MediaTracks> GetTracks(bool refresh);
    // Switch the audio or video track under the progress dialog, taking the other kind's track of
    // the same number along; the subtitle track at once. `id` is a track id or "no".
    void SelectAudioTrack(const std::string& id);
    void SelectVideoTrack(const std::string& id);
    void SelectSubtitleTrack(const std::string& id);
    // Switches a web stream to the video track that best fits the wanted stream height; the switch
    // itself runs on the GUI thread, under its dialog. Nothing with fewer than two video tracks or
    // when the best one plays already.
    void AutoSelectVideoTrack();
    // Fills the track menus from the tracks anew; the playing video track's format becomes the
    // media's. GUI thread.
    void DeclareMenuActions(const TrackMenus& menus);

    // ---- The filter graph ----
    // Builds the graph for the player's state and gives it to the engine when it changed.
    void SetWaveDisplay();
    // With `keepOwnFilter` and a graph in place, a pass-through of the same inputs; otherwise no
    // graph. Clears the crop state when the graph changes.
    void ResetWaveDisplay(bool keepOwnFilter);

    // ---- Loading ----
    // Plays the file at `path` (or appends it to the engine's playlist); false when it is of no
    // media kind or does not load in three attempts. With a `list`, the file is one of its
    // entries (added when missing) and the player follows that list. The link of the stream that
    // plays already is taken as the player's file without loading anything.
    bool Load(const std::string& path, bool addToPlayList = false, MediaPlayList* list = nullptr);
    // The player plays the stream the web-stream link `link` holds. Reads the link file.
    bool HoldsStreamOf(const std::string& link) const;
    // Plays the files as one new list "Selected files" by "you": the first replaces what plays,
    // the others are queued in the engine; the Play List page shows the list. Gives the list.
    MediaPlayList* LoadFiles(const std::vector<std::string>& files);
    // Stops and forgets what plays; `waitForIt` waits for the engine to be idle. A web-stream link
    // that played is named after its stream's title, unless it is `next`, the file loaded next.
    void Unload(bool waitForIt, std::string_view next = {});
    // Plays a web stream; false after three failed attempts, when a fresh engine is wanted
    // unless the last error was "Failed to open".
    // `title` names it in the progress dialog the load runs under. The internal player shows the
    // logo `list` gives the address, when it gives one.
    bool LoadWebStream(const std::string& url, const std::string& title = {},
                       MediaPlayList* list = nullptr);
    // Opens the playing web stream again (the stream height changed) and returns to its second;
    // nothing without a web stream.
    void ReloadStream();
    void SavePlayPos();
    void LoadPlayPos();
    // The player wants a fresh engine after a failed stream: the owner replaces it.
    bool WantsNewEngine() const { return wantsNewEngine_.load(); }

    // ---- Event handling (the event task; public for the tests of single events) ----
    void HandleEvent(const MpEvent& event);
    // The reaction to one log line: crop detection or error capture.
    void HandleLogLine(const MpLogMessage& message);

  private:
    friend class PlayerTasks;
    void RunEvents(const data::StopToken& stop);
    // The three attempts of LoadWebStream.
    bool LoadWebStreamNow(const std::string& url, MediaPlayList* list, const std::string& logo);
    // The internal player's load succeeded: the viewer follows it.
    void Track();
    // A link file `s` played that still bears its proposed name takes the title seen most.
    void NameLinkAfterTitle(const PlayerFields& s);
    // The watcher of the engine's own window, for a player made without one.
    void CatchWindow(const data::StopToken& stop);
    void Notify(PlayerNotice notice);
    // The switch of a video or audio track, pairing included: under the progress dialog, and on
    // the calling thread.
    void SelectPairedTrack(SwitchedTrack kind, const std::string& id);
    void SwitchTrack(SwitchedTrack kind, const std::string& id);
    // Destroys a handle on the worker.
    void Destroy(void* handle);
    void StartWatchdog();
    void EndWatchdog();
    void HandleTimeout();
    // Whether the change concerns the status words (the position's does not); none for a
    // property not observed.
    std::optional<bool> HandlePropertyChange(const MpPropertyChange& change);
    // Runs `call` on the worker under the watchdog when `guarded`; none without an engine or
    // after the time limit.
    template <class Call>
    auto OnWorker(Call call, bool guarded) -> std::optional<std::invoke_result_t<Call&, void*>>;

    const std::shared_ptr<MediaEngine> engine_;
    const RenderTarget target_;
    std::atomic<void*> handle_ = nullptr;
    std::atomic<bool> handlingEvents_ = false;
    std::atomic<bool> observing_ = false;
    std::atomic<bool> shutdownFromEvents_ = false;
    std::atomic<bool> wantsNewEngine_ = false;

    // guards fields_, watchdog_, onShutdown_, lastTitle_, eventsEnded_, pendingDestroy_
    mutable std::mutex mutex_;
    std::mutex graphMutex_;  // one graph build or reduction at a time
    TrackListCache tracks_;
    PlayerFields fields_;
    std::unique_ptr<data::OneShotTimer> watchdog_;
    std::function<void()> onShutdown_;
    std::string lastTitle_;
    bool eventsEnded_ = false;        // the event task has left its loop
    void* pendingDestroy_ = nullptr;  // a handle the event task destroys as it leaves
};

}  // namespace kestrel::media
