#pragma once
// The program's window icon: the euro icon, or the dollar icon with the dollar unit, from the
// executable's icon resources.

#include <memory>

#include "gui/graphics/image.h"

namespace kestrel {

// Null when the executable carries no such icon.
std::shared_ptr<gui::Image> AppIcon();

}  // namespace kestrel
