#pragma once
// The icons of docked outside viewers; icons by name come from ResourceIcon.

#include <memory>
#include <string_view>

#include "gui/graphics/image.h"
#include "kestrel/common/DialogKit.h"

namespace kestrel {

// The icon of a docked outside viewer's tab: always the "display" icon.
std::shared_ptr<gui::Image> ProgramIcon(std::string_view name);

}  // namespace kestrel
