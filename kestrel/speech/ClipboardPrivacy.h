#pragma once
// Whether the clipboard's current content asked not to be watched: password managers and other
// programs mark what they copy with the registered formats
// "ExcludeClipboardContentFromMonitorProcessing", or "CanIncludeInClipboardHistory" holding 0.
// Such content is neither read aloud nor kept among the recent clipboard texts.

namespace kestrel {

// Call with the clipboard open.
bool ClipboardExcludedFromMonitoring();

}  // namespace kestrel
