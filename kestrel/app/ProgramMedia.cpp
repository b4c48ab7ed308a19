/*
 * Joins the media engine, its internal and external players, the guides, the play lists, logo
 * pictures and stream import to the program's windows. The players reach the program through the
 * callbacks of PlayerServices, which post window work to the GUI thread; the viewer reaches the
 * internal player through the callbacks of ViewerCalls. Both sides share viewerPlace_, which tells
 * which viewer is drawn into and which list entry comes next. Player notices go out through
 * notices_, and the constructor's own subscription keeps the selected player up to date. Players
 * are made on demand by InitMediaPlayer, which can be called again and again.
 */
#include "kestrel/app/ProgramMedia.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <windows.h>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/HTTP.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/ProgressWindow.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/ImageCodec.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/media/PlayCommands.h"
#include "kestrel/media/WebPicture.h"
#include "kestrel/media/WebStreamDownload.h"
#include "kestrel/media/core/EngineApi.h"
#include "kestrel/media/core/GuiWait.h"
#include "kestrel/media/core/GuideFetch.h"
#include "kestrel/media/core/MediaAppearancePush.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/PlayCommands.h"
#include "kestrel/media/core/PlayMenuChoices.h"
#include "kestrel/media/core/PlayStatus.h"
#include "kestrel/media/core/PlayerChoice.h"
#include "kestrel/media/core/WebStreamLink.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/shell/core/StatusBar.h"
#include "kestrel/viewer/ViewerMenus.h"
#include "kestrel/viewer/ViewerScreen.h"
#include "kestrel/viewer/core/FolderSteps.h"

