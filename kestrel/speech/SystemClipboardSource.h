#pragma once
// The clipboard reader's source: the Unicode text of the Windows clipboard, unless the program
// that put it there marked it as not to be monitored (copied passwords).

#include <optional>
#include <string>

#include "kestrel/speech/core/ClipboardReader.h"

namespace kestrel {

class SystemClipboardSource : public ClipboardSource {
  public:
    // Make it on the GUI thread: the toolkit's clipboard window is made here, on a thread that
    // outlives the reader's tasks.
    SystemClipboardSource();

    // None when the clipboard holds no text, is held by another program, its content is marked as
    // excluded from monitoring, or it changed while it was being read.
    std::optional<std::string> Text() override;
};

}  // namespace kestrel
