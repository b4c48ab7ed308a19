#pragma once
// The files area's groups of the Settings tab: "Display" and "Files", whose changes the mirror of
// the folders and the file operations follow at once. GUI thread.

#include <memory>

#include "kestrel/common/SettingsGroups.h"

namespace kestrel {

struct AreaContext;

// The area outlives the page.
std::shared_ptr<SettingsGroups> FilesSettingsGroups(const AreaContext& area);

}  // namespace kestrel
