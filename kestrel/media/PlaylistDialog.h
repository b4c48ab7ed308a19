#pragma once
// The playlist entry dialog: the list's title and author and the entry's title, author, address
// and logo address, edited in memory (nothing is saved). GUI thread only.

#include <functional>

#include "data/Error.h"
#include "gui/core/dialog.h"
#include "kestrel/media/core/MediaPlayList.h"

namespace kestrel {

class KestrelSettings;

// Runs the dialog on the entry, owned by the current form: gui::DlgCmdOK when accepted (the
// fields written into the entry), gui::DlgCmdCancel otherwise; an error only when it could not
// be built; in the font of `settings`. `started` (for tests) runs once the dialog runs.
data::Result<int> RunPlaylistDialog(media::MediaPlayList& item, KestrelSettings& settings,
                                    const std::function<void(gui::Dialog&)>& started = {});

}  // namespace kestrel
