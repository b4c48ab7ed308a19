#pragma once
// The markdown scratch pad: markdown on the left, its rendering on the right, refreshed one second
// after the typing stops. It keeps nothing: the preview file in the templates folder lives only
// while the dialog is open. GUI thread only.

#include "data/Error.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

// Runs the dialog in the settings' font, its help asking through the services' asker; 1 after
// OK, 2 after Cancel (0 from the close box).
data::Result<int> RunMarkdownDialog(WindowServices services);
// The "MarkDown" entry of the help menu.
void AboutMarkdown(WindowServices services);

// The preview file of the dialogs: Markdown.html in the templates folder.
std::string MarkdownPreviewFile();

}  // namespace kestrel