namespace kestrel {

namespace {

constexpr const char* kGuideFolderName = "TV guide";
constexpr const char* kWebImageFolderName = "WWW image";
constexpr data::PixelSize kWebImageSize{320, 240};
constexpr std::int64_t kWebImageBytes = 20000;
// A logo picture's body is cut here: no server makes the program hold more.
constexpr std::size_t kWebImageBodyLimit = 16 << 20;
constexpr const char* kGuideArchiveName = "Program guide.zip";
constexpr const char* kDownloaderName = "youtube-dl.exe";
constexpr auto kListLoadExpected = std::chrono::seconds(30);
constexpr std::size_t kPlayedTitlesShown = 50;

// An empty downloads folder gives an empty guide folder, which the constructor takes as a sign to
// make and clear nothing. Joining the name to an empty path would give a relative folder instead.
std::string GuideFolder(const std::string& downloads) {
    return downloads.empty() ? std::string() : data::JoinPath(downloads, kGuideFolderName);
}

// Deletes the guides whose 12 hours have passed; the folder's own files only.
void ClearOldGuides(const std::string& folder) {
    auto entries = data::ListDirectory(folder);
    if (!entries) return;
    // Files changed before this moment are too old. With the 12 hours, at 18:00 the limit is
    // 06:00: a guide of 05:59 is deleted, one of exactly 06:00 stays.
    const data::Time oldest = data::Now().Add(
        -std::chrono::duration_cast<data::Duration>(media::MediaGuides::kCacheLifetime));
    for (const data::DirEntry& entry : *entries) {
        if (entry.IsDir || entry.IsLink || !(entry.Modified < oldest)) continue;
        const std::string path = data::JoinPath(folder, entry.Name);
        // A file that can't be removed is logged and the loop goes on with the others.
        if (auto removed = data::RemovePath(path); !removed)
            data::Log("TV-guide", "error", path, removed.error().Text());
    }
}

// A file that can't be read counts as 0 bytes, which ends the loop in ShrinkWebImage instead of
// shrinking further.
std::int64_t WebImageFileBytes(std::string_view path) {
    auto bytes = data::ReadWholeFile(path, kWebImageBodyLimit);
    return bytes ? static_cast<std::int64_t>(bytes->size()) : 0;
}

// Fits the picture into 320 × 240; a picture that still holds more than 20,000 bytes then (a
// detailed photograph) is fitted into boxes a quarter smaller each time until it does.
data::Result<std::string> ShrinkWebImage(std::string_view path) {
    constexpr int kSmallerBoxes = 4;
    const std::string format = data::SplitPath(path).Extension;
    data::PixelSize box = kWebImageSize;
    ConformResult conformed = ConformImage(path, box, kWebImageBytes, format);
    // After the first box of 320 × 240 come at most 240 × 180, 180 × 135, 135 × 101 and 101 × 75,
    // as the division drops fractions. The loop also ends at the first failed step. A picture
    // still above the limit after the last box is returned as it is.
    for (int step = 0; step < kSmallerBoxes && conformed.status &&
                       WebImageFileBytes(conformed.path) > kWebImageBytes;
         ++step) {
        box = {box.width * 3 / 4, box.height * 3 / 4};
        // Each step works on the file the step before it wrote, so conformed.path must be read
        // before conformed is replaced; the call does so, since its arguments are evaluated before
        // the assignment.
        conformed = ConformImage(conformed.path, box, kWebImageBytes, format);
    }
    if (!conformed.status) return data::Fail(conformed.status.error());
    return std::move(conformed.path);
}

media::WebImageServices WebImageCacheServices(const std::string& downloads, data::DirTree& files) {
    media::WebImageServices services;
    // Without a downloads folder resolveFolder stays unset. The folder's path is copied into the
    // callback, while the folder tree is held by reference and must outlive the cache.
    if (!downloads.empty()) {
        services.resolveFolder = [folder = data::JoinPath(downloads, kWebImageFolderName), &files] {
            return files.MakeDirs(folder);
        };
    }
    services.fetch = [](std::string_view address) {
        data::HTTPLimits limits;
        limits.maxBody = kWebImageBodyLimit;
        return data::HTTP_get(address, limits);
    };
    services.shrink = ShrinkWebImage;
    services.placeholder = ResourceFile("camera.png");
    services.programStart = data::Now();
    return services;
}

media::PlayListServices ListServices(const AreaContext& area, media::GuideSource& guides) {
    media::PlayListServices services;
    services.runDownloader = PlayListDownloaderIn(ProgramDir());
    // Only a reference to the settings is captured, and the pointers set below own nothing either:
    // the area and the guide source must outlive the play lists that use these services.
    services.underProgress = [&settings = area.settings](std::string_view title,
                                                         std::string_view line,
                                                         std::function<void()> job) {
        ShowProgress(settings, title, line, kListLoadExpected, std::move(job));
    };
    services.settings = &area.settings;
    services.dirs = &area.files;
    services.guides = &guides;
    return services;
}

// Puts a played title at the top of About ▸ "Played title", once; a title that is an address or
// names a file is no title. Without the main window (the edit-only mode) nothing is kept.
void PutPlayedTitle(const SessionNavigation& session, const std::string& title) {
    if (data::IsBlank(title) || media::IsWebAddress(title) || data::FileExists(title)) return;
    // Posted because the title can come from a player's task, while the menu belongs to the
    // window. The window is looked up when the work runs, not when it is posted, as it may have
    // come or gone in between.
    GUA([&session, title] {
        const MainWindowParts* window = session.Window();
        const auto menu = window ? window->actionRecentMediaTitles : nullptr;
        if (!window || !window->mainWindow || !menu) return;
        // The new title leads and its older copy is left out: with A, B, C in the menu, playing C
        // gives C, A, B. The length is tested before each addition, so at most 49 older titles
        // follow the new one.
        std::vector<std::string> list = {title};
        for (const auto& value : menu->Values()) {
            if (list.size() >= kPlayedTitlesShown) break;
            if (value != title) list.push_back(value);
        }
        menu->Declares(list);
    });
}

// The name a notice is posted under: one pending refresh of each kind at a time.
std::string_view NoticeName(media::PlayerNotice notice) {
    switch (notice) {
        case media::PlayerNotice::TrackMenus:
            return "DeclareMenuActions";
        case media::PlayerNotice::CropMark:
            return "checkCropMenuAction";
        case media::PlayerNotice::RenderMethods:
            return "checkPlayRenderMethods";
        case media::PlayerNotice::Controls:
            return "updateMediaPlayerControls";
        case media::PlayerNotice::ShowList:
            return "PlaylistModel.Set";
        case media::PlayerNotice::PathChanged:
            return "OnPathChanged";
        // Created leaves the switch and shares the name returned at the end.
        case media::PlayerNotice::Created:
            break;
    }
    return "SelectedMediaPlayer";
}

using NoticePublisher = data::PublisherT<media::PlayerNotice, const ProgramMedia::SelectedPlayer&>;

using ViewerPlace = ProgramMedia::ViewerPlace;

// The viewer the internal player draws into and its commands: the edit window's while it shows
// one, else the main window's. GUI thread.
ViewerScreen* PlacedViewer(const ViewerPlace& place, const SessionNavigation& session) {
    if (place.editViewer) return place.editViewer;
    const MainWindowParts* window = session.Window();
    return window ? window->viewer : nullptr;
}

std::shared_ptr<ViewerCommands> PlacedCommands(const ViewerPlace& place,
                                               const SessionNavigation& session) {
    // The edit window's commands are held weakly, so this is null once they have gone; it does not
    // fall back to the main window's commands while an edit viewer is set.
    if (place.editViewer) return place.editCommands.lock();
    const MainWindowParts* window = session.Window();
    return window ? window->viewerCommands : nullptr;
}

// Builds the callbacks the players use to reach the program. The notice publisher and the viewer
// place are held weakly, but the hand-over, the session, the folder tree and the settings are
// captured by reference and must outlive the players' tasks.
media::PlayerServices PlayerServices(GuiHandOver& gui, std::weak_ptr<NoticePublisher> notices,
                                     std::weak_ptr<ViewerPlace> place, SessionNavigation& session,
                                     data::DirTree& files, KestrelSettings& settings) {
    media::PlayerServices services;
    // A player's tasks ask; the GUI thread tells the menus and the controls. The post holds the
    // player weakly: one that has gone needs no refresh.
    services.notice = [&gui, notices](media::PlayerNotice notice,
                                      const std::shared_ptr<media::MediaPlayer>& player) {
        if (ProgramIsEnding()) return;  // the windows have gone (the exit step unloads)
        gui.PostOnceTo(
            NoticeName(notice), notices,
            [notice, weak = std::weak_ptr<media::MediaPlayer>(player)](NoticePublisher& publisher) {
                if (const auto concerned = weak.lock()) publisher.Publish(notice, concerned);
            });
    };
    services.playedTitle = [&session](const std::string& title) { PutPlayedTitle(session, title); };
    services.renameLink = [&files](const std::string& from, const std::string& to) {
        // The file views follow the record on the GUI thread; at the end there are none.
        auto rename = [&files, from, to] {
            if (auto renamed = media::RenamePlayedLink(files, from, to); !renamed)
                data::Log("NameLinkAfterTitle", from, to, renamed.error().Text());
        };
        // While the program runs, the rename is posted to the GUI thread. During the ending it is
        // done at once on the calling thread, without relying on a later turn of the GUI thread.
        if (ProgramIsEnding()) {
            rename();
        } else {
            GUA(rename);
        }
    };
    services.underProgress = [&settings](std::string_view title, std::string_view action,
                                         std::chrono::seconds expected,
                                         std::function<void()> load) {
        ShowProgress(settings, title, action, expected, std::move(load));
    };
    services.ownWindows = [&session] {
        std::vector<std::uint64_t> own;
        if (const auto* window = session.MainWindow()) {
            own.push_back(
                static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window->Handle())));
        }
        return own;
    };
    // Answers in one of two ways. For a player that draws into the image view, the viewer is told
    // to step on and the empty result names no file. For another player, the title of the file
    // after the current one is returned, or an empty string when there is no current file, it is
    // not in the tree or none follows.
    services.nextFile = [&gui, place, &session](const std::shared_ptr<media::MediaPlayer>& player,
                                                const std::string&) -> std::string {
        if (player->Target() == media::RenderTarget::ImageView) {
            // The viewer shows the next file of its folder, which plays it.
            gui.PostTo("NextFile", place, [&session](ViewerPlace& held) {
                // The commands are looked up when the post runs, so the step goes to the viewer
                // that is in use then.
                if (const auto commands = PlacedCommands(held, session))
                    commands->StepFile(FileStep::Next);
            });
            return {};
        }
        const std::string current = session.CurrentFile();
        const data::File* shown = current.empty() ? nullptr : FileTree().FindFile(current, false);
        const data::File* next = shown ? StepInFolder(*shown, FileStep::Next) : nullptr;
        return next ? next->Title.Str() : std::string();
    };
    services.showListEntry = [&gui, place, &session](
                                 const std::shared_ptr<media::MediaPlayer>& player,
                                 const std::string& path) {
        // The file views make it current and the viewer shows it (the edit window's viewer opens
        // it), which hands it back to the player with the list it is on.
        gui.PostTo(
            "ShowListEntry", place,
            [path, &session, weak = std::weak_ptr<media::MediaPlayer>(player)](ViewerPlace& held) {
                const auto internal = weak.lock();
                if (!internal) return;
                // The entry and its list must be noted before the viewer is told to open the path:
                // opening leads to Play in ViewerCalls, which compares its path with nextEntry to
                // find the list. Noted afterwards, the file would play alone and the list would
                // stop there.
                held.nextEntry = path;
                held.nextEntryList =
                    internal->Read([](const media::PlayerFields& s) { return s.list; });
                if (held.editViewer) {
                    (void)held.editViewer->Open(path);
                } else {
                    session.GotoFile(path);
                }
            });
    };
    services.track = [&gui, place, &session](const std::shared_ptr<media::MediaPlayer>&) {
        gui.PostTo("TrackPlayer", place, [&session](ViewerPlace& held) {
            if (ViewerScreen* viewer = PlacedViewer(held, session)) viewer->Track();
        });
    };
    services.stopping = [] { return ProgramIsEnding(); };
    services.updateStatus = [&session] { session.UpdateStatus(); };
    return services;
}

