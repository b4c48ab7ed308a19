#pragma once
// The system's colour chooser for the colour buttons of the style, label and settings windows.
// Its custom colours are the settings' sixteen, so colours the user defines there are kept.

#include <windows.h>

#include <commdlg.h>

#include "gui/graphics/color.h"

// commdlg.h names the system call ChooseColor too; the program's chooser takes that name.
#undef ChooseColor

namespace gui {
class FormBase;
}

namespace kestrel {

class KestrelSettings;

// The colour chosen in the dialog owned by `owner`, on the GUI thread; `input` when cancelled.
// The dialog starts on no particular colour, with its custom-colour part closed; its custom
// colours are those of `settings`.
gui::Color ChooseColor(gui::Color input, gui::FormBase* owner, KestrelSettings& settings);

}  // namespace kestrel
