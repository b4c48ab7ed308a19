#pragma once
// The toolkit's start-up: fixes the GUI thread, registers the window classes and messages and
// makes the default font. Call it once on the GUI thread before any window exists.

namespace gui {

void Initialize();

}  // namespace gui