// The internal player as the viewer's tracking loop reaches it.
class InternalPlayerTracked final : public TrackedPlayer {
  public:
    explicit InternalPlayerTracked(std::shared_ptr<media::MediaPlayer> player)
        : player_(std::move(player)) {}
    TrackedMedia Media() const override {
        // One copy of the fields feeds most of the answer, so position, duration and state belong
        // to the same moment. Whether it is a video or a play list is asked of the player
        // separately.
        const media::PlayerFields s = player_->Fields();
        return {.hasMediaPath = !s.mediaPath.empty(),
                .seeking = s.isSeeking,
                .idle = s.isIdle,
                .paused = s.isPaused,
                .seekable = s.isSeekable,
                .hasVideo = s.has.video,
                .videoFile = player_->IsVideo(),
                .externalURL = media::IsWebAddress(s.url),
                .listOrLink = media::IsWebAddress(s.url) || player_->IsPlayList(),
                .durationSeconds = s.duration.seconds,
                .durationFrames = s.duration.frames,
                .positionSeconds = s.position.seconds,
                .fps = s.media.fps};
    }
    void SetVolume(int percent) override { player_->SetVolume(percent); }
    void SetSpeed(int percent) override { player_->SetSpeed(percent); }
    void SetPos(std::int64_t seconds) override { player_->SetPos(seconds, false); }
    void SetPause(bool pause) override { player_->SetPause(pause); }

