#pragma once
// Logos shown in an image view: the pictures of playlist entries and of the stream the viewer
// plays, taken from local files (the web picture cache's, or the placeholder). GUI thread only.

#include <string>

#include "gui/controls/imageview.h"

namespace kestrel {

// Shows the picture file in the view, zoomed to fit it with `fit`, else centred at its size. A
// file that is no picture (logged) or a picture under 10 × 10 leaves the view as it was. True
// when shown.
bool ShowWebPicture(gui::ImageView& view, const std::string& path, bool fit);

}  // namespace kestrel
