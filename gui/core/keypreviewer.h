#pragma once
// Windows that take keys before the form's own navigation: the form's message loop offers them
// each key message of the form first.

#include <windows.h>

namespace gui {

class KeyPreviewer {
  public:
    virtual ~KeyPreviewer() = default;
    // Ctrl+Tab, or with `back` Ctrl+Shift+Tab, reached the form: true when this window took it (a
    // tab widget turns its page). The form offers it to the one around the focus first.
    virtual bool PreviewPageSwitch(bool back) { return false; }
    // A key message for this window or one inside it: true when this window used it (a browser
    // running its own shortcuts).
    virtual bool PreviewKey(const MSG& msg) { return false; }
};

}  // namespace gui
