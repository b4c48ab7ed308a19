#pragma once
// Unicode text on the Windows clipboard, through a hidden window of the toolkit's own.

#include <functional>
#include <string>

#include <windows.h>

#include "data/Error.h"

namespace gui {

class ClipboardService {
  public:
    // The clipboard's Unicode text; the last-error of "GetClipboardData" when it holds none.
    data::Result<std::string> Text();
    // Replaces the clipboard's contents with the text: the clipboard is emptied first, so no
    // format of an earlier owner survives beside it. A text holding NUL is refused.
    data::Status SetText(const std::string& text);
    // Opens the clipboard for the action and closes it on every exit.
    data::Status withOpenClipboard(const std::function<data::Status()>& action);
    HWND Handle() const { return hwnd_; }

  private:
    friend ClipboardService& Clipboard();
    ClipboardService() = default;
    HWND hwnd_ = nullptr;
};

// The one clipboard service; its window is made at first use ("failed to create clipboard
// window" is fatal).
ClipboardService& Clipboard();

}  // namespace gui