  private:
    const std::shared_ptr<media::MediaPlayer> player_;
};

// The internal player as the viewer's watch task sees it.
class InternalPlayerWatch final : public WatchedPlayer {
  public:
    explicit InternalPlayerWatch(std::shared_ptr<media::MediaPlayer> player)
        : player_(std::move(player)) {}
    // True without a file or address, without a media path, or when the player is idle. Idle
    // during a seek does not count, so a jump within the file is not taken for its end. Read tests
    // the fields in place, without the full copy that Fields hands out.
    bool NothingToShow() const override {
        return player_->Read([](const media::PlayerFields& fields) {
            return (fields.file.empty() && fields.url.empty()) || fields.mediaPath.empty() ||
                   (fields.isIdle && !fields.isSeeking);
        });
    }
    void SetWaveDisplay() override { player_->SetWaveDisplay(); }
    void ResetWaveDisplay() override { player_->ResetWaveDisplay(true); }

  private:
    const std::shared_ptr<media::MediaPlayer> player_;
};

// The window of the viewer's image view, which the internal player draws into; 0 before the
// Editor page was first shown.
std::uint64_t ImageViewWindow(const ViewerPlace& place, const SessionNavigation& session) {
    const ViewerScreen* viewer = PlacedViewer(place, session);
    return viewer ? static_cast<std::uint64_t>(
                        reinterpret_cast<std::uintptr_t>(viewer->View().Handle()))
                  : 0;
}

// Callbacks that may run after the players have gone come through here: they hold the players
// weakly and get null then, just as when no internal player has been made.
std::shared_ptr<media::MediaPlayer> Internal(const std::weak_ptr<media::MediaPlayers>& players) {
    const auto held = players.lock();
    return held ? held->Internal() : nullptr;
}

}  // namespace

