#pragma once
// The "Style" dialog: edits one note style in place with a live preview of its title, body and
// frame. Every change reaches the style at once; Cancel, or closing the dialog any other way than
// OK, puts the style back as it was at opening. GUI thread.

#include <functional>

#include "data/Error.h"
#include "gui/core/dialog.h"
#include "kestrel/common/core/SettingsRecords.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

// Runs the dialog modally over the current form; gui::DlgCmdOK after OK, gui::DlgCmdCancel
// otherwise, in the settings' font, its help asking through the services' asker. `started` is
// called once the dialog runs. A dialog that can't be built gives its error and leaves the style
// as it was.
[[nodiscard]] data::Result<int> RunEditStyleDialog(
    EditStyle& style, WindowServices services,
    const std::function<void(gui::Dialog&)>& started = {});

}  // namespace kestrel
