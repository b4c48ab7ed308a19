#pragma once
// The program's playlists and TV guides: every list loaded in this run and every guide read, the
// guide folder "TV guide" in "Kestrel" of the user's downloads (made at start, cleared of guides
// older than their 12 hours on a task), and the channels' rows written to "Program guide.zip" at
// shutdown when the guide is shown. It also holds the media engine and the two players, made at
// the first play request (so the engine's library is bound only once something plays), which
// of them the Play menu and the controls act on, and the cache of logo pictures in "WWW image"
// beside the guides, which the player's exit trims on a thread of its own that the end of the
// program stops and joins, and the one import of a web stream into a local file. Made once by
// RunKestrel; lives until the program ends.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/Dir.h"
#include "data/Event.h"
#include "kestrel/app/ProgramNavigation.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/common/core/Current.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/media/PlayerAccess.h"
#include "kestrel/media/WebStreamDownload.h"
#include "kestrel/media/core/MediaGuides.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/MediaPlayers.h"
#include "kestrel/media/core/PlayMenuChoices.h"
#include "kestrel/media/core/WebImageCache.h"
#include "kestrel/media/core/WebStreamImport.h"
#include "kestrel/viewer/ViewerPlayer.h"
#include "kestrel/viewer/core/MissingLibraries.h"
#include "kestrel/viewer/core/ViewerTasks.h"
#include "kestrel/viewer/core/ViewerWatch.h"

namespace kestrel {

class GuiHandOver;
class ViewerCommands;
class ViewerScreen;

class ProgramMedia final : public PlayerAccess {
  public:
    // `downloads` is the folder "Kestrel" of the user's downloads (empty: none; guides are then
    // neither cached nor archived, and logo pictures give "camera.png"). `engineFile` is the
    // media engine's library (empty: the resource folder's). `importTools` is the folder of the
    // stream import's downloader and converter (empty: the program folder), which
    // `importLauncher` starts (the program's: as a process).
    // The players, the lists and the import take the program's services from `area`.
    ProgramMedia(const AreaContext& area, std::string downloads, ProgramTasks& tasks,
                 std::string engineFile = {}, std::string importTools = {},
                 std::shared_ptr<media::ProgramLauncher> importLauncher =
                     std::make_shared<HiddenProcessLauncher>());
    ProgramMedia(const ProgramMedia&) = delete;
    ProgramMedia& operator=(const ProgramMedia&) = delete;
    ~ProgramMedia();

    media::PlayListCatalog& Catalog() { return catalog_; }
    // The folder "Kestrel" of the user's downloads; empty: none.
    const std::string& Downloads() const { return downloads_; }
    media::MediaGuides& Guides() { return guides_; }
    media::MediaPlayers& Players() override { return *players_; }
    media::MediaEngine& Engine() override { return *engine_; }

    // The player the Play menu and the controls act on; none until a player exists. Follows the
    // main tabs, the View tabs and the players made anew. Set on the GUI thread.
    Current<SelectedPlayer>& Selected() override { return selected_; }
    // Makes the players that are missing or have no engine: the external one when allowed (on the
    // desktop, resuming its file, in desktop mode), the internal one once the viewer's image view
    // exists; none without the engine's library. GUI thread.
    void InitMediaPlayer() override;
    // The player a play request goes to: the players made when missing, then the one the tabs
    // choose; none when it can't be made. GUI thread.
    SelectedPlayer SelectedMediaPlayer() override;
    // Chooses the selected player again among the players there are, making none. GUI thread.
    void FollowSelection();
    // What a player asks the GUI to refresh (its track menus, the crop mark, the render methods,
    // the controls), told on the GUI thread with the player concerned.
    PlayerNotices& Notices() override { return notices_->Event(); }
    // The viewer's hold on the internal player.
    ViewerPlayer ViewerCalls();
    // Whether the media engine's library is bound (bound now at the first ask); the first time
    // in a run it is not, the user is told what is missing and where it belongs. GUI thread.
    bool EngineReady() override;
    // The libraries of the resource folder the user was told are missing, once each a run.
    MissingLibraries& Missing() { return missing_; }
    // The edit window's viewer and its commands while the edit window shows them (null: none):
    // the internal player draws into that viewer, follows it, and is the one chosen. GUI thread.
    void SetEditViewer(ViewerScreen* viewer, std::shared_ptr<ViewerCommands> commands);
    // Where the viewer is: the edit window's, else the main window's.
    struct ViewerPlace {
        ViewerScreen* editViewer = nullptr;
        std::weak_ptr<ViewerCommands> editCommands;
        // The list entry the internal player moved on to, which the viewer is to hand back with
        // its list (the viewer lets go of what plays before it plays the next file).
        std::string nextEntry;
        media::MediaPlayList* nextEntryList = nullptr;
    };