// Null without a player or when the player has no engine, so the watch task gets only a player
// that can work. The returned object shares ownership of the player and keeps it alive while it is
// watched.
std::shared_ptr<WatchedPlayer> ProgramMedia::WatchedInternalPlayer() const {
    std::shared_ptr<media::MediaPlayer> player = players_->Internal();
    if (!player || !player->HasEngine()) return nullptr;
    return std::make_shared<InternalPlayerWatch>(std::move(player));
}

// Members are initialised in the order of their declaration, and several depend on earlier ones:
// guides_ goes into catalog_, engine_ into players_, and players_ into appearance_. The parameter
// downloads is moved away at once, so the later initialisers and the body read downloads_. An
// empty engineFile or importTools stands for the program's own files.
ProgramMedia::ProgramMedia(const AreaContext& area, std::string downloads, ProgramTasks& tasks,
                           std::string engineFile, std::string importTools,
                           std::shared_ptr<media::ProgramLauncher> importLauncher)
    : windows_(area),
      gui_(area.gui),
      downloads_(std::move(downloads)),
      missing_([](const std::string& note) { AskNote(note); }, ResourceFile("")),
      guides_(media::GuideServices{GuideFolder(downloads_),
                                   [](std::string_view address, std::string_view path) {
                                       return media::FetchGuideInto(address, path);
                                   }}),
      catalog_(area, ListServices(area, guides_)),
      notices_(std::make_shared<NoticePublisher>()),
      engine_(std::make_shared<media::MediaEngine>(
          area, engineFile.empty() ? ResourceFile(media::kEngineFileName) : std::move(engineFile),
          data::JoinPath(ProgramDir(), kDownloaderName))),
      players_(std::make_shared<media::MediaPlayers>(engine_)),
      appearance_(JoinAppearancePlayer(std::make_shared<media::PlayersAppearance>(players_))),
      webImages_(WebImageCacheServices(downloads_, area.files)),
      import_(area, WebStreamImportServicesFor(area.settings, navigation_,
                                               importTools.empty() ? ProgramDir() : importTools,
                                               std::move(importLauncher))) {
    engine_->SetGuiWait(media::SentMessagesWait());
    media::PlayerServices services =
        PlayerServices(area.gui, notices_, viewerPlace_, navigation_, area.files, area.settings);
    // Added here rather than in PlayerServices because it needs this object; it must be set before
    // the services are moved into the engine.
    services.showStreamLogo = [this](const std::string& logo) { DisplayWebImage(logo); };
    engine_->SetServices(std::move(services));
    // A newly made player can change which one is selected, so Created chooses again. followed_
    // keeps what Subscribe returns for as long as this object holds it.
    followed_ = notices_->Event().Subscribe(
        [this](media::PlayerNotice notice, const SelectedPlayer& player) {
            if (notice == media::PlayerNotice::Created) FollowSelection();
            // Before the pages hear of it: the player knows its list entry then.
            if (notice == media::PlayerNotice::PathChanged && player)
                (void)player->FollowInPlayList();
        });
    const std::string folder = GuideFolder(downloads_);
    // What follows concerns the guide folder alone. Set-up that is needed without a downloads
    // folder has to stand above this return.
    if (folder.empty()) return;
    if (auto made = data::MakeDirs(folder); !made) {
        data::Log("TV-guide", "error", folder, made.error().Text());
        return;
    }
    // Old guides are cleared in a background task, so a slow disk does not hold up the start. The
    // task has its own copy of the folder's name and does not touch this object.
    tasks.Start([folder] { ClearOldGuides(folder); });
}

// Saves the guides as one archive, and only with a downloads folder and the guide switched on in
// the settings. A failed save is told to the user and does not stop the ending.
void ProgramMedia::ExitMediaGuide() const {
    KestrelSettings& settings = kestrelSettings();
    if (downloads_.empty() ||
        !settings.Exclusive([&settings] { return settings.MediaPlayer.ShowGuide; })) {
        return;
    }
    const std::string file = data::JoinPath(downloads_, kGuideArchiveName);
    if (auto saved = guides_.SaveArchive(file); !saved)
        AskNote("!ERROR saving " + file + "\n" + saved.error().Text());
}

ProgramMedia::~ProgramMedia() {
    // The players' tasks end before what they reach goes.
    engine_->StopTasks();
}

void ProgramMedia::ExitMediaPlayer() {
    webImages_.StartCleanup();
    players_->Exit();
}

