#pragma once
// The viewer's group of the Settings tab: "Editor", how a PDF document shows while it is edited.
// GUI thread.

#include <memory>

#include "kestrel/common/SettingsGroups.h"

namespace kestrel {

struct AreaContext;

// The area outlives the page.
std::shared_ptr<SettingsGroups> EditorSettingsGroup(const AreaContext& area);

}  // namespace kestrel
