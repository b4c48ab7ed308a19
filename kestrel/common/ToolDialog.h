#pragma once
// The dialog that edits one node of the tool tree: its title and its link, which may be picked
// from the running programs or from the program files on disk. GUI thread only.

#include "data/Error.h"
#include "kestrel/common/core/Tool.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

class Asker;

// Edits the node's Title and Link; OK (1) writes them into the node, Cancel (2) and the close box
// (0) leave it untouched.
data::Result<int> RunHelpDialog(Tool& node, WindowServices services);

}  // namespace kestrel
