#pragma once
// The tools' page of the main window.

#include "kestrel/common/TabRow.h"

namespace kestrel {

// The Tools tab: its view above the tools' comment box.
TabRow ToolsTabRow();

}  // namespace kestrel
