#pragma once
// The program's playlists and TV guides: every list loaded in this run and every guide read, the
// guide folder "TV guide" in "Kestrel" of the user's downloads (made at start, cleared of guides
// older than their 12 hours on a task), and the channels' rows written to "Program guide.zip" at
// shutdown when the guide is shown. It also holds the media engine (its library bound at the first
// need) and the two players. Made once by RunKestrel; lives until the program ends.

#include <memory>
#include <string>

#include "data/Dir.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/media/core/MediaGuides.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/MediaPlayers.h"
#include "kestrel/viewer/core/ViewerTasks.h"
#include "kestrel/viewer/core/ViewerWatch.h"

namespace kestrel {

class ProgramMedia {
  public:
    // `downloads` is the folder "Kestrel" of the user's downloads (empty: none; guides are then
    // neither cached nor archived).
    ProgramMedia(std::string downloads, data::DirTree& files, ProgramTasks& tasks);
    ProgramMedia(const ProgramMedia&) = delete;
    ProgramMedia& operator=(const ProgramMedia&) = delete;

    media::PlayListCatalog& Catalog() { return catalog_; }
    media::MediaGuides& Guides() { return guides_; }
    media::MediaPlayers& Players() { return *players_; }

    // The internal player as the viewer's watch task reaches it; null while there is none with
    // an engine. Any thread.
    std::shared_ptr<WatchedPlayer> WatchedInternalPlayer() const;
    // How often the viewer's watch task looks: five seconds, shorter in tests.
    data::Duration ViewerWatchInterval() const { return watchInterval_; }
    void SetViewerWatchInterval(data::Duration interval) { watchInterval_ = interval; }

    // The shutdown step: the channels' rows built in this run into the archive, when the guide is
    // shown; a failure is told in a warning note.
    void ExitMediaGuide() const;
    // The shutdown step: the desktop player's resume data kept or cleared, both players unloaded
    // and shut down (each engine ends once its event task has).
    void ExitMediaPlayer();

  private:
    std::string downloads_;
    media::MediaGuides guides_;
    media::PlayListCatalog catalog_;
    std::shared_ptr<media::MediaEngine> engine_;
    std::shared_ptr<media::MediaPlayers> players_;
    data::Duration watchInterval_ = kSlideShowInterval;
};

}  // namespace kestrel