    // The internal player as the viewer's watch task reaches it; null while there is none with
    // an engine. Any thread.
    std::shared_ptr<WatchedPlayer> WatchedInternalPlayer() const;
    // How often the viewer's watch task looks: five seconds, shorter in tests.
    data::Duration ViewerWatchInterval() const { return watchInterval_; }
    void SetViewerWatchInterval(data::Duration interval) { watchInterval_ = interval; }
    // How often the viewer's tracking loop looks at the internal player: the loop's own pace,
    // shorter in tests. Set before the viewer is made.
    void SetViewerTrackingPace(TrackingPace pace) { trackingPace_ = pace; }
    media::WebImageCache& WebImages() { return webImages_; }

    // The local picture for a logo address: the cached one, a newly fetched one shrunk to the
    // cache's limits, or "camera.png". Any thread; it may wait for the network.
    std::string DownLoadWebImage(std::string_view address) {
        return webImages_.DownLoadWebImage(address);
    }

    // The import command: the internal player's web stream is imported on a task into
    // "video.mp4" of the current folder (of the downloads folder when there is none), once the
    // user has taken the responsibility, asked with `ask` 12 hours after the last acceptance:
    // rejecting turns imports off, closing the question goes on unstored. Nothing without a web
    // stream. GUI thread.
    void ImportStream(const ResponsibilityAsk& ask) override;
    // The stream import, which runs one import at a time.
    media::WebStreamImport& StreamImport() override { return import_; }
    // The program session the media serve while its main window runs: where an imported file and
    // a player's next file are made current, whose current folder and file they read, and whose
    // viewer and menus they reach.
    SessionNavigation& Session() { return navigation_; }

    // The shutdown step: the channels' rows built in this run into the archive, when the guide is
    // shown; a failure is told in a warning note.
    void ExitMediaGuide() const;
    // The shutdown step: the trim of the picture cache started, the desktop player's resume data
    // kept or cleared, both players unloaded and shut down (each engine ends once its event task
    // has).
    void ExitMediaPlayer();

  private:
    // Resumes the desktop player's file and place after it was made.
    void ResumeDesktop(const std::shared_ptr<media::MediaPlayer>& player);
    // Starts the play status on the status line, once.
    void StartPlayStatus();
    // Shows the logo of the internal player's stream in the viewer, fetched on a task.
    void DisplayWebImage(const std::string& logoAddress);

    WindowServices windows_;  // the stream's responsibility question
    GuiHandOver& gui_;        // the logo fetched on a task is shown on the GUI thread
    std::string downloads_;
    MissingLibraries missing_;
    media::MediaGuides guides_;
    media::PlayListCatalog catalog_;
    // Outlives the engine's tasks, which post notices to it: the posts hold it weakly.
    std::shared_ptr<data::PublisherT<media::PlayerNotice, const SelectedPlayer&>> notices_;
    std::shared_ptr<media::MediaEngine> engine_;
    std::shared_ptr<media::MediaPlayers> players_;
    data::Duration watchInterval_ = kSlideShowInterval;
    TrackingPace trackingPace_;
    std::shared_ptr<void> appearance_;  // the players take part in the appearance pushes
    // Read by the players' requests posted to the GUI thread, which hold it weakly.
    std::shared_ptr<ViewerPlace> viewerPlace_ = std::make_shared<ViewerPlace>();
    Current<SelectedPlayer> selected_;
    data::Subscription followed_;  // a player made anew: the selection is chosen again
    std::atomic<bool> playStatusStarted_ = false;
    // A trim still running is stopped and joined before the rest goes.
    media::WebImageCache webImages_;
    // Where an imported file is made current. Reached by posts too, which the poster drops as the
    // window's loop ends, before the media go.
    SessionNavigation navigation_;
    media::WebStreamImport import_;
    // Last: the imports and logo fetches, which reach the members above, end first.
    ProgramTasks streamTasks_;
};

}  // namespace kestrel