// Called when the user wants something played: a missing engine is told through missing_.
// InitMediaPlayer makes the same test silently, because it also runs when a selected player is
// merely asked for.
bool ProgramMedia::EngineReady() {
    if (engine_->Functions()) return true;
    (void)missing_.Tell(ResourceLibrary::MediaEngine);
    return false;
}

void ProgramMedia::InitMediaPlayer() {
    // Without the engine no player is made: nothing plays, and no menu shows a player's state.
    if (!engine_->Functions()) return;
    KestrelSettings& settings = kestrelSettings();
    const auto [allowExtern, desktop, fullScreen] = settings.Exclusive([&settings] {
        return std::tuple{settings.MediaPlayer.Allow.Extern, settings.Play.Desktop.Use,
                          settings.Play.FullScreen};
    });
    if (allowExtern) {
        StartPlayStatus();
        // A player that exists with its engine is kept; one that is missing or has lost its engine
        // is made anew. This is what lets SelectedMediaPlayer and Play call this method each time.
        if (const auto external = players_->External(); !external || !external->HasEngine()) {
            const MainWindowParts* shown = navigation_.Window();
            // Playing on the desktop needs both the setting and a main window. Otherwise the
            // player is given 0 for its window and nothing is resumed.
            const bool onDesktop = desktop && shown && shown->mainWindow;
            const std::uint64_t window =
                onDesktop ? static_cast<std::uint64_t>(
                                reinterpret_cast<std::uintptr_t>(::GetDesktopWindow()))
                          : 0;
            const auto player = players_->InitExternal(window);
            if (onDesktop) ResumeDesktop(player);
            player->Set("fs", fullScreen ? "yes" : "no", true);
        }
    }
    if (const auto internal = players_->Internal(); !internal || !internal->HasEngine()) {
        // Before the image view has a window the handle is 0 and no internal player is made. A
        // later call makes it once the viewer has been shown.
        if (const std::uint64_t view = ImageViewWindow(*viewerPlace_, navigation_))
            players_->InitInternal(view);
    }
}

// Takes up what last played on the desktop. An address is first tried as a web stream; if that
// fails, or for a plain file, it goes through Load and Start. Position and mute are restored only
// after one of the two has worked, since they apply to loaded media.
void ProgramMedia::ResumeDesktop(const std::shared_ptr<media::MediaPlayer>& player) {
    KestrelSettings& settings = kestrelSettings();
    const DesktopPlay resume = settings.Exclusive([&settings] { return settings.Play.Desktop; });
    if (resume.File.empty() || !player->HasEngine()) return;
    bool loaded =
        media::IsWebAddress(resume.File) && player->LoadWebStream(resume.File, "on desktop");
    if (!loaded && player->Load(resume.File)) {
        player->Start();
        loaded = true;
    }
    if (!loaded) return;
    // Only the answer "no" prevents the jump; an empty or other answer still lets the saved
    // position be set.
    if (player->Get("seekable") != "no") player->SetPos(resume.Pos, false);
    player->SetMute(resume.Mute);
}

void ProgramMedia::StartPlayStatus() {
    // The exchange sets the flag and returns its old value in one step, so even calls at the same
    // time start one status task only.
    if (playStatusStarted_.exchange(true)) return;
    // The task holds the players weakly, so it does not keep them alive when the program's media
    // goes.
    std::weak_ptr<media::MediaPlayers> players = players_;
    engine_->StartTask([players](const data::StopToken& stop) {
        media::PlayStatusSource source;
        source.PlayListShown = [] {
            return CurrentMainTab() == kTabView && CurrentViewTab() == kViewTabPlaylist;
        };
        // No value is returned when the players have gone, there is no external player, or it has
        // no address loaded; otherwise its properties are listed for the status.
        source.ExternalPlayer = [players]() -> std::optional<std::vector<std::string>> {
            const auto held = players.lock();
            const auto external = held ? held->External() : nullptr;
            if (!external || external->Read([](const auto& s) { return s.url; }).empty())
                return std::nullopt;
            return external->Properties();
        };
        // To the next whole second, or sooner when the engine ends its tasks.
        source.Wait = [&stop] {
            // The remainder is the part of the present second already gone: at 300 ms past a
            // second the wait is 700 ms, and exactly on a second it is a full one. Updates thus
            // keep to the clock's seconds and do not drift by the time each one takes.
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            (void)stop.SleepFor(std::chrono::seconds(1) - now % std::chrono::seconds(1));
        };
        source.Stopped = [&stop] { return stop.StopRequested(); };
        media::UpdatePlayStatus(ProgramStatusBar(), source);
    });
}

