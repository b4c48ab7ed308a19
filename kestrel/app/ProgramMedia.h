#pragma once
// The program's playlists and TV guides: every list loaded in this run and every guide read, the
// guide folder "TV guide" in "Kestrel" of the user's downloads (made at start, cleared of guides
// older than their 12 hours on a task), and the channels' rows written to "Program guide.zip" at
// shutdown when the guide is shown. Made once by RunKestrel; lives until the program ends.

#include <string>

#include "data/Dir.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/media/core/MediaGuides.h"
#include "kestrel/media/core/MediaPlayList.h"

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

    // The shutdown step: the channels' rows built in this run into the archive, when the guide is
    // shown; a failure is told in a warning note.
    void ExitMediaGuide() const;

  private:
    std::string downloads_;
    media::MediaGuides guides_;
    media::PlayListCatalog catalog_;
};

}  // namespace kestrel
