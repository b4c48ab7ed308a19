#pragma once
// The program's playlists and TV guides: every list loaded in this run and every guide read, the
// guide folder "TV guide" in "Kestrel" of the user's downloads (made at start, cleared of guides
// older than their 12 hours on a task), and the channels' rows written to "Program guide.zip" at
// shutdown when the guide is shown. It also holds the media engine (its library bound at the first
// need), the two players, and the cache of logo pictures in "WWW image" beside the guides, which
// the player's exit trims on a thread of its own that the end of the program stops and joins.
// Made once by RunKestrel; lives until the program ends.

#include <memory>
#include <string>
#include <string_view>

#include "data/Dir.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/media/core/MediaGuides.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/MediaPlayers.h"
#include "kestrel/media/core/WebImageCache.h"

namespace kestrel {

class ProgramMedia {
  public:
    // `downloads` is the folder "Kestrel" of the user's downloads (empty: none; guides are then
    // neither cached nor archived, and logo pictures give "camera.png").
    ProgramMedia(std::string downloads, data::DirTree& files, ProgramTasks& tasks);
    ProgramMedia(const ProgramMedia&) = delete;
    ProgramMedia& operator=(const ProgramMedia&) = delete;

    media::PlayListCatalog& Catalog() { return catalog_; }
    media::MediaGuides& Guides() { return guides_; }
    media::MediaPlayers& Players() { return *players_; }
    media::WebImageCache& WebImages() { return webImages_; }

    // The local picture for a logo address: the cached one, a newly fetched one shrunk to the
    // cache's limits, or "camera.png". Any thread; it may wait for the network.
    std::string DownLoadWebImage(std::string_view address) {
        return webImages_.DownLoadWebImage(address);
    }

    // The shutdown step: the channels' rows built in this run into the archive, when the guide is
    // shown; a failure is told in a warning note.
    void ExitMediaGuide() const;
    // The shutdown step: the trim of the picture cache started, the desktop player's resume data
    // kept or cleared, both players unloaded and shut down (each engine ends once its event task
    // has).
    void ExitMediaPlayer();

  private:
    std::string downloads_;
    media::MediaGuides guides_;
    media::PlayListCatalog catalog_;
    std::shared_ptr<media::MediaEngine> engine_;
    std::shared_ptr<media::MediaPlayers> players_;
    // Last: a trim still running is stopped and joined first.
    media::WebImageCache webImages_;
};

}  // namespace kestrel