// The players are made first, so that the choice can find them. The result can still be null,
// without an engine or while the chosen player has not been made.
ProgramMedia::SelectedPlayer ProgramMedia::SelectedMediaPlayer() {
    InitMediaPlayer();
    FollowSelection();
    return selected_.Get();
}

// Chooses between the two players from the settings, the tabs shown and the edit window, and
// stores the choice in selected_. Code that changes one of these has to call this again, as
// SetEditViewer does; the stored choice does not follow by itself. The chosen player may not exist
// yet, and selected_ then holds null.
void ProgramMedia::FollowSelection() {
    KestrelSettings& settings = kestrelSettings();
    const auto [allowExtern, method] = settings.Exclusive([&settings] {
        return std::pair{settings.MediaPlayer.Allow.Extern, settings.Play.Method};
    });
    const media::PlayerKind kind = media::ChoosePlayer(
        {.allowExtern = allowExtern,
         .editorShown = CurrentMainTab() == kTabView && CurrentViewTab() == kViewTabEditor,
         .playListShown = CurrentMainTab() == kTabView && CurrentViewTab() == kViewTabPlaylist,
         .editWindow = viewerPlace_->editViewer != nullptr,
         .playMethod = method});
    (void)selected_.Set(kind == media::PlayerKind::Internal ? players_->Internal()
                                                            : players_->External());
}

// A null viewer gives the place back to the main window's viewer. The viewer is kept as a plain
// pointer, so the edit window must clear it here before its viewer goes; the commands are held
// weakly and stay owned by the caller.
void ProgramMedia::SetEditViewer(ViewerScreen* viewer, std::shared_ptr<ViewerCommands> commands) {
    viewerPlace_->editViewer = viewer;
    viewerPlace_->editCommands = std::move(commands);
    FollowSelection();
}

void ProgramMedia::DisplayWebImage(const std::string& logoAddress) {
    streamTasks_.Start([this, logoAddress] {
        // The download runs in the capture, while the posted function is being built, and so on
        // the stream task. Only the drawing is left to the GUI thread. Moving the download into
        // the function's body would block the windows until the server answers.
        gui_.PostTo("DisplayWebImage", std::weak_ptr(viewerPlace_),
                    [this, path = webImages_.DownLoadWebImage(logoAddress)](ViewerPlace&) {
                        // The logo goes to the main window's viewer even while an edit window is
                        // open. The weak viewerAlive is tested here because the viewer may have
                        // gone during the download.
                        const MainWindowParts* window = navigation_.Window();
                        if (const auto viewer = window ? window->viewerAlive.lock() : nullptr)
                            (void)ShowWebPicture(viewer->View(), path, true);
                    });
    });
}

// Imports the stream the internal player is on: it checks the address, asks for responsibility
// when the last acceptance has run out, then picks the target folder and downloads in the
// background. The question comes in as a function, so the steps do not depend on a certain dialog.
void ProgramMedia::ImportStream(const ResponsibilityAsk& ask) {
    const auto internal = players_->Internal();
    const std::string address =
        internal ? internal->Read([](const media::PlayerFields& fields) { return fields.url; })
                 : std::string();
    if (!data::IsExternalURL(address)) {
        data::Log("doPlayDownload", "no web stream plays");
        return;
    }
    KestrelSettings& settings = kestrelSettings();
    const data::Time accepted = settings.Exclusive([&] { return settings.MediaPlayer.PrevSIW; });
    // Read once before the question, so an acceptance is stored with the time it was asked for,
    // however long the answer takes.
    const data::Time now = data::Now();
    if (media::ResponsibilityRunOut(accepted, now)) {
        switch (ask("Streaming import")) {
            case media::Responsibility::Accepted:
                settings.Exclusive([&] { settings.MediaPlayer.PrevSIW = now; });
                break;
            // A refusal does more than stop this import: it turns the download setting off and
            // hides the viewer's import control.
            case media::Responsibility::Rejected:
                settings.Exclusive([&] { settings.MediaPlayer.Allow.Download = false; });
                if (const MainWindowParts* window = navigation_.Window()) {
                    if (const auto viewer = window->viewerAlive.lock()) viewer->ShowImport(false);
                }
                return;
            case media::Responsibility::Closed:
                // Closing the question leaves the stored time alone, and this import still goes
                // ahead.
                break;  // asked again at the next import
        }
    }
    // Without a current folder the import lands beside the guides, in the folder the program
    // makes at its start.
    const std::string current = navigation_.CurrentFolder();
    if (current.empty() && downloads_.empty()) {
        data::Log("WebStreamDownload", "no folder for the import");
        return;
    }
    // The target is worked out here, before the task starts, so changing folders during the
    // download does not move the import.
    streamTasks_.Start([this, address, target = media::ImportTarget(current, downloads_)] {
        (void)import_.Download(address, target);
    });
}

