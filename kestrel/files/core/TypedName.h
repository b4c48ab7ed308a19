#pragma once
// Names the user types for a new or renamed folder or file. They become one level of a path, so a
// name that would reach elsewhere or that Windows cannot hold is refused with the reason.

#include <string_view>

#include "data/Error.h"

namespace kestrel {

// Fails, naming the reason, for an empty name, "." and "..", a name holding a separator, ':', '*',
// '?', '"', '<', '>', '|' or a control character, and a name that ends in a dot or a blank.
data::Status CheckTypedName(std::string_view name);

}  // namespace kestrel
