#include "kestrel/speech/SystemClipboardSource.h"

#include <windows.h>

#include "gui/core/clipboard.h"
#include "kestrel/speech/ClipboardPrivacy.h"

namespace kestrel {

SystemClipboardSource::SystemClipboardSource() {
    (void)gui::Clipboard();
}

std::optional<std::string> SystemClipboardSource::Text() {
    gui::ClipboardService& clipboard = gui::Clipboard();
    // The marks and the text are read in two openings; a content that changed in between is
    // left for the next poll, so a marked text never passes under the marks of another.
    const DWORD before = ::GetClipboardSequenceNumber();
    bool excluded = true;
    auto checked = clipboard.withOpenClipboard([&excluded]() -> data::Status {
        excluded = ClipboardExcludedFromMonitoring();
        return {};
    });
    if (!checked || excluded) return std::nullopt;
    auto text = clipboard.Text();
    if (!text || ::GetClipboardSequenceNumber() != before) return std::nullopt;
    return std::move(*text);
}

}  // namespace kestrel