// Gives the viewer its calls to the internal player. Most hold the players weakly and answer with
// false, null or nothing once they have gone. Play, Status and Import capture this object, and
// Importing and Missing point into it, so it must outlive the viewer.
ViewerPlayer ProgramMedia::ViewerCalls() {
    std::weak_ptr<media::MediaPlayers> players = players_;
    ViewerPlayer calls;
    calls.Exists = [players] {
        const auto internal = Internal(players);
        return internal && internal->HasEngine();
    };
    calls.MediaLoaded = [players] {
        const auto internal = Internal(players);
        return internal && internal->IsLoaded();
    };
    // The viewer lives in the main window, which ends before the program's media.
    calls.Play = [this](const std::string& path) {
        // False is returned only for a missing engine. A player not made yet, or a file that fails
        // to load, still gives true, so the result does not tell whether something plays.
        if (!EngineReady()) return false;
        InitMediaPlayer();
        FollowSelection();
        const auto internal = players_->Internal();
        if (!internal) return true;  // the viewer's image view is still to come
        // The list entry the player moved on to is played on its list, so that the entry after
        // it follows; any other file plays alone.
        media::MediaPlayList* list =
            path == viewerPlace_->nextEntry ? viewerPlace_->nextEntryList : nullptr;
        viewerPlace_->nextEntry.clear();
        viewerPlace_->nextEntryList = nullptr;
        if (internal->Load(path, false, list)) internal->Start();
        return true;
    };
    calls.Figures = [players] {
        const auto internal = Internal(players);
        // Without a player the viewer gets default figures. With one, all figures come from a
        // single copy of the fields, and idleOrSeekable is also true when neither a file nor an
        // address is set.
        if (!internal) return ViewerPlayerFigures{};
        const media::PlayerFields s = internal->Fields();
        return ViewerPlayerFigures{
            .durationFrames = static_cast<double>(s.duration.frames),
            .durationSeconds = static_cast<double>(s.duration.seconds),
            .positionFrames = static_cast<double>(s.position.frames),
            .positionSeconds = static_cast<double>(s.position.seconds),
            .displayScale = s.scale,
            .idleOrSeekable = s.isIdle || s.isSeekable || (s.file.empty() && s.url.empty())};
    };
    calls.Tracked = [players]() -> std::shared_ptr<TrackedPlayer> {
        const auto internal = Internal(players);
        // A player without its engine is not tracked. A tracked one is shared with the returned
        // object, so it lives on while the tracking loop uses it.
        if (!internal || !internal->HasEngine()) return nullptr;
        return std::make_shared<InternalPlayerTracked>(internal);
    };
    calls.Status = [this] { navigation_.UpdateStatus(); };
    // A typed web address's link, made current once its stream plays, is shown without
    // stopping the stream.
    calls.Unload = [players](const std::string& next) {
        // Playback is left alone when the file to be shown next stands for the stream already
        // playing; for other files the internal player is unloaded.
        if (const auto internal = Internal(players); internal && !internal->HoldsStreamOf(next))
            internal->Unload(false);
    };
    calls.SetLoop = [players](const std::string& value) {
        if (const auto internal = Internal(players)) internal->Option("loop", value);
    };
    calls.ResetWave = [players] {
        if (const auto internal = Internal(players)) internal->ResetWaveDisplay(true);
    };
    calls.Resize = [players] {
        if (const auto internal = Internal(players)) internal->UpdateSize(true);
    };
    calls.Import = [this] {
        ImportStream([this](std::string_view title) { return AskResponsibility(windows_, title); });
    };
    // A pointer to the import's own state, not a copy, so the viewer sees imports begin and end
    // without asking again.
    calls.Importing = &import_.Importing();
    calls.Pace = trackingPace_;
    calls.Missing = &missing_;
    return calls;
}

}  // namespace kestrel
