#pragma once
// The dialog that edits one program shortcut: its ID (the Run menu's text) and the program, file
// or address it starts, chosen among the running programs or from the disk. GUI thread only.

#include "data/Error.h"
#include "kestrel/common/core/Program.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

// Edits the record in place, in the settings' font, asking through the asker: OK runs Validate and
// closes (1) only when it accepts, else the record is put back as it was and the dialog stays open;
// Cancel (2) and the close box (0) leave it.
data::Result<int> RunProgramDialog(Program& program, WindowServices services);

}  // namespace kestrel
